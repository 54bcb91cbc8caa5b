// NSCharacterSetZRV and NSMutableCharacterSetZRV: the platform's character
// sets, their plane-0 members as text and as a count, and the string
// operations that take a set.
#include "convert/strings.h"
#include "frame/adapters.h"
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

#include <string.h>

#include <memory>

STANDARD_LIFECYCLE(NSCharacterSet)

// The bitmap's first 8192 bytes hold plane 0, one bit per code point
// (bit c mod 8 of byte c div 8); what follows is ignored here.
constexpr NSUInteger kPlaneZeroBytes = 8192;
constexpr NSUInteger kPlaneZeroCodePoints = 65536;

static NSCharacterSet *SetOf(REALobject self) { return (NSCharacterSet *)WrappedObject(self); }

// The set of a string operation's object; raises when it holds none, so
// the string operations are hand-written (the adapter answers such an
// object's neutral value without raising).
static NSCharacterSet *SetForStringOperation(REALobject self) {
  NSCharacterSet *set = SetOf(self);
  if (!set) RaiseException("NilObjectException", "no CharacterSet in this object?");
  return set;
}

// ----------------------------------------------------------- plane 0 members

// The text of the set's plane-0 members in ascending order, one code unit
// each, written straight as UTF-8 into one buffer that holds the whole plane
// and built once: the host keeps strings as UTF-8, so there is no second
// conversion. A surrogate code unit alone has no UTF-8 form; it is written
// as U+FFFD, as the host's own conversion of UTF-16 writes it.
constexpr size_t kPlaneZeroUTF8Bytes = kPlaneZeroCodePoints * 3;

static size_t AppendUTF8(char *out, unsigned unit) {
  if (unit < 0x80) {
    out[0] = char(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = char(0xC0 | (unit >> 6));
    out[1] = char(0x80 | (unit & 0x3F));
    return 2;
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
  out[0] = char(0xE0 | (unit >> 12));
  out[1] = char(0x80 | ((unit >> 6) & 0x3F));
  out[2] = char(0x80 | (unit & 0x3F));
  return 3;
}

// The plane-0 part of the set's bitmap; present is false for a set that
// answers no bitmap.
struct PlaneZeroBitmap {
  bool present;
  const uint8_t *bytes;
  NSUInteger byteCount;
};

static PlaneZeroBitmap PlaneZeroOf(NSCharacterSet *set) {
  NSData *bitmap = [set bitmapRepresentation];
  if (!bitmap) return {false, nullptr, 0};
  return {true, (const uint8_t *)[bitmap bytes], MIN([bitmap length], kPlaneZeroBytes)};
}

static REALstring StringValue(NSCharacterSet *set) {
  const PlaneZeroBitmap plane = PlaneZeroOf(set);
  if (!plane.present) return nullptr;
  const uint8_t *bytes = plane.bytes;
  std::unique_ptr<char[]> text(new char[kPlaneZeroUTF8Bytes]);
  size_t length = 0;
  for (NSUInteger i = 0; i < plane.byteCount; i++)
    for (unsigned bits = bytes[i]; bits; bits &= bits - 1)
      length += AppendUTF8(text.get() + length, unsigned(i * 8 + unsigned(__builtin_ctz(bits))));
  return REALBuildUnicodeString(text.get(), int64_t(length), kREALEncodingUTF8);
}

// The number of plane-0 members.
static int64_t getCharacterCount(NSCharacterSet *set) {
  const PlaneZeroBitmap plane = PlaneZeroOf(set);
  const uint8_t *bytes = plane.bytes;
  const NSUInteger byteCount = plane.byteCount;
  int64_t count = 0;
  NSUInteger i = 0;
  for (; i + sizeof(uint64_t) <= byteCount; i += sizeof(uint64_t)) {
    uint64_t word;
    memcpy(&word, bytes + i, sizeof word);
    count += __builtin_popcountll(word);
  }
  for (; i < byteCount; i++) count += __builtin_popcount(bytes[i]);
  return count;
}

// ---------------------------------------------------------- string operations

static REALarrayString componentsSeparatedByCharactersInSet(REALobject self, REALstring text) {
  return guarded<REALarrayString>(nullptr, [&]() -> REALarrayString {
    NSCharacterSet *set = SetForStringOperation(self);
    NSString *string = set ? NSStringOrNil(text) : nil;
    NSArray *components = [string componentsSeparatedByCharactersInSet:set];
    return components ? HostValue<StringList>::ToHost({components}) : nullptr;
  });
}

static REALstring stringByTrimmingCharactersInSet(REALobject self, REALstring text) {
  return guarded<REALstring>(nullptr, [&]() -> REALstring {
    NSCharacterSet *set = SetForStringOperation(self);
    if (!set) return nullptr;
    return HostText([NSStringOrNil(text) stringByTrimmingCharactersInSet:set]);
  });
}

// A nil text finds nothing: {0, 0}. Without searchRange the whole text.
static REALobject rangeOfCharacterFromSet(REALobject self, REALstring text, int64_t options,
                                          REALobject searchRange) {
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    NSCharacterSet *set = SetForStringOperation(self);
    if (!set) return nullptr;
    NSString *string = NSStringOrNil(text);
    NSRange found = NSMakeRange(0, 0);
    if (string && searchRange)
      found = [string rangeOfCharacterFromSet:set
                                      options:NSStringCompareOptions(options)
                                        range:HostValue<NSRange>::FromHost(searchRange)];
    else if (string)
      found = [string rangeOfCharacterFromSet:set options:NSStringCompareOptions(options)];
    return HostValue<NSRange>::ToHost(found);
  });
}

