/* Plain C sees the CoreFoundation and CoreText headers whole. */
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>

/* Makes a CFString from UTF-8 to count its UTF-16 units and asks CoreText for its font type ID,
   both from plain C. */
CFIndex LengthOfUTF8InC(const char *text);
CFTypeID FontTypeIDInC(void);

CFIndex LengthOfUTF8InC(const char *text) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  /* A length is never negative, so -1 can only mean that no string was made. */
  if (!string) return -1;
  CFIndex length = CFStringGetLength(string);
  CFRelease(string);
  return length;
}

CFTypeID FontTypeIDInC(void) { return CTFontGetTypeID(); }
