// NSCharacterSetZRV and NSMutableCharacterSetZRV: the platform's character
// sets, their plane-0 members as text and as a count, and the string
// operations that take a set.
#include "frame/class_file.h"
#include "convert/utf8.h"

#include <string.h>

#include <memory>

STANDARD_LIFECYCLE(NSCharacterSet)

// The bitmap's first 8192 bytes hold plane 0, one bit per code point
// (bit c mod 8 of byte c div 8); what follows is ignored here.
constexpr NSUInteger kPlaneZeroBytes = 8192;
constexpr NSUInteger kPlaneZeroCodePoints = 65536;

// ----------------------------------------------------------- plane 0 members

// The text of the set's plane-0 members in ascending order, one code unit
// each, written straight as UTF-8 into one buffer that holds the whole plane
// and built once: the host keeps strings as UTF-8, so there is no second
// conversion (a surrogate code unit alone is written as U+FFFD).
constexpr size_t kPlaneZeroUTF8Bytes = kPlaneZeroCodePoints * 3;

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
  std::unique_ptr<char[]> text(new char[kPlaneZeroUTF8Bytes]);
  size_t length = 0;
  for (NSUInteger i = 0; i < plane.byteCount; i++)
    for (unsigned bits = plane.bytes[i]; bits; bits &= bits - 1)
      length += AppendUTF8(text.get() + length, unsigned(i * 8 + unsigned(__builtin_ctz(bits))));
  return REALBuildUnicodeString(text.get(), int64_t(length), kREALEncodingUTF8);
}

// The number of plane-0 members.
static int64_t getCharacterCount(NSCharacterSet *set) {
  const PlaneZeroBitmap plane = PlaneZeroOf(set);
  int64_t count = 0;
  NSUInteger i = 0;
  for (; i + sizeof(uint64_t) <= plane.byteCount; i += sizeof(uint64_t)) {
    uint64_t word;
    memcpy(&word, plane.bytes + i, sizeof word);
    count += __builtin_popcountll(word);
  }
  for (; i < plane.byteCount; i++) count += __builtin_popcount(plane.bytes[i]);
  return count;
}

// ---------------------------------------------------------- string operations

// The string operations raise for an object that holds no set, where the
// other members answer their neutral result.
constexpr char kNoSet[] = "no CharacterSet in this object?";

// A nil text has no components: a nil array, not an empty one.
static REALarrayString componentsSeparatedByCharactersInSet(NSCharacterSet *set, NSString *text) {
  NSArray *components = [text componentsSeparatedByCharactersInSet:set];
  return components ? HostValue<StringList>::ToHost({components}) : nullptr;
}

// A nil text finds nothing: {0, 0}. Without searchRange the whole text, so
// the range is read from its host object only when there is one.
static NSRange rangeOfCharacterFromSet(NSCharacterSet *set, NSString *text, int64_t options,
                                       REALobject searchRange) {
  if (!text) return NSMakeRange(0, 0);
  if (!searchRange) return [text rangeOfCharacterFromSet:set options:NSStringCompareOptions(options)];
  return [text rangeOfCharacterFromSet:set
                               options:NSStringCompareOptions(options)
                                 range:HostValue<NSRange>::FromHost(searchRange)];
}

// The empty host string is text without characters, not a missing one.
static NSString *TextOrEmpty(NSString *string) { return string ? string : @""; }

// ------------------------------------------------------------------- tables

static REALproperty NSCharacterSetProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("StringValue", "String", Getter<StringValue>, nullptr),
    RB_PROPERTY("CharacterCount", "Integer", Getter<getCharacterCount>, nullptr),
};

static REALmethodDefinition NSCharacterSetMethods[] = {
    RB_METHOD((ObjectRequired<componentsSeparatedByCharactersInSet, kNoSet>),
              "componentsSeparatedByCharactersInSet(s as string) as String()"),
    RB_METHOD((ObjectRequired<[](NSCharacterSet *set, NSString *text) {
                return [text stringByTrimmingCharactersInSet:set];
              }, kNoSet>),
              "stringByTrimmingCharactersInSet(s as string) as String"),
    RB_METHOD((ObjectRequired<rangeOfCharacterFromSet, kNoSet>),
              "rangeOfCharacterFromSet(s as string, options as integer = 0, searchRange as NSRangeZRV = nil) "
              "as NSRangeZRV"),
    RB_METHOD(Member<CopyOf<NSCharacterSet>>, "copy as NSCharacterSetZRV"),
    RB_METHOD((Member<MutableCopyOf<NSMutableCharacterSet, NSCharacterSet>>),
              "mutableCopy as NSMutableCharacterSetZRV"),
    RB_METHOD(Constructor<[] { return [[NSCharacterSet alloc] init]; }>, "Constructor"),
    RB_METHOD(Member<StringValue>, "Operator_Convert as string"),
    RB_METHOD(Member<[](NSCharacterSet *set) { return [set bitmapRepresentation]; }>,
              "bitmapRepresentation as MemoryBlock"),
    RB_METHOD(Member<[](NSCharacterSet *set, UTF32Char character) -> bool {
                return [set longCharacterIsMember:character];
              }>,
              "longCharacterIsMember(theLongChar as integer) as boolean"),
    RB_METHOD(Member<[](NSCharacterSet *set, NSCharacterSet *other) -> bool { return [set isSupersetOfSet:other]; }>,
              "isSupersetOfSet(theOtherSet as NSCharacterSetZRV) as boolean"),
    // The platform takes the plane as a byte: the Integer's low 8 bits.
    RB_METHOD(Member<[](NSCharacterSet *set, int64_t plane) -> bool {
                return [set hasMemberInPlane:uint8_t(plane)];
              }>,
              "hasMemberInPlane(thePlane as integer) as boolean"),
    RB_METHOD(Member<[](NSCharacterSet *set, unichar character) -> bool {
                return [set characterIsMember:character];
              }>,
              "characterIsMember(Character as integer) as boolean"),
    RB_METHOD(Member<[](NSCharacterSet *set) -> NSCharacterSet * { return [set invertedSet]; }>,
              "invertedSet as NSCharacterSetZRV"),
};

