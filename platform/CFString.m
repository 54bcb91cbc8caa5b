// Strings: NSString objects made from bytes and characters and written out
// as C strings, by CF encoding number.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define MACHINE_UTF16 NSUTF16LittleEndianStringEncoding
#define MACHINE_UTF32 NSUTF32LittleEndianStringEncoding
#else
#define MACHINE_UTF16 NSUTF16BigEndianStringEncoding
#define MACHINE_UTF32 NSUTF32BigEndianStringEncoding
#endif

// unitBytes 2 or 4: a Unicode form whose byte-order mark is read with the
// external representation; ordered: the mark also decides the byte order.
typedef struct {
  CFStringEncoding encoding;
  NSStringEncoding platformEncoding;
  unsigned unitBytes;
  bool ordered;
} EncodingEntry;

static const EncodingEntry kEncodings[] = {
    {kCFStringEncodingMacRoman, NSMacOSRomanStringEncoding, 1, false},
    {kCFStringEncodingISOLatin1, NSISOLatin1StringEncoding, 1, false},
    {kCFStringEncodingWindowsLatin1, NSWindowsCP1252StringEncoding, 1, false},
    {kCFStringEncodingASCII, NSASCIIStringEncoding, 1, false},
    {kCFStringEncodingUTF8, NSUTF8StringEncoding, 1, false},
    {kCFStringEncodingUTF16, MACHINE_UTF16, 2, true},
    {kCFStringEncodingUTF16BE, NSUTF16BigEndianStringEncoding, 2, false},
    {kCFStringEncodingUTF16LE, NSUTF16LittleEndianStringEncoding, 2, false},
    {kCFStringEncodingUTF32, MACHINE_UTF32, 4, true},
    {kCFStringEncodingUTF32BE, NSUTF32BigEndianStringEncoding, 4, false},
    {kCFStringEncodingUTF32LE, NSUTF32LittleEndianStringEncoding, 4, false},
};

static const EncodingEntry *FindEncoding(CFStringEncoding encoding) {
  for (size_t i = 0; i < sizeof kEncodings / sizeof kEncodings[0]; i++)
    if (kEncodings[i].encoding == encoding) return &kEncodings[i];
  return NULL;
}

static const UInt8 kUTF8Mark[] = {0xEF, 0xBB, 0xBF};
static const UInt8 kUTF16BigMark[] = {0xFE, 0xFF};
static const UInt8 kUTF16LittleMark[] = {0xFF, 0xFE};
static const UInt8 kUTF32BigMark[] = {0x00, 0x00, 0xFE, 0xFF};
static const UInt8 kUTF32LittleMark[] = {0xFF, 0xFE, 0x00, 0x00};

static bool StartsWith(const UInt8 *bytes, CFIndex numBytes, const UInt8 *mark, CFIndex markBytes) {
  return numBytes >= markBytes && memcmp(bytes, mark, (size_t)markBytes) == 0;
}

// For a Unicode form with the external representation: the encoding that a
// leading byte-order mark names (kept when it names none) and the mark's size.
static CFIndex ReadByteOrderMark(const EncodingEntry *entry, const UInt8 *bytes, CFIndex numBytes,
                                 NSStringEncoding *platformEncoding) {
  const UInt8 *bigMark = entry->unitBytes == 2 ? kUTF16BigMark : kUTF32BigMark;
  const UInt8 *littleMark = entry->unitBytes == 2 ? kUTF16LittleMark : kUTF32LittleMark;
  NSStringEncoding big = entry->unitBytes == 2 ? NSUTF16BigEndianStringEncoding : NSUTF32BigEndianStringEncoding;
  NSStringEncoding little = entry->unitBytes == 2 ? NSUTF16LittleEndianStringEncoding : NSUTF32LittleEndianStringEncoding;
  CFIndex markBytes = (CFIndex)entry->unitBytes;
  if (StartsWith(bytes, numBytes, bigMark, markBytes) && (entry->ordered || entry->platformEncoding == big)) {
    *platformEncoding = big;
    return markBytes;
  }
  if (StartsWith(bytes, numBytes, littleMark, markBytes) && (entry->ordered || entry->platformEncoding == little)) {
    *platformEncoding = little;
    return markBytes;
  }
  return 0;
}

