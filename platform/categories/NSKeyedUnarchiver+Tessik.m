// Reading keyed archives safely on this platform:
// - data that is no keyed archive is refused with an exception, as
//   elsewhere, rather than with a nil reader that reads as an empty archive;
//   the bytes are checked before the platform's initialiser sees them, since
//   it raises half-way through on an archive of the wrong shape (such as
//   $objects that is data) and the object it leaves cannot be deallocated;
// - the property list reader gets bytes that end in a NUL, because it
//   compares text past the end of the bytes it is given (binary property
//   lists are read with bounds by NSPropertyListSerialization+Tessik.m);
// - objects nest inside each other at most TessikPropertyListDepthLimit
//   deep, since the reader recurses once per level;
// - a point, size or rect read from a key that holds data or a collection
//   is zero, as for a missing key, where the platform's reader crashes;
// - after finishDecoding every decode answers as for a missing key: the
//   platform frees the archive there but keeps reading from it;
// - a key that holds a value of another kind is refused in the words other
//   platforms use, naming the method sent and the kind it wanted, where the
//   platform names a class method (the one it forwards to, such as
//   +decodeInt64ForKey: for -decodeInt32ForKey:) and its inner form of the
//   value ('{"CF$UID" = 1; }').
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"
#import "TessikPlatform/NSPropertyListSerialization+Tessik.h"

#include <objc/runtime.h>

// ---------------------------------------------------------------- the archive

