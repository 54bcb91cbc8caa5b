// NSCoderZRV and its subclasses NSKeyedArchiverZRV and NSKeyedUnarchiverZRV:
// keyed archives written into memory and read from MemoryBlocks, with the
// values of every kind, CoreFoundation objects and geometry; and the reader
// of the platform's old typed-stream archives.
#include "convert/cf_objects.h"
#include "frame/class_file.h"

#import "TessikPlatform/NSKeyedArchiver+Tessik.h"

// ---------------------------------------------------------------- MyNSKeyedArchiverZRV

// The default archiver: owns the data it writes into.
@interface MyNSKeyedArchiverZRV : NSKeyedArchiver {
  ScopedNS<NSMutableData *> data;
}
- (NSData *)archiverData;
@end

@implementation MyNSKeyedArchiverZRV

// A copy is the same archiver.
- (id)copyWithZone:(NSZone *)zone {
  (void)zone;
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV copyWithZone:]");
  return [self retain];
}

// The data goes with the object, after the archiver's own dealloc.
- (void)dealloc {
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV dealloc]");
  DEBUG_LINE(" %p", "data", (void *)data.get());
  [super dealloc];
}

// The data written so far, as it is: not finished, not copied.
- (NSData *)archiverData {
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV archiverData]");
  return data.get();
}

- (id)init {
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV init]");
  NSMutableData *mdata = [NSMutableData dataWithCapacity:0x100000];
  DEBUG_LINE(" %p", "mdata", (void *)mdata);
  self = [super initForWritingWithMutableData:mdata];
  if (!self) return nil;
  data = ScopedNS<NSMutableData *>::retain(mdata);
  DEBUG_LINE(" %p", "data", (void *)data.get());
  return self;
}

@end

// ---------------------------------------------------------------- NSCoderZRV

STANDARD_LIFECYCLE(NSCoder)

// The object coders' debug lines: the member's name, then key and value.
// A decoder writes them after decoding, an encoder before encoding.
static void LogCoding(const char *name, NSString *key, id value) {
  if (!DebuggingEnabled) return;
  DEBUG_LINE("", name);
  NSLog(@"key: %@\n", key);
  NSLog(@"value: %@\n", value);
}

// A decoded object of the class, or nil when the key holds another kind.
template <class T>
static T *DecodedOfClass(NSCoder *coder, NSString *key) {
  id object = [coder decodeObjectForKey:key];
  return [object isKindOfClass:[T class]] ? (T *)object : nil;
}

// The object coders that write debug lines, each with its member's name: a
// decoded object of the class T as the member's Result, and an object encoded.
template <DebugLabel name, class T, class Result = T *>
static Result DecodedLogged(NSCoder *coder, KeyText key) {
  T *value = DecodedOfClass<T>(coder, key.text);
  LogCoding(name.text, key.text, value);
  return {value};
}
static id ObjectOf(id object) { return object; }
static id ObjectOf(URLText value) { return value.url; }
template <DebugLabel name, class Value>
static void EncodeLogged(NSCoder *coder, Value value, KeyText key) {
  LogCoding(name.text, key.text, ObjectOf(value));
  [coder encodeObject:ObjectOf(value) forKey:key.text];
}

// ---------------------------------------------------------------- CoreFoundation objects

static CFObjectInVariant decodeCFTypeForKey(NSCoder *coder, KeyText key) {
  id object = [coder decodeObjectForKey:key.text];
  LogCoding("decodeCFTypeForKey", key.text, object);
  return {HostObject<>(), true, object};
}

static void encodeCFType(NSCoder *coder, const CFObjectInVariant &value, KeyText key) {
  if (!value.isCFObject) {
    RaiseException("IllegalCastException", "Variant must be a CFObjectZRV");
    return;
  }
  EncodeLogged<"encodeCFType">(coder, value.object, key);
}

// ---------------------------------------------------------------- values

// No bytes or none at all give nil.
static NSData *decodeBytesForKey(NSCoder *coder, KeyText key) {
  NSUInteger length = 0;
  const uint8_t *bytes = [coder decodeBytesForKey:key.text returnedLength:&length];
  if (!bytes || !length) return nil;
  return [NSData dataWithBytesNoCopy:const_cast<uint8_t *>(bytes) length:length freeWhenDone:NO];
}

// ---------------------------------------------------------------- typed streams

// The decoded object is held past the reader, which may own it alone.
static ScopedNS<id> decodeTypedStream(NSData *data) {
  if (!data) {
    DEBUG_LINE(" %s", "Data", "is nil");
    RaiseException("NilObjectException", "Data is nil?");
    return ScopedNS<id>();
  }
  // This initialiser gives its object back itself when it refuses the data.
  auto unarchiver = ScopedNS<NSUnarchiver *>::adopt([[NSUnarchiver alloc] initForReadingWithData:data]);
  return ScopedNS<id>::retain([unarchiver.get() decodeObject]);
}

// ---------------------------------------------------------------- NSKeyedArchiverZRV