// The platform's initWithCharacters: drops a leading U+FEFF; decoding the
// units as machine-order UTF-16 keeps every unit.
static NSString *NewStringWithUnits(const unichar *units, NSUInteger count) {
  if (count == 0) return [[NSString alloc] init];
  return [[NSString alloc] initWithBytes:units length:count * sizeof(unichar) encoding:MACHINE_UTF16];
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8 *bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation) {
  (void)alloc;
  const EncodingEntry *entry = FindEncoding(encoding);
  if (!entry || numBytes < 0 || (!bytes && numBytes > 0)) return NULL;
  if (numBytes % (CFIndex)entry->unitBytes != 0) return NULL;
  if (numBytes == 0) return (CFStringRef)[[NSString alloc] init];

  NSStringEncoding platformEncoding = entry->platformEncoding;
  CFIndex skip = 0;
  NSUInteger marks = 0;
  if (entry->unitBytes > 1 && isExternalRepresentation)
    skip = ReadByteOrderMark(entry, bytes, numBytes, &platformEncoding);
  if (entry->encoding == kCFStringEncodingUTF8) {
    // The platform drops every leading UTF-8 mark on its own; put back those
    // that are text (all but a first one read as the external form's mark).
    while (StartsWith(bytes + skip, numBytes - skip, kUTF8Mark, 3)) {
      skip += 3;
      marks++;
    }
    if (marks && isExternalRepresentation) marks--;
  }
  NSString *text = [[NSString alloc] initWithBytes:bytes + skip
                                            length:(NSUInteger)(numBytes - skip)
                                          encoding:platformEncoding];
  if (!text || !marks) return (CFStringRef)text;
  NSUInteger length = [text length];
  unichar *units = malloc((marks + length) * sizeof(unichar));
  NSString *marked = nil;
  if (units) {
    for (NSUInteger i = 0; i < marks; i++) units[i] = 0xFEFF;
    [text getCharacters:units + marks range:NSMakeRange(0, length)];
    marked = NewStringWithUnits(units, marks + length);
    free(units);
  }
  [text release];
  return (CFStringRef)marked;
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar *chars, CFIndex numChars) {
  (void)alloc;
  if (numChars < 0 || (!chars && numChars > 0)) return NULL;
  return (CFStringRef)NewStringWithUnits(chars, (NSUInteger)numChars);
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char *cStr, CFStringEncoding encoding) {
  if (!cStr) return NULL;
  return CFStringCreateWithBytes(alloc, (const UInt8 *)cStr, (CFIndex)strlen(cStr), encoding, false);
}

CFIndex CFStringGetLength(CFStringRef theString) {
  return theString ? (CFIndex)[(NSString *)theString length] : 0;
}

Boolean CFStringGetCString(CFStringRef theString, char *buffer, CFIndex bufferSize,
                           CFStringEncoding encoding) {
  const EncodingEntry *entry = FindEncoding(encoding);
  if (!theString || !buffer || bufferSize < 1 || !entry) return false;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  // Nil when a character has no form in the encoding.
  NSData *bytes = [(NSString *)theString dataUsingEncoding:entry->platformEncoding allowLossyConversion:NO];
  if (!bytes && [(NSString *)theString length] == 0) bytes = [NSData data];
  NSUInteger length = [bytes length];
  bool fits = bytes && length < (NSUInteger)bufferSize;
  if (fits) {
    memcpy(buffer, [bytes bytes], length);
    buffer[length] = '\0';
  }
  [pool release];
  return fits;
}

static pthread_mutex_t constantStringsLock = PTHREAD_MUTEX_INITIALIZER;
static NSMapTable *constantStrings;

// Keyed by the literal's address: a literal lives as long as the process.
CFStringRef __CFStringMakeConstantString(const char *cStr) {
  if (!cStr) return NULL;
  pthread_mutex_lock(&constantStringsLock);
  if (!constantStrings)
    constantStrings = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSObjectMapValueCallBacks, 0);
  NSString *text = NSMapGet(constantStrings, cStr);
  if (!text) {
    text = [[NSString alloc] initWithUTF8String:cStr];
    if (text) {
      NSMapInsert(constantStrings, cStr, text);
      [text release];
    }
  }
  pthread_mutex_unlock(&constantStringsLock);
  return (CFStringRef)text;
}
