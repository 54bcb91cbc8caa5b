// Host strings from platform strings.
#include "convert/strings.h"

#include "frame/entry_points.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr CFIndex kStackBufferUnits = 99;
constexpr CFIndex kStackBufferCapacity = 600;
constexpr CFIndex kBytesPerUnit = 6;

}  // namespace

REALstring CFString2RBString(CFStringRef text) {
  if (!text) return nullptr;
  CFIndex units = CFStringGetLength(text);
  if (units < 1) return nullptr;
  if (units <= kStackBufferUnits) {
    char buffer[kStackBufferCapacity + 1] = {};
    if (!CFStringGetCString(text, buffer, kStackBufferCapacity, kCFStringEncodingUTF8)) return nullptr;
    return REALBuildUnicodeString(buffer, strlen(buffer), kREALEncodingUTF8);
  }
  CFIndex capacity = units * kBytesPerUnit;
  ScopedMemory<char> buffer = ScopedMemory<char>::adopt(static_cast<char *>(calloc(capacity, 1)));
  if (!buffer) return nullptr;
  if (!CFStringGetCString(text, buffer.get(), capacity, kCFStringEncodingUTF8)) return nullptr;
  return REALBuildUnicodeString(buffer.get(), strlen(buffer.get()), kREALEncodingUTF8);
}
