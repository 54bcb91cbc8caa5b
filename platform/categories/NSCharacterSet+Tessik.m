// NSCharacterSet answers GNUstep gives differently: sets made from or
// changed by a string keep the string's characters above U+FFFF (GNUstep
// folds each into plane 0); the whitespace and newline sets hold what the
// platform documents; a missing file gives no set; a set made from a bitmap
// holds whole planes only; a bitmap is at least the 8192 bytes of plane 0,
// and whole planes; a mutable set grows past plane 0 by whole planes.
#import <Foundation/Foundation.h>
#import "TessikICU.h"
#import "TessikReplaceMethod.h"

#include <pthread.h>
#include <unicode/uset.h>

static IMP platformAddCharactersInString;
static IMP platformRemoveCharactersInString;
static IMP platformSetWithCharactersInString;
static IMP platformMutableSetWithCharactersInString;

// Whether the string holds surrogate code units, which GNUstep's own
// methods would fold into plane 0.
static BOOL HoldsSurrogates(NSString *string) {
  NSUInteger length = [string length];
  for (NSUInteger i = 0; i < length; i++) {
    unichar unit = [string characterAtIndex:i];
    if (unit >= 0xD800 && unit <= 0xDFFF) return YES;
  }
  return NO;
}

// Sends the range selector for each code point of the string: a surrogate
// pair counts as its character, a lone surrogate as itself.
static void ForEachCodePoint(NSMutableCharacterSet *set, NSString *string, SEL rangeSelector) {
  void (*send)(id, SEL, NSRange) = (void (*)(id, SEL, NSRange))(void (*)(void))[set methodForSelector:rangeSelector];
  NSUInteger length = [string length];
  for (NSUInteger i = 0; i < length; i++) {
    NSUInteger codePoint = [string characterAtIndex:i];
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < length) {
      unichar next = [string characterAtIndex:i + 1];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (next - 0xDC00);
        i++;
      }
    }
    send(set, rangeSelector, NSMakeRange(codePoint, 1));
  }
}

static void AddCharactersInString(NSMutableCharacterSet *self, SEL _cmd, NSString *string) {
  if (!HoldsSurrogates(string))
    ((void (*)(id, SEL, NSString *))(void (*)(void))platformAddCharactersInString)(self, _cmd, string);
  else
    ForEachCodePoint(self, string, @selector(addCharactersInRange:));
}

static void RemoveCharactersInString(NSMutableCharacterSet *self, SEL _cmd, NSString *string) {
  if (!HoldsSurrogates(string))
    ((void (*)(id, SEL, NSString *))(void (*)(void))platformRemoveCharactersInString)(self, _cmd, string);
  else
    ForEachCodePoint(self, string, @selector(removeCharactersInRange:));
}

// A set of the string's characters, mutable when asked of the mutable class.
static id SetBuiltByCodePoints(Class self, NSString *string) {
  NSMutableCharacterSet *set = [[[NSMutableCharacterSet alloc] init] autorelease];
  [set addCharactersInString:string];
  return [self isSubclassOfClass:objc_getClass("NSMutableCharacterSet")] ? set : [[set copy] autorelease];
}

static id SetWithCharactersInString(Class self, SEL _cmd, NSString *string) {
  if (HoldsSurrogates(string)) return SetBuiltByCodePoints(self, string);
  return ((id (*)(id, SEL, NSString *))platformSetWithCharactersInString)(self, _cmd, string);
}

static id MutableSetWithCharactersInString(Class self, SEL _cmd, NSString *string) {
  if (HoldsSurrogates(string)) return SetBuiltByCodePoints(self, string);
  return ((id (*)(id, SEL, NSString *))platformMutableSetWithCharactersInString)(self, _cmd, string);
}

// The whitespace and newline sets as the platform documents them, from
// ICU's current character properties; GNUstep's hold U+2028, U+2029 and
// U+200B as whitespace and lack the separators as newlines. One set each for
// the process, as the platform's standard sets are.
static NSString *const kWhitespacePattern = @"[[:Zs:]\\u0009]";
static NSString *const kNewlinePattern = @"[\\u000A-\\u000D\\u0085\\u2028\\u2029]";
static NSString *const kWhitespaceAndNewlinePattern = @"[[:Z:]\\u0009-\\u000D\\u0085]";

static NSCharacterSet *SetOfPattern(NSString *pattern) {
  UChar text[kTessikICUTextCapacity];
  NSUInteger length = MIN([pattern length], (NSUInteger)kTessikICUTextCapacity);
  [pattern getCharacters:(unichar *)text range:NSMakeRange(0, length)];
  UErrorCode status = U_ZERO_ERROR;
  USet *members = uset_openPattern(text, (int32_t)length, &status);
  NSMutableCharacterSet *set = [[NSMutableCharacterSet alloc] init];
  if (U_SUCCESS(status)) {
    int32_t ranges = uset_getRangeCount(members);
    for (int32_t i = 0; i < ranges; i++) {
      UChar32 first = 0, last = 0;
      uset_getItem(members, i, &first, &last, NULL, 0, &status);
      [set addCharactersInRange:NSMakeRange((NSUInteger)first, (NSUInteger)(last - first + 1))];
    }
  }
  if (members) uset_close(members);
  NSCharacterSet *result = [set copy];
  [set release];
  return result;
}

