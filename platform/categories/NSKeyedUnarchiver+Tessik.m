// Reading keyed archives safely on this platform:
// - data that is no keyed archive is refused with an exception, as
//   elsewhere, rather than with a nil reader that reads as an empty archive;
//   the bytes are checked before the platform's initialiser sees them, since
//   it raises half-way through on an archive of the wrong shape (such as
//   $objects that is data) and the object it leaves cannot be deallocated;
// - the property list reader gets bytes that end in a NUL, because it
//   compares text past the end of the bytes it is given, and binary property
//   lists whose objects all lie inside their bytes, because it copies an
//   object's bytes without checking its length;
// - a point, size or rect read from a key that holds data or a collection
//   is zero, as for a missing key, where the platform's reader crashes;
// - after finishDecoding every decode answers as for a missing key: the
//   platform frees the archive there but keeps reading from it.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

#include <objc/runtime.h>
#include <stdlib.h>
#include <string.h>

// A copy of the bytes with a NUL after them, which the given length leaves out.
static NSData *TerminatedCopy(NSData *data) {
  const NSUInteger length = [data length];
  char *bytes = malloc(length + 1);
  if (!bytes) [NSException raise:NSMallocException format:@"no memory for %lu bytes", (unsigned long)length + 1];
  if (length) memcpy(bytes, [data bytes], length);
  bytes[length] = '\0';
  return [NSData dataWithBytesNoCopy:bytes length:length freeWhenDone:YES];
}

// ---------------------------------------------------------------- binary property lists

// The platform's binary reader copies an object's bytes without asking
// whether its length fits in the data, so every object's extent is checked
// first: the trailer, the offset table, each object and its references.

static uint64_t BigEndian(const uint8_t *bytes, unsigned width) {
  uint64_t value = 0;
  for (unsigned i = 0; i < width; i++) value = (value << 8) | bytes[i];
  return value;
}

typedef struct {
  const uint8_t *bytes;
  uint64_t end;          // where the trailer starts
  unsigned refWidth;
  uint64_t objectCount;
} BinaryList;

// The number of units an object holds: its marker's low nibble, or the
// integer after the marker when that is 0xF; *at moves past them.
static BOOL ReadCount(const BinaryList *list, unsigned info, uint64_t *at, uint64_t *count) {
  if (info != 0xF) {
    *count = info;
    return YES;
  }
  if (*at >= list->end) return NO;
  const uint8_t marker = list->bytes[*at];
  if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return NO;
  const unsigned width = 1u << (marker & 0xF);
  if (list->end - *at - 1 < width) return NO;
  *count = BigEndian(list->bytes + *at + 1, width);
  *at += 1 + width;
  return YES;
}

static BOOL ObjectFits(const BinaryList *list, uint64_t offset) {
  const uint8_t marker = list->bytes[offset];
  const unsigned type = marker >> 4, info = marker & 0xF;
  uint64_t at = offset + 1, count = 0, unit = 1, refs = 0;
  switch (type) {
    case 0x0: return YES;                          // null, booleans, fill
    case 0x1: case 0x2: if (info > 4) return NO; count = 1u << info; break;  // integer, real
    case 0x3: count = 8; break;                    // date
    case 0x8: count = info + 1; break;             // UID
    case 0x4: case 0x5: if (!ReadCount(list, info, &at, &count)) return NO; break;  // data, ASCII
    case 0x6: if (!ReadCount(list, info, &at, &count)) return NO; unit = 2; break;  // UTF-16
    case 0xA: case 0xC: case 0xD:                  // array, set, dictionary
      if (!ReadCount(list, info, &at, &refs)) return NO;
      if (type == 0xD && refs > UINT64_MAX / 2) return NO;
      count = type == 0xD ? refs * 2 : refs;
      unit = list->refWidth;
      break;
    default: return YES;                           // no such kind: the reader refuses it
  }
  if (count > (list->end - at) / unit) return NO;
  if (type == 0xA || type == 0xC || type == 0xD)
    for (uint64_t i = 0; i < count; i++)
      if (BigEndian(list->bytes + at + i * unit, list->refWidth) >= list->objectCount) return NO;
  return YES;
}

static BOOL IsBinaryPropertyList(NSData *data) {
  return [data length] >= 6 && memcmp([data bytes], "bplist", 6) == 0;
}

static BOOL BinaryObjectsFit(NSData *data) {
  const NSUInteger length = [data length];
  if (length < 8 + 32) return NO;
  const uint8_t *bytes = [data bytes];
  const uint8_t *trailer = bytes + length - 32;
  BinaryList list = {bytes, length - 32, trailer[7], BigEndian(trailer + 8, 8)};
  const unsigned offsetWidth = trailer[6];
  const uint64_t top = BigEndian(trailer + 16, 8), table = BigEndian(trailer + 24, 8);
  if (offsetWidth < 1 || offsetWidth > 8 || list.refWidth < 1 || list.refWidth > 8) return NO;
  if (!list.objectCount || top >= list.objectCount || table < 8 || table > list.end ||
      list.objectCount > (list.end - table) / offsetWidth)
    return NO;
  for (uint64_t i = 0; i < list.objectCount; i++) {
    const uint64_t offset = BigEndian(bytes + table + i * offsetWidth, offsetWidth);
    if (offset < 8 || offset >= list.end || !ObjectFits(&list, offset)) return NO;
  }
  return YES;
}