static REALconstant NSCharacterSetConstants[] = {
    RB_CONSTANT("NSOpenStepUnicodeReservedBase=&hF400"),
};

static REALmethodDefinition NSCharacterSetSharedMethods[] = {
    // The bytes are copied (the platform may keep the data beyond the call);
    // an empty block is nil.
    RB_METHOD(Shared<[](NSData *data) -> NSCharacterSet * {
                return [NSCharacterSet characterSetWithBitmapRepresentation:data];
              }>,
              "characterSetWithBitmapRepresentation(data as memoryblock) as NSCharacterSetZRV"),
    RB_METHOD(Shared<[](NSString *path) -> NSCharacterSet * {
                return [NSCharacterSet characterSetWithContentsOfFile:path];
              }>,
              "characterSetWithContentsOfFile(aString as string) as NSCharacterSetZRV"),
    RB_METHOD(Shared<[](FolderPath file) -> NSCharacterSet * {
                return [NSCharacterSet characterSetWithContentsOfFile:file.path];
              }>,
              "characterSetWithContentsOfFile(file as folderitem) as NSCharacterSetZRV"),
    RB_METHOD(Shared<[](NSString *string) -> NSCharacterSet * {
                return [NSCharacterSet characterSetWithCharactersInString:TextOrEmpty(string)];
              }>,
              "characterSetWithCharactersInString(aString as string) as NSCharacterSetZRV"),
    RB_METHOD(Shared<[](NSRange range) -> NSCharacterSet * { return [NSCharacterSet characterSetWithRange:range]; }>,
              "characterSetWithRange(r as NSRangeZRV) as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet controlCharacterSet]; }>,
              "controlCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet whitespaceCharacterSet]; }>,
              "whitespaceCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet whitespaceAndNewlineCharacterSet]; }>,
              "whitespaceAndNewlineCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet decimalDigitCharacterSet]; }>,
              "decimalDigitCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet letterCharacterSet]; }>,
              "letterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet lowercaseLetterCharacterSet]; }>,
              "lowercaseLetterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet uppercaseLetterCharacterSet]; }>,
              "uppercaseLetterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet nonBaseCharacterSet]; }>,
              "nonBaseCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet alphanumericCharacterSet]; }>,
              "alphanumericCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet decomposableCharacterSet]; }>,
              "decomposableCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet illegalCharacterSet]; }>,
              "illegalCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet punctuationCharacterSet]; }>,
              "punctuationCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet capitalizedLetterCharacterSet]; }>,
              "capitalizedLetterCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet symbolCharacterSet]; }>,
              "symbolCharacterSet as NSCharacterSetZRV"),
    RB_METHOD(Shared<[]() -> NSCharacterSet * { return [NSCharacterSet newlineCharacterSet]; }>,
              "newlineCharacterSet as NSCharacterSetZRV"),
};

REALclassDefinition NSCharacterSetZRVClass =
    RB_CLASS_RECORD("NSCharacterSetZRV", STANDARD_WRAPPER_RECORD(NSCharacterSet),
                    RB_PROPERTIES(NSCharacterSetProperties), RB_METHODS(NSCharacterSetMethods),
                    RB_CONSTANTS(NSCharacterSetConstants), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSCharacterSetSharedMethods));

static REALmethodDefinition NSMutableCharacterSetMethods[] = {
    // Replaces what the field held with a new empty set, without the
    // constructor check; registered, so the platform set has one host object.
    RB_METHOD((Constructor<[] { return [[NSMutableCharacterSet alloc] init]; }, Construction::Replace>), "Constructor"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set) { [set invert]; }>, "invert"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set, NSMutableCharacterSet *other) {
                [set formIntersectionWithCharacterSet:other];
              }>,
              "formIntersectionWithCharacterSet(otherset as NSMutableCharacterSetZRV)"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set, NSMutableCharacterSet *other) {
                [set formUnionWithCharacterSet:other];
              }>,
              "formUnionWithCharacterSet(otherset as NSMutableCharacterSetZRV)"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set, NSString *string) {
                [set addCharactersInString:TextOrEmpty(string)];
              }>,
              "addCharactersInString(aString as string)"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set, NSString *string) {
                [set removeCharactersInString:TextOrEmpty(string)];
              }>,
              "removeCharactersInString(aString as string)"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set, NSRange range) { [set addCharactersInRange:range]; }>,
              "addCharactersInRange(aRange as NSRangeZRV)"),
    RB_METHOD(Member<[](NSMutableCharacterSet *set, NSRange range) { [set removeCharactersInRange:range]; }>,
              "removeCharactersInRange(aRange as NSRangeZRV)"),
};

REALclassDefinition NSMutableCharacterSetZRVClass =
    RB_CLASS_RECORD("NSMutableCharacterSetZRV", .superName = "NSCharacterSetZRV",
                    RB_METHODS(NSMutableCharacterSetMethods), .mFlags = kRBFlagsMember);