// ------------------------------------------------------------ set operations

static ScopedNS<NSCharacterSet *> copyWithZone(NSCharacterSet *set) {
  return ScopedNS<NSCharacterSet *>::adopt([set copyWithZone:NULL]);
}

static ScopedNS<NSMutableCharacterSet *> mutableCopy(NSCharacterSet *set) {
  return ScopedNS<NSMutableCharacterSet *>::adopt([set mutableCopy]);
}

static NSCharacterSet *NewEmptySet() { return [[NSCharacterSet alloc] init]; }

static NSData *bitmapRepresentation(NSCharacterSet *set) { return [set bitmapRepresentation]; }

static bool longCharacterIsMember(NSCharacterSet *set, UTF32Char character) {
  return [set longCharacterIsMember:character];
}

static bool isSupersetOfSet(NSCharacterSet *set, NSCharacterSet *other) { return [set isSupersetOfSet:other]; }

// The platform takes the plane as a byte: the Integer's low 8 bits.
static bool hasMemberInPlane(NSCharacterSet *set, int64_t plane) { return [set hasMemberInPlane:uint8_t(plane)]; }

static bool characterIsMember(NSCharacterSet *set, unichar character) {
  return [set characterIsMember:character];
}

static NSCharacterSet *invertedSet(NSCharacterSet *set) { return [set invertedSet]; }

// ------------------------------------------------------------- made sets

// The bytes are copied (the platform may keep the data beyond the call); an
// empty block is nil.
static NSCharacterSet *characterSetWithBitmapRepresentation(NSData *data) {
  return [NSCharacterSet characterSetWithBitmapRepresentation:data];
}

static NSCharacterSet *characterSetWithContentsOfFile(NSString *path) {
  return [NSCharacterSet characterSetWithContentsOfFile:path];
}

static NSCharacterSet *characterSetWithContentsOfFolderItem(FolderPath file) {
  return [NSCharacterSet characterSetWithContentsOfFile:file.path];
}

// The empty host string is text without characters, not a missing one.
static NSString *TextOrEmpty(NSString *string) { return string ? string : @""; }

static NSCharacterSet *characterSetWithCharactersInString(NSString *string) {
  return [NSCharacterSet characterSetWithCharactersInString:TextOrEmpty(string)];
}

static NSCharacterSet *characterSetWithRange(NSRange range) {
  return [NSCharacterSet characterSetWithRange:range];
}

