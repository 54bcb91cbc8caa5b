// Stands in for the host's "PluginGetStringData" to give the answers a host
// may give but this host does not: success without a data pointer, or UTF-8
// data without its terminating NUL.
#include "tests/tessik/probe/string_data_fake.h"

#include "frame/entry_points.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr uint64_t kFakeRecordTag = 0x46616B6544617461ull;  // marks the records made here

REALResolver hostResolver;
StringDataFake fakeMode;

typedef int (*GetStringDataFn)(REALstring, uint32_t, REALstringData *);
typedef void (*DisposeStringDataFn)(REALstringData *);

int FakeGetStringData(REALstring text, uint32_t encoding, REALstringData *record) {
  auto real = reinterpret_cast<GetStringDataFn>(hostResolver("PluginGetStringData"));
  if (fakeMode == StringDataFake::NoData) {
    memset(record, 0, sizeof *record);
    return 1;
  }
  REALstringData hostRecord = {};
  if (!real || !real(text, encoding, &hostRecord)) return 0;
  // The bytes without their NUL, followed by a byte that is not 0.
  char *bytes = static_cast<char *>(malloc(hostRecord.length + 1));
  memcpy(bytes, hostRecord.data, hostRecord.length);
  bytes[hostRecord.length] = '!';
  memset(record, 0, sizeof *record);
  record->data = bytes;
  record->length = hostRecord.length;
  record->hostPrivate[0] = kFakeRecordTag;
  reinterpret_cast<DisposeStringDataFn>(hostResolver("PluginDisposeStringData"))(&hostRecord);
  return 1;
}

void FakeDisposeStringData(REALstringData *record) {
  if (record->hostPrivate[0] == kFakeRecordTag) {
    free(const_cast<void *>(record->data));
    memset(record, 0, sizeof *record);
    return;
  }
  if (auto real = reinterpret_cast<DisposeStringDataFn>(hostResolver("PluginDisposeStringData"))) real(record);
}

void *FakingResolver(const char *name) {
  if (!strcmp(name, "PluginGetStringData")) return (void *)FakeGetStringData;
  if (!strcmp(name, "PluginDisposeStringData")) return (void *)FakeDisposeStringData;
  return hostResolver(name);
}

}  // namespace

void FakeStringData(StringDataFake mode) {
  fakeMode = mode;
  if (!hostResolver) {
    hostResolver = gResolver;
    gResolver = FakingResolver;
  }
}
