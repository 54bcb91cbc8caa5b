// C++ without Objective-C sees the CoreFoundation and CoreText headers whole.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>

CFIndex LengthOfUTF8InCxx(const char *text) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  if (!string) return -1;
  CFIndex length = CFStringGetLength(string);
  CFRelease(string);
  return length;
}

CFTypeID FontTypeIDInCxx() { return CTFontGetTypeID(); }