// The platform's standard sets, by their class selectors.
template <NSCharacterSet *(*standardSet)(void)>
static NSCharacterSet *StandardSet(void) {
  return standardSet();
}
static NSCharacterSet *control(void) { return [NSCharacterSet controlCharacterSet]; }
static NSCharacterSet *whitespace(void) { return [NSCharacterSet whitespaceCharacterSet]; }
static NSCharacterSet *whitespaceAndNewline(void) { return [NSCharacterSet whitespaceAndNewlineCharacterSet]; }
static NSCharacterSet *decimalDigit(void) { return [NSCharacterSet decimalDigitCharacterSet]; }
static NSCharacterSet *letter(void) { return [NSCharacterSet letterCharacterSet]; }
static NSCharacterSet *lowercaseLetter(void) { return [NSCharacterSet lowercaseLetterCharacterSet]; }
static NSCharacterSet *uppercaseLetter(void) { return [NSCharacterSet uppercaseLetterCharacterSet]; }
static NSCharacterSet *nonBase(void) { return [NSCharacterSet nonBaseCharacterSet]; }
static NSCharacterSet *alphanumeric(void) { return [NSCharacterSet alphanumericCharacterSet]; }
static NSCharacterSet *decomposable(void) { return [NSCharacterSet decomposableCharacterSet]; }
static NSCharacterSet *illegal(void) { return [NSCharacterSet illegalCharacterSet]; }
static NSCharacterSet *punctuation(void) { return [NSCharacterSet punctuationCharacterSet]; }
static NSCharacterSet *capitalizedLetter(void) { return [NSCharacterSet capitalizedLetterCharacterSet]; }
static NSCharacterSet *symbol(void) { return [NSCharacterSet symbolCharacterSet]; }
static NSCharacterSet *newline(void) { return [NSCharacterSet newlineCharacterSet]; }

// -------------------------------------------------------------- mutable sets

// Replaces what the field held with a new empty set, without the
// constructor check; registered, so the platform set has one host object.
static NSMutableCharacterSet *NewEmptyMutableSet() { return [[NSMutableCharacterSet alloc] init]; }

static void invert(NSMutableCharacterSet *set) { [set invert]; }

static void formIntersectionWithCharacterSet(NSMutableCharacterSet *set, NSMutableCharacterSet *other) {
  [set formIntersectionWithCharacterSet:other];
}

static void formUnionWithCharacterSet(NSMutableCharacterSet *set, NSMutableCharacterSet *other) {
  [set formUnionWithCharacterSet:other];
}

static void addCharactersInString(NSMutableCharacterSet *set, NSString *string) {
  [set addCharactersInString:TextOrEmpty(string)];
}

static void removeCharactersInString(NSMutableCharacterSet *set, NSString *string) {
  [set removeCharactersInString:TextOrEmpty(string)];
}

static void addCharactersInRange(NSMutableCharacterSet *set, NSRange range) { [set addCharactersInRange:range]; }

static void removeCharactersInRange(NSMutableCharacterSet *set, NSRange range) {
  [set removeCharactersInRange:range];
}

// ------------------------------------------------------------------- tables

static REALproperty NSCharacterSetProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("StringValue", "String", Getter<StringValue>, nullptr),
    RB_PROPERTY("CharacterCount", "Integer", Getter<getCharacterCount>, nullptr),
};

static REALmethodDefinition NSCharacterSetMethods[] = {
    RB_METHOD(componentsSeparatedByCharactersInSet,
              "componentsSeparatedByCharactersInSet(s as string) as String()"),
    RB_METHOD(stringByTrimmingCharactersInSet, "stringByTrimmingCharactersInSet(s as string) as String"),
    RB_METHOD(rangeOfCharacterFromSet,
              "rangeOfCharacterFromSet(s as string, options as integer = 0, searchRange as NSRangeZRV = nil) "
              "as NSRangeZRV"),
    RB_METHOD(Member<copyWithZone>, "copy as NSCharacterSetZRV"),
    RB_METHOD(Member<mutableCopy>, "mutableCopy as NSMutableCharacterSetZRV"),
    RB_METHOD(Constructor<NewEmptySet>, "Constructor"),
    RB_METHOD(Member<StringValue>, "Operator_Convert as string"),
    RB_METHOD(Member<bitmapRepresentation>, "bitmapRepresentation as MemoryBlock"),
    RB_METHOD(Member<longCharacterIsMember>, "longCharacterIsMember(theLongChar as integer) as boolean"),
    RB_METHOD(Member<isSupersetOfSet>, "isSupersetOfSet(theOtherSet as NSCharacterSetZRV) as boolean"),
    RB_METHOD(Member<hasMemberInPlane>, "hasMemberInPlane(thePlane as integer) as boolean"),
    RB_METHOD(Member<characterIsMember>, "characterIsMember(Character as integer) as boolean"),
    RB_METHOD(Member<invertedSet>, "invertedSet as NSCharacterSetZRV"),
};