static NSCharacterSet *whitespace, *newlines, *whitespaceAndNewlines;
static pthread_once_t standardSetsOnce = PTHREAD_ONCE_INIT;

static void MakeStandardSets(void) {
  whitespace = SetOfPattern(kWhitespacePattern);
  newlines = SetOfPattern(kNewlinePattern);
  whitespaceAndNewlines = SetOfPattern(kWhitespaceAndNewlinePattern);
}

static NSCharacterSet *WhitespaceCharacterSet(Class self, SEL _cmd) {
  pthread_once(&standardSetsOnce, MakeStandardSets);
  return whitespace;
}

static NSCharacterSet *NewlineCharacterSet(Class self, SEL _cmd) {
  pthread_once(&standardSetsOnce, MakeStandardSets);
  return newlines;
}

static NSCharacterSet *WhitespaceAndNewlineCharacterSet(Class self, SEL _cmd) {
  pthread_once(&standardSetsOnce, MakeStandardSets);
  return whitespaceAndNewlines;
}

// A file that is not there gives no set (GNUstep answers an empty one).
static IMP platformSetWithContentsOfFile;

static id SetWithContentsOfFile(Class self, SEL _cmd, NSString *path) {
  if (!path || ![[NSFileManager defaultManager] isReadableFileAtPath:path]) return nil;
  return ((id (*)(id, SEL, NSString *))platformSetWithContentsOfFile)(self, _cmd, path);
}

// A bitmap as GNUstep reads and writes it: 8192 bytes for each plane from
// plane 0 up, bit c mod 8 of byte c div 8 for code point c. GNUstep keeps
// the bytes it is given and later reads whole planes of them, past the end
// of a bitmap that stops inside a plane; and it makes an empty set of one
// longer than 17 planes. So the bytes are completed with zeros to a whole
// plane (a short bitmap is plane 0 with the rest of it empty, as macOS reads
// it), and those past plane 16 are ignored. Every way to a set from bytes
// (the class and instance methods, files, archives) ends in initWithBitmap:.
static const NSUInteger kPlaneBytes = 8192;
static const NSUInteger kPlaneCount = 17;

static NSData *WholePlanes(NSData *bitmap) {
  NSUInteger length = [bitmap length];
  if (length == 0 || (length % kPlaneBytes == 0 && length <= kPlaneCount * kPlaneBytes)) return bitmap;
  NSUInteger kept = MIN(length, kPlaneCount * kPlaneBytes);
  NSMutableData *planes = [NSMutableData dataWithLength:(kept + kPlaneBytes - 1) / kPlaneBytes * kPlaneBytes];
  memcpy([planes mutableBytes], [bitmap bytes], kept);
  return planes;
}

static IMP platformInitWithBitmap;
static IMP platformMutableInitWithBitmap;

static id InitWithBitmap(id self, SEL _cmd, NSData *bitmap) {
  return ((id (*)(id, SEL, NSData *))platformInitWithBitmap)(self, _cmd, WholePlanes(bitmap));
}

static id MutableInitWithBitmap(id self, SEL _cmd, NSData *bitmap) {
  return ((id (*)(id, SEL, NSData *))platformMutableInitWithBitmap)(self, _cmd, WholePlanes(bitmap));
}

// A bitmap of whole planes, at least plane 0: GNUstep leaves out the empty
// bytes at the end of plane 0 (and answers nothing for an empty set).
static NSData *AtLeastPlaneZero(NSData *bitmap) {
  const NSUInteger length = [bitmap length];
  if (length >= kPlaneBytes && length % kPlaneBytes == 0) return bitmap;
  const NSUInteger planes = MAX((NSUInteger)1, (length + kPlaneBytes - 1) / kPlaneBytes);
  NSMutableData *whole = [NSMutableData dataWithLength:planes * kPlaneBytes];
  if (length) memcpy([whole mutableBytes], [bitmap bytes], length);
  return whole;
}

// The bitmaps of the two classes that keep one (the standard sets derive
// from the immutable one).
static IMP platformBitmap;
static IMP platformMutableBitmap;

static NSData *Bitmap(id self, SEL _cmd) {
  return AtLeastPlaneZero(((NSData * (*)(id, SEL))platformBitmap)(self, _cmd));
}

static NSData *MutableBitmap(id self, SEL _cmd) {
  return AtLeastPlaneZero(((NSData * (*)(id, SEL))platformMutableBitmap)(self, _cmd));
}