// Whether the property list has the shape the platform's initialiser reads
// without raising: a dictionary whose $objects is an array and whose $top is
// a dictionary. The reader's own exception for bytes it cannot read passes.
static BOOL IsKeyedArchive(NSData *data) {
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

// The reader decodes each object, and the objects inside it, through this
// one private method: the depth of its calls on the thread is the nesting.
static IMP GNUstepDecodeObject;
static __thread unsigned DecodingDepth;

// The reader's table of decoded objects, by index; nil for one not decoded.
typedef struct {
  id *objects;
  unsigned count;
} DecodedObjects;

// When a decode fails, the reader still points at the keys of the object it
// was decoding and has entered that object, half made, as decoded; both are
// put back so that the reader goes on with the keys it had and decodes the
// object anew when asked again.
static id DecodeObjectBounded(id self, SEL _cmd, unsigned index) {
  if (DecodingDepth >= TessikPropertyListDepthLimit)
    [NSException raise:NSInvalidUnarchiveOperationException
                format:@"*** -[NSKeyedUnarchiver decodeObjectForKey:]: the archive's objects nest more than %d deep",
                       TessikPropertyListDepthLimit];
  Ivar keyMap = UnarchiverIvar("_keyMap");
  unsigned *cursor = TessikVariableAddress([NSKeyedUnarchiver class], self, "_cursor");
  DecodedObjects *decoded = *(DecodedObjects **)TessikVariableAddress([NSKeyedUnarchiver class], self, "_objMap");
  id keys = object_getIvar(self, keyMap);
  const unsigned position = *cursor;
  DecodingDepth++;
  id object = nil;
  @try {
    object = ((id(*)(id, SEL, unsigned))GNUstepDecodeObject)(self, _cmd, index);
  } @catch (NSException *exception) {
    object_setIvar(self, keyMap, keys);
    *cursor = position;
    if (decoded && index < decoded->count) decoded->objects[index] = nil;
    @throw;
  } @finally {
    DecodingDepth--;
  }
  return object;
}

// ---------------------------------------------------------------- values of another kind

// Whether the exception is the platform's refusal of the value under key, in
// its own words or, from a decode nested in this one, in the words below.
static BOOL RefusesValueOfKey(NSException *exception, NSString *key) {
  if (![[exception name] isEqual:NSInvalidUnarchiveOperationException] || ![key isKindOfClass:[NSString class]])
    return NO;
  NSString *reason = [exception reason];
  if ([reason hasPrefix:@"[NSKeyedUnarchiver +"])
    return [reason rangeOfString:[NSString stringWithFormat:@"value for key(%@) is '", key]].location != NSNotFound;
  return [reason hasPrefix:@"*** -[NSKeyedUnarchiver "] &&
         [reason rangeOfString:[NSString stringWithFormat:@"]: value for key (%@) is not ", key]].location !=
             NSNotFound;
}

static void RaiseValueOfAnotherKind(NSString *selector, NSString *key, NSString *wanted) {
  [NSException raise:NSInvalidUnarchiveOperationException
              format:@"*** -[NSKeyedUnarchiver %@]: value for key (%@) is not %@", selector, key, wanted];
}

// A replacement of the decode method of the given result type, and the
// platform's implementation it calls.
#define TESSIK_DECODE_IN_OWN_WORDS(name, type, selectorText, wanted)                                    \
  static IMP GNUstep_##name;                                                                         \
  static type name(id self, SEL _cmd, NSString *key) {                                               \
    @try {                                                                                           \
      return ((type(*)(id, SEL, NSString *))(void (*)(void))GNUstep_##name)(self, _cmd, key);       \
    } @catch (NSException *exception) {                                                              \
      if (!RefusesValueOfKey(exception, key)) @throw;                                                \
      RaiseValueOfAnotherKind(@selectorText, key, @wanted);                                          \
    }                                                                                                \
    return (type)0;                                                                                  \
  }

TESSIK_DECODE_IN_OWN_WORDS(DecodeBool, BOOL, "decodeBoolForKey:", "a boolean")
TESSIK_DECODE_IN_OWN_WORDS(DecodeInt32, int32_t, "decodeInt32ForKey:", "an integer number")
TESSIK_DECODE_IN_OWN_WORDS(DecodeInt64, int64_t, "decodeInt64ForKey:", "an integer number")
TESSIK_DECODE_IN_OWN_WORDS(DecodeInteger, NSInteger, "decodeIntegerForKey:", "an integer number")
TESSIK_DECODE_IN_OWN_WORDS(DecodeFloat, float, "decodeFloatForKey:", "a floating-point number")
TESSIK_DECODE_IN_OWN_WORDS(DecodeDouble, double, "decodeDoubleForKey:", "a floating-point number")
TESSIK_DECODE_IN_OWN_WORDS(DecodeObject, id, "decodeObjectForKey:", "an object")

static IMP GNUstepDecodeBytes;
static const uint8_t *DecodeBytes(id self, SEL _cmd, NSString *key, NSUInteger *length) {
  @try {
    return ((const uint8_t *(*)(id, SEL, NSString *, NSUInteger *))(void (*)(void))GNUstepDecodeBytes)(
        self, _cmd, key, length);
  } @catch (NSException *exception) {
    if (!RefusesValueOfKey(exception, key)) @throw;
    RaiseValueOfAnotherKind(@"decodeBytesForKey:returnedLength:", key, @"a byte array");
  }
  return NULL;
}

static void DecodeInOwnWords(Class unarchiver) {
  struct {
    SEL selector;
    IMP replacement;
    IMP *kept;
  } const decoders[] = {
      {@selector(decodeBoolForKey:), TESSIK_IMP(DecodeBool), &GNUstep_DecodeBool},
      {@selector(decodeInt32ForKey:), TESSIK_IMP(DecodeInt32), &GNUstep_DecodeInt32},
      {@selector(decodeInt64ForKey:), TESSIK_IMP(DecodeInt64), &GNUstep_DecodeInt64},
      {@selector(decodeIntegerForKey:), TESSIK_IMP(DecodeInteger), &GNUstep_DecodeInteger},
      {@selector(decodeFloatForKey:), TESSIK_IMP(DecodeFloat), &GNUstep_DecodeFloat},
      {@selector(decodeDoubleForKey:), TESSIK_IMP(DecodeDouble), &GNUstep_DecodeDouble},
      {@selector(decodeObjectForKey:), TESSIK_IMP(DecodeObject), &GNUstep_DecodeObject},
      {@selector(decodeBytesForKey:returnedLength:), TESSIK_IMP(DecodeBytes), &GNUstepDecodeBytes},
  };
  for (size_t i = 0; i < sizeof decoders / sizeof decoders[0]; i++)
    *decoders[i].kept = TessikReplaceMethod(unarchiver, NO, decoders[i].selector, decoders[i].replacement);
}

@implementation NSKeyedUnarchiver (TessikSafeReading)

+ (void)load {
  TessikExchangeMethods(self, @selector(initForReadingWithData:), @selector(tessik_initForReadingWithData:));
  DecodeInOwnWords(self);
  // The mends below read the reader's table of the top level keys and the
  // objects it borrows from the archive.
  if (!class_getInstanceVariable(self, "_objects") || !class_getInstanceVariable(self, "_keyMap")) return;
  if (class_getInstanceVariable(self, "_cursor") && class_getInstanceVariable(self, "_objMap"))
    GNUstepDecodeObject = TessikReplaceMethod(self, NO, @selector(_decodeObject:), TESSIK_IMP(DecodeObjectBounded));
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
  NSData *terminated = TessikCopyWithZerosAfterTheEnd(data);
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