static MyNSKeyedArchiverZRV *NewArchiver(void) {
  MyNSKeyedArchiverZRV *archiver = [[MyNSKeyedArchiverZRV alloc] init];
  DEBUG_LINE(" %p", "ref", (void *)archiver);
  return archiver;
}

static NSKeyedArchiver *NewArchiverRequiringSecureCoding(bool requiringSecureCoding) {
  NSKeyedArchiver *archiver = [[NSKeyedArchiver alloc] initRequiringSecureCoding:requiringSecureCoding ? YES : NO];
  DEBUG_LINE(" %p", "ref", (void *)archiver);
  return archiver;
}

// What was encoded, the archive finished first; nil for an object that is
// no archiver.
static NSData *archiverData(id archiver) {
  DEBUG_LINE("", "archiverData");
  return [archiver respondsToSelector:@selector(encodedData)] ? [archiver encodedData] : nil;
}

// ---------------------------------------------------------------- NSKeyedUnarchiverZRV

static NSKeyedUnarchiver *OpenUnarchiver(REALmemoryBlock block) {
  DEBUG_LINE(" %p", "data", (void *)block);
  NSData *data = DataOfMemoryBlock(block);
  DEBUG_LINE(" %p", "ndata", (void *)data);
  // Owned from here: this initialiser keeps its object when it raises on
  // data it cannot read, so the object is given back here.
  auto unarchiver = ScopedNS<NSKeyedUnarchiver *>::adopt([NSKeyedUnarchiver alloc]);
  NSKeyedUnarchiver *opened = [unarchiver.get() initForReadingWithData:data];
  // The initialiser took over the allocated reference and answered its own.
  unarchiver.release();
  return opened;
}

// ---------------------------------------------------------------- tables

static REALproperty NSCoderProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSCoderMethods[] = {
    RB_METHOD(Member<decodeCFTypeForKey>, "decodeCFObjectZRV(key as string) as variant"),
    RB_METHOD(Member<encodeCFType>, "encodeCFObjectZRV(value as variant, key as string)"),
    RB_METHOD((Member<DecodedLogged<"decodeNSURLFileForKey", NSURL>>),
              "decodeNSURLFile(key as string) as folderitem"),
    RB_METHOD((Member<EncodeLogged<"encodeNSURLFile", NSURL *>>),
              "encodeNSURLFile(value as folderitem, key as string)"),
    RB_METHOD((Member<DecodedLogged<"decodeNSURLStringForKey", NSURL, URLText>>),
              "decodeNSURLString(key as string) as String"),
    RB_METHOD((Member<EncodeLogged<"encodeNSURLString", URLText>>),
              "encodeNSURLString(value as String, key as string)"),
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(Member<[](NSCoder *coder) { return [coder systemVersion]; }>, "systemVersion as integer"),
    RB_METHOD(Member<[](NSCoder *coder) -> bool { return [coder allowsKeyedCoding]; }>, "allowsKeyedCoding as boolean"),
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) -> bool { return [coder containsValueForKey:key.text]; }>,
              "containsValueForKey(key as string) as boolean"),
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) -> bool { return [coder decodeBoolForKey:key.text]; }>,
              "decodeBool(key as string) as boolean"),
    RB_METHOD(Member<[](NSCoder *coder, bool value, KeyText key) { [coder encodeBool:value forKey:key.text]; }>,
              "encodeBool(value as boolean, key as string)"),
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) { return [coder decodeInt32ForKey:key.text]; }>,
              "decodeInt32(key as string) as Int32"),
    RB_METHOD(Member<[](NSCoder *coder, int32_t value, KeyText key) { [coder encodeInt32:value forKey:key.text]; }>,
              "encodeInt32(value as Int32, key as string)"),
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) { return [coder decodeInt64ForKey:key.text]; }>,
              "decodeInt64(key as string) as Int64"),
    RB_METHOD(Member<[](NSCoder *coder, int64_t value, KeyText key) { [coder encodeInt64:value forKey:key.text]; }>,
              "encodeInt64(value as Int64, key as string)"),
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) { return [coder decodeFloatForKey:key.text]; }>,
              "decodeFloat(key as string) as single"),
    RB_METHOD(Member<[](NSCoder *coder, float value, KeyText key) { [coder encodeFloat:value forKey:key.text]; }>,
              "encodeFloat(value as single, key as string)"),
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) { return [coder decodeDoubleForKey:key.text]; }>,
              "decodeDouble(key as string) as double"),
    RB_METHOD(Member<[](NSCoder *coder, double value, KeyText key) { [coder encodeDouble:value forKey:key.text]; }>,
              "encodeDouble(value as double, key as string)"),
    RB_METHOD(Member<decodeBytesForKey>, "decodeBytes(key as string) as MemoryBlock"),
    // The MemoryBlock's bytes in place, as the host holds them.
    RB_METHOD(Member<[](NSCoder *coder, const MemoryBytes &bytes, KeyText key) {
                [coder encodeBytes:(const uint8_t *)bytes.data length:NSUInteger(bytes.length) forKey:key.text];
              }>,
              "encodeBytes(value as MemoryBlock, key as string)"),
    RB_METHOD((Member<DecodedLogged<"decodeStringForKey", NSString>>), "decodeString(key as string) as string"),
    RB_METHOD((Member<EncodeLogged<"encodeString", NSString *>>), "encodeString(value as string, key as string)"),
    // A key that holds no dictionary gives nil.
    RB_METHOD(Member<[](NSCoder *coder, KeyText key) { return DecodedOfClass<NSDictionary>(coder, key.text); }>,
              "decodeDictionary(key as string) as Dictionary"),
    RB_METHOD(Member<[](NSCoder *coder, NSDictionary *value, KeyText key) {
                [coder encodeObject:value forKey:key.text];
              }>,
              "encodeDictionary(value as Dictionary, key as string)"),
    // A coder that holds nothing decodes the zero value; a nil value encodes it.
    RB_METHOD_FLAGS(Member<[](NSCoder *coder, KeyText key) { return [coder decodePointForKey:key.text]; }>,
                    "decodePoint(key as string) as NSPointZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSCoder *coder, NSPoint value, KeyText key) {
                      [coder encodePoint:value forKey:key.text];
                    }>,
                    "encodePoint(value as NSPointZRV, key as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSCoder *coder, KeyText key) { return [coder decodeSizeForKey:key.text]; }>,
                    "decodeSize(key as string) as NSSizeZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSCoder *coder, NSSize value, KeyText key) {
                      [coder encodeSize:value forKey:key.text];
                    }>,
                    "encodeSize(value as NSSizeZRV, key as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSCoder *coder, KeyText key) { return [coder decodeRectForKey:key.text]; }>,
                    "decodeRect(key as string) as NSRectZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSCoder *coder, NSRect value, KeyText key) {
                      [coder encodeRect:value forKey:key.text];
                    }>,
                    "encodeRect(value as NSRectZRV, key as string)", kRBFlagsSince2020),
};