// A mutable set keeps its bytes in _obj, with _data and _length mirroring
// it; GNUstep keeps plane 0 only as long as its last member needs, and grows
// past plane 0 by appending whole planes to that, so that every later plane
// sits at the wrong place and the bitmap is read past the end of the bytes.
// Plane 0 is made whole first.
static IMP platformMutableAddRange;
static IMP platformMutableUnion;
static IMP platformMutableInvert;

static void MakePlaneZeroWhole(id set) {
  Class cls = objc_getClass("NSMutableBitmapCharSet");
  unsigned *length = TessikVariableAddress(cls, set, "_length");
  void **data = TessikVariableAddress(cls, set, "_data");
  NSMutableData *bytes = TessikVariableOf(cls, set, "_obj");
  if (!length || !data || ![bytes isKindOfClass:[NSMutableData class]]) return;
  if (*length % kPlaneBytes == 0 || *length != [bytes length]) return;
  [bytes setLength:(*length + kPlaneBytes - 1) / kPlaneBytes * kPlaneBytes];
  *length = (unsigned)[bytes length];
  *data = [bytes mutableBytes];
}

static void MutableAddCharactersInRange(id self, SEL _cmd, NSRange range) {
  if (range.length && range.location + range.length > 0x10000) MakePlaneZeroWhole(self);
  ((void (*)(id, SEL, NSRange))(void (*)(void))platformMutableAddRange)(self, _cmd, range);
}

static void MutableFormUnion(id self, SEL _cmd, NSCharacterSet *other) {
  MakePlaneZeroWhole(self);
  ((void (*)(id, SEL, NSCharacterSet *))(void (*)(void))platformMutableUnion)(self, _cmd, other);
}

static void MutableInvert(id self, SEL _cmd) {
  MakePlaneZeroWhole(self);
  ((void (*)(id, SEL))(void (*)(void))platformMutableInvert)(self, _cmd);
}

// Replaced when the class loads, before any message reaches it.
@interface NSCharacterSet (TessikReplacedAnswers)
@end

@implementation NSCharacterSet (TessikReplacedAnswers)

+ (void)load {
  Class mutableBitmap = objc_getClass("NSMutableBitmapCharSet");
  platformInitWithBitmap =
      TessikReplaceMethod(objc_getClass("NSBitmapCharSet"), NO, @selector(initWithBitmap:), TESSIK_IMP(InitWithBitmap));
  platformMutableInitWithBitmap =
      TessikReplaceMethod(mutableBitmap, NO, @selector(initWithBitmap:), TESSIK_IMP(MutableInitWithBitmap));
  platformAddCharactersInString =
      TessikReplaceMethod(mutableBitmap, NO, @selector(addCharactersInString:), TESSIK_IMP(AddCharactersInString));
  platformRemoveCharactersInString = TessikReplaceMethod(mutableBitmap, NO, @selector(removeCharactersInString:),
                                                         TESSIK_IMP(RemoveCharactersInString));
  platformSetWithCharactersInString = TessikReplaceMethod(self, YES, @selector(characterSetWithCharactersInString:),
                                                          TESSIK_IMP(SetWithCharactersInString));
  platformMutableSetWithCharactersInString =
      TessikReplaceMethod(objc_getClass("NSMutableCharacterSet"), YES, @selector(characterSetWithCharactersInString:),
                          TESSIK_IMP(MutableSetWithCharactersInString));
  platformSetWithContentsOfFile = TessikReplaceMethod(self, YES, @selector(characterSetWithContentsOfFile:),
                                                      TESSIK_IMP(SetWithContentsOfFile));
  TessikReplaceMethod(self, YES, @selector(whitespaceCharacterSet), TESSIK_IMP(WhitespaceCharacterSet));
  TessikReplaceMethod(self, YES, @selector(newlineCharacterSet), TESSIK_IMP(NewlineCharacterSet));
  TessikReplaceMethod(self, YES, @selector(whitespaceAndNewlineCharacterSet), TESSIK_IMP(WhitespaceAndNewlineCharacterSet));
  platformBitmap =
      TessikReplaceMethod(objc_getClass("NSBitmapCharSet"), NO, @selector(bitmapRepresentation), TESSIK_IMP(Bitmap));
  platformMutableBitmap =
      TessikReplaceMethod(mutableBitmap, NO, @selector(bitmapRepresentation), TESSIK_IMP(MutableBitmap));
  platformMutableAddRange =
      TessikReplaceMethod(mutableBitmap, NO, @selector(addCharactersInRange:), TESSIK_IMP(MutableAddCharactersInRange));
  platformMutableUnion =
      TessikReplaceMethod(mutableBitmap, NO, @selector(formUnionWithCharacterSet:), TESSIK_IMP(MutableFormUnion));
  platformMutableInvert = TessikReplaceMethod(mutableBitmap, NO, @selector(invert), TESSIK_IMP(MutableInvert));
}

@end
