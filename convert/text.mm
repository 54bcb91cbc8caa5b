// Host strings as NUL-terminated UTF-8 views.
#include "convert/text.h"

#include "convert/data.h"
#include "frame/host_strings.h"
#include "frame/entry_points.h"
#include "frame/failure.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr uint64_t kGuardTag = 0x7262546578745A52ull;  // "rbTextZR"
constexpr size_t kCopyPadding = 4;

// Every empty view points here, so that a view is never null.
const char EmptyBuffer[16] = {};
// Keeps "REALBuildUnicodeString failed" to one line per process.
bool FailedAlready;

bool IsWideEncoding(uint32_t encoding) {
  switch (encoding) {
    case kREALEncodingUTF16:
    case kREALEncodingUTF16BE:
    case kREALEncodingUTF16LE:
    case kREALEncodingUTF32:
    case kREALEncodingUTF32BE:
    case kREALEncodingUTF32LE:
      return true;
    default:
      return false;
  }
}

}  // namespace

void rbText::Reset() {
  startGuard = kGuardTag;
  text.reset();
  encoding = kREALEncodingASCII;
  asciiState = kPureASCII;
  utf8Length = 0;
  utf8 = EmptyBuffer;
  utf8Copy = nullptr;
  memset(&record, 0, sizeof record);
  recordHeld = 0;
  endGuard = kGuardTag;
}

rbText::rbText(REALstring string) {
  Reset();
  if (!string) return;
  text = HostString::retain(string);
  auto getEncoding = HOST_ENTRY(REALGetStringEncoding);
  if (!getEncoding) {
    encoding = kREALEncodingMacRoman;
    asciiState = kNotScanned;
    utf8Length = -1;
    return;
  }
  encoding = getEncoding(text.get());
  utf8Length = -1;
  if (encoding == kREALEncodingUTF8 || encoding == kREALEncodingASCII) {
    asciiState = kNotScanned;
    const void *bytes;
    int64_t length;
    REALGetStringContents(text.get(), &bytes, &length);
    if (bytes) {
      utf8 = static_cast<const char *>(bytes);
      utf8Length = length < 0 ? 0 : length;
    }
  } else if (IsWideEncoding(encoding)) {
    asciiState = kNotASCII;
  } else if (encoding == kREALEncodingNone) {
    asciiState = kNotScanned;
    CheckASCII();
    if (asciiState == kPureASCII) return;
    REALstring macRoman;
    {
      rbData raw(text.get());
      macRoman = REALBuildUnicodeString(raw.data, raw.length, kREALEncodingMacRoman);
    }
    // The creation reference becomes the reader's one reference.
    text = HostString::adopt(macRoman);
    if (!text) {
      if (!FailedAlready) DEBUG_LINE("", "REALBuildUnicodeString failed");
      FailedAlready = true;
      return;
    }
    encoding = getEncoding(text.get());
    asciiState = kNotASCII;
  } else {
    asciiState = kNotScanned;
  }
}

void rbText::CheckASCII() {
  if (asciiState != kNotScanned) return;
  {
    rbData raw(text.get());
    // Without the raw bytes nothing shows the text is ASCII: its UTF-8 form
    // must come from the host, else non-ASCII text would read as empty.
    if (text && !raw.data) {
      asciiState = kNotASCII;
      return;
    }
    if (!IsPureASCII(raw.data, raw.length)) {
      asciiState = kNotASCII;
      return;
    }
  }
  asciiState = kPureASCII;
  const void *bytes;
  int64_t length;
  REALGetStringContents(text.get(), &bytes, &length);
  utf8 = bytes ? static_cast<const char *>(bytes) : EmptyBuffer;
  utf8Length = (bytes && length > 0) ? length : 0;
}

const char *rbText::GetUTF8() {
  if (utf8Length >= 0) return utf8;
  utf8Length = 0;
  utf8 = EmptyBuffer;
  if (!text) return utf8;
  CheckASCII();
  if (asciiState == kPureASCII) return utf8;
  auto getStringData = HOST_ENTRY(PluginGetStringData);
  if (getStringData && getStringData(text.get(), kREALEncodingUTF8, &record)) {
    recordHeld = 1;
    // A host answering success without data leaves the view empty.
    if (!record.data) return utf8;
    utf8 = static_cast<const char *>(record.data);
    utf8Length = record.length < 0 ? 0 : record.length;
  } else {
    DEBUG_LINE("", "REALGetStringData failed.");
  }
  if (utf8Length >= 1 && utf8[utf8Length] != 0) {
    DEBUG_LINE("", "String is not zero terminated. Fixed.");
    utf8Copy = static_cast<char *>(calloc(utf8Length + kCopyPadding, 1));
    if (utf8Copy) {
      memcpy(utf8Copy, utf8, utf8Length);
      utf8 = utf8Copy;
    } else {
      DEBUG_LINE("", "Out of memory");
      utf8 = EmptyBuffer;
      utf8Length = 0;
    }
  }
  return utf8;
}

rbText::~rbText() {
  if (startGuard != kGuardTag) DEBUG_LINE(" %lu", "Check1 in rbText invalid", (unsigned long)startGuard);
  if (endGuard != kGuardTag) DEBUG_LINE(" %lu", "Check2 in rbText invalid", (unsigned long)endGuard);
  text.reset();
  if (recordHeld)
    if (auto dispose = HOST_ENTRY(PluginDisposeStringData)) dispose(&record);
  free(utf8Copy);
  Reset();
}

void LogMessage(const char *label, REALstring string) {
  rbText text(string);
  LogMessageX("%s%s %p: %s", ZRV_DEBUG_PREFIX, label, (void *)string, text.GetUTF8());
}