static REALconstant NSCharacterSetConstants[] = {
    RB_CONSTANT("NSOpenStepUnicodeReservedBase=&hF400"),
};

static REALmethodDefinition NSCharacterSetSharedMethods[] = {
    RB_METHOD(Shared<characterSetWithBitmapRepresentation>,
              "characterSetWithBitmapRepresentation(data as memoryblock) as NSCharacterSetZRV"),
    RB_METHOD(Shared<characterSetWithContentsOfFile>,
              "characterSetWithContentsOfFile(aString as string) as NSCharacterSetZRV"),
    RB_METHOD(Shared<characterSetWithContentsOfFolderItem>,
              "characterSetWithContentsOfFile(file as folderitem) as NSCharacterSetZRV"),
    RB_METHOD(Shared<characterSetWithCharactersInString>,
              "characterSetWithCharactersInString(aString as string) as NSCharacterSetZRV"),
    RB_METHOD(Shared<characterSetWithRange>, "characterSetWithRange(r as NSRangeZRV) as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<control>>, "controlCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<whitespace>>, "whitespaceCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<whitespaceAndNewline>>, "whitespaceAndNewlineCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<decimalDigit>>, "decimalDigitCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<letter>>, "letterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<lowercaseLetter>>, "lowercaseLetterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<uppercaseLetter>>, "uppercaseLetterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<nonBase>>, "nonBaseCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<alphanumeric>>, "alphanumericCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<decomposable>>, "decomposableCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<illegal>>, "illegalCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<punctuation>>, "punctuationCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<capitalizedLetter>>, "capitalizedLetterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<symbol>>, "symbolCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<StandardSet<newline>>, "newlineCharacterSet as NSCharacterSetZRV"),
};

REALclassDefinition NSCharacterSetZRVClass =
    RB_CLASS_RECORD("NSCharacterSetZRV", STANDARD_WRAPPER_RECORD(NSCharacterSet),
                    RB_PROPERTIES(NSCharacterSetProperties), RB_METHODS(NSCharacterSetMethods),
                    RB_CONSTANTS(NSCharacterSetConstants), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSCharacterSetSharedMethods));

static REALmethodDefinition NSMutableCharacterSetMethods[] = {
    RB_METHOD((Constructor<NewEmptyMutableSet, Construction::Replace>), "Constructor"),
    RB_METHOD(Member<invert>, "invert"),
    RB_METHOD(Member<formIntersectionWithCharacterSet>,
              "formIntersectionWithCharacterSet(otherset as NSMutableCharacterSetZRV)"),
    RB_METHOD(Member<formUnionWithCharacterSet>, "formUnionWithCharacterSet(otherset as NSMutableCharacterSetZRV)"),
    RB_METHOD(Member<addCharactersInString>, "addCharactersInString(aString as string)"),
    RB_METHOD(Member<removeCharactersInString>, "removeCharactersInString(aString as string)"),
    RB_METHOD(Member<addCharactersInRange>, "addCharactersInRange(aRange as NSRangeZRV)"),
    RB_METHOD(Member<removeCharactersInRange>, "removeCharactersInRange(aRange as NSRangeZRV)"),
};

REALclassDefinition NSMutableCharacterSetZRVClass =
    RB_CLASS_RECORD("NSMutableCharacterSetZRV", .superName = "NSCharacterSetZRV",
                    RB_METHODS(NSMutableCharacterSetMethods), .mFlags = kRBFlagsMember);