static REALmethodDefinition NSCoderSharedMethods[] = {
    RB_METHOD(Shared<decodeTypedStream>, "decodeTypedStream(Data as MemoryBlock) as variant"),
};

REALclassDefinition NSCoderZRVClass =
    RB_CLASS_RECORD("NSCoderZRV", STANDARD_WRAPPER_RECORD(NSCoder), RB_PROPERTIES(NSCoderProperties),
                    RB_METHODS(NSCoderMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSCoderSharedMethods));

static REALmethodDefinition NSKeyedArchiverMethods[] = {
    RB_METHOD(Member<[](NSKeyedArchiver *archiver) { [archiver finishEncoding]; }>, "finishEncoding"),
    RB_METHOD((Logged<"Constructor", Constructor<NewArchiver, Construction::ReplaceUnregistered>>), "Constructor"),
    RB_METHOD((Logged<"Constructor2",
                      Constructor<NewArchiverRequiringSecureCoding, Construction::ReplaceUnregistered>>),
              "Constructor(RequiringSecureCoding as Boolean)"),
    RB_METHOD(Member<archiverData>, "archiverData as memoryblock"),
    RB_ASSIGNABLE(Member<[](NSKeyedArchiver *archiver) { return [archiver outputFormat]; }>,
                  Member<[](NSKeyedArchiver *archiver, NSPropertyListFormat format) {
                    [archiver setOutputFormat:format];
                  }>,
                  "outputFormat as integer"),
};

static REALconstant NSKeyedArchiverConstants[] = {
    RB_CONSTANT("kCFPropertyListXMLFormat_v1_0 = 100"),
    RB_CONSTANT("kCFPropertyListBinaryFormat_v1_0 = 200"),
};

static REALattribute HiddenAttribute[] = {{"Hidden", ""}};

static REALproperty NSKeyedArchiverSharedProperties[] = {
    RB_PROPERTY_RECORD("Debugging", "Boolean", kRBFlagsHiddenProperty, getDebugging, setDebugging, 0,
                       HiddenAttribute, 1),
};

REALclassDefinition NSKeyedArchiverZRVClass =
    RB_CLASS_RECORD("NSKeyedArchiverZRV", .superName = "NSCoderZRV", RB_METHODS(NSKeyedArchiverMethods),
                    RB_CONSTANTS(NSKeyedArchiverConstants), .mFlags = kRBFlagsMember,
                    RB_SHARED_PROPERTIES(NSKeyedArchiverSharedProperties));

static REALmethodDefinition NSKeyedUnarchiverMethods[] = {
    RB_METHOD((Logged<"Constructor", Constructor<OpenUnarchiver, Construction::ReplaceUnregistered>>),
              "Constructor(data as memoryblock)"),
    RB_METHOD(Member<[](NSKeyedUnarchiver *unarchiver) { [unarchiver finishDecoding]; }>, "finishDecoding"),
};

REALclassDefinition NSKeyedUnarchiverZRVClass =
    RB_CLASS_RECORD("NSKeyedUnarchiverZRV", .superName = "NSCoderZRV", RB_METHODS(NSKeyedUnarchiverMethods),
                    .mFlags = kRBFlagsMember);