// ---------------------------------------------------------------- the archive

// Whether the property list has the shape the platform's initialiser reads
// without raising: a dictionary whose $objects is an array and whose $top is
// a dictionary. The reader's own exception for bytes it cannot read passes.
static BOOL IsKeyedArchive(NSData *data) {
  if (IsBinaryPropertyList(data) && !BinaryObjectsFit(data)) return NO;
  id archive = [NSPropertyListSerialization propertyListWithData:data
                                                         options:NSPropertyListImmutable
                                                          format:NULL
                                                           error:NULL];
  if (![archive isKindOfClass:[NSDictionary class]]) return NO;
  return [[archive objectForKey:@"$objects"] isKindOfClass:[NSArray class]] &&
         [[archive objectForKey:@"$top"] isKindOfClass:[NSDictionary class]];
}

@interface NSKeyedUnarchiver (TessikSafeReading)
@end

// The reader's own variables, which +load has found present.
static Ivar UnarchiverIvar(const char *name) { return class_getInstanceVariable([NSKeyedUnarchiver class], name); }

@implementation NSKeyedUnarchiver (TessikSafeReading)

+ (void)load {
  TessikExchangeMethods(self, @selector(initForReadingWithData:), @selector(tessik_initForReadingWithData:));
  // The mends below read the reader's table of the top level keys and the
  // objects it borrows from the archive.
  if (!class_getInstanceVariable(self, "_objects") || !class_getInstanceVariable(self, "_keyMap")) return;
  TessikExchangeMethods(self, @selector(decodePointForKey:), @selector(tessik_decodePointForKey:));
  TessikExchangeMethods(self, @selector(decodeSizeForKey:), @selector(tessik_decodeSizeForKey:));
  TessikExchangeMethods(self, @selector(decodeRectForKey:), @selector(tessik_decodeRectForKey:));
  TessikExchangeMethods(self, @selector(finishDecoding), @selector(tessik_finishDecoding));
}

// The object is still the caller's when this raises, whichever check
// refuses the data: the platform's initialiser gives its object back when it
// answers nil and keeps it when it raises, so it is kept here across that
// call.
- (instancetype)tessik_initForReadingWithData:(NSData *)data {
  NSData *terminated = TerminatedCopy(data);
  if ([terminated length] && IsKeyedArchive(terminated)) {
    [self retain];
    id opened = nil;
    @try {
      opened = [self tessik_initForReadingWithData:terminated];
    } @catch (NSException *exception) {
      [self release];
      @throw;
    }
    if (opened) {
      [self release];
      return opened;
    }
  }
  [NSException raise:NSInvalidArgumentException
              format:@"-[NSKeyedUnarchiver initForReadingWithData:]: %@",
                     [data length] ? @"the data is no keyed archive" : @"no data"];
  return nil;
}

// Geometry is kept as its text. A key holding data or an object of another
// kind reads as missing; a number goes to the platform, which refuses it as
// it refuses a number read as any object.
- (BOOL)tessik_holdsGeometryForKey:(NSString *)key {
  id value = key ? [object_getIvar(self, UnarchiverIvar("_keyMap")) objectForKey:key] : nil;
  if ([value isKindOfClass:[NSString class]] || [value isKindOfClass:[NSNumber class]]) return YES;
  if (![value isKindOfClass:[NSDictionary class]] || ![value objectForKey:@"CF$UID"]) return NO;
  return [[self decodeObjectForKey:key] isKindOfClass:[NSString class]];
}

- (NSPoint)tessik_decodePointForKey:(NSString *)key {
  return [self tessik_holdsGeometryForKey:key] ? [self tessik_decodePointForKey:key] : NSZeroPoint;
}

- (NSSize)tessik_decodeSizeForKey:(NSString *)key {
  return [self tessik_holdsGeometryForKey:key] ? [self tessik_decodeSizeForKey:key] : NSZeroSize;
}

- (NSRect)tessik_decodeRectForKey:(NSString *)key {
  return [self tessik_holdsGeometryForKey:key] ? [self tessik_decodeRectForKey:key] : NSZeroRect;
}

// The platform releases the archive, which owns the objects and the top
// level keys the reader borrows; forgetting them makes every later decode
// find nothing.
- (void)tessik_finishDecoding {
  [self tessik_finishDecoding];
  object_setIvar(self, UnarchiverIvar("_objects"), nil);
  object_setIvar(self, UnarchiverIvar("_keyMap"), nil);
}

@end
