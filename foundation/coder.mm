// NSCoderZRV and its subclasses NSKeyedArchiverZRV and NSKeyedUnarchiverZRV:
// keyed archives written into memory and read from MemoryBlocks, with the
// values of every kind, CoreFoundation objects and geometry; and the reader
// of the platform's old typed-stream archives.
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/adapters.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSKeyedArchiver+Tessik.h"

// ---------------------------------------------------------------- MyNSKeyedArchiverZRV

// The default archiver: owns the data it writes into.
@interface MyNSKeyedArchiverZRV : NSKeyedArchiver {
  NSMutableData *data;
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

- (void)dealloc {
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV dealloc]");
  DEBUG_LINE(" %p", "data", (void *)data);
  [data release];
  data = nil;
  [super dealloc];
}

- (NSData *)archiverData {
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV archiverData]");
  if (data) return data;
  if ([self respondsToSelector:@selector(encodedData)]) return [self encodedData];
  return nil;
}

- (id)init {
  DEBUG_LINE("", "-[MyNSKeyedArchiverZRV init]");
  NSMutableData *mdata = [NSMutableData dataWithCapacity:0x100000];
  DEBUG_LINE(" %p", "mdata", (void *)mdata);
  self = [super initForWritingWithMutableData:mdata];
  if (!self) return nil;
  data = [mdata retain];
  DEBUG_LINE(" %p", "data", (void *)data);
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
template <class T>
static T *DecodedLogged(const char *name, T *value, KeyText key) {
  LogCoding(name, key.text, value);
  return value;
}
static void EncodeLogged(const char *name, NSCoder *coder, id value, KeyText key) {
  LogCoding(name, key.text, value);
  [coder encodeObject:value forKey:key.text];
}

// A decoded object of the class, or nil when the key holds another kind.
template <class T>
static T *DecodedOfClass(NSCoder *coder, NSString *key) {
  id object = [coder decodeObjectForKey:key];
  return [object isKindOfClass:[T class]] ? (T *)object : nil;
}

// ---------------------------------------------------------------- CoreFoundation objects

// The host class a decoded CF object gets, by its type; nil for none.
static REALobject NewCFWrapperOf(CFTypeRef object) {
  const CFTypeID type = CFGetTypeID(object);
  if (type == CFNullGetTypeID()) return nullptr;
  if (type == CFURLGetTypeID()) return NewCFObjectWithClassNameZRV(object, "CFURLZRV");
  if (type == CFDictionaryGetTypeID()) return NewCFObjectWithClassNameZRV(object, "CFDictionaryZRV");
  if (type == CFStringGetTypeID()) return NewCFObjectWithClassNameZRV(object, "CFStringZRV");
#define TESSIK_CF_TYPE_CASE(factory, cfType) \
  if (type == cfType##GetTypeID()) return factory((cfType##Ref)object);
  TESSIK_CF_TYPE_CASE(NewCFNumberZRV, CFNumber)
  TESSIK_CF_TYPE_CASE(NewCFArrayZRV, CFArray)
  TESSIK_CF_TYPE_CASE(NewCFBooleanZRV, CFBoolean)
  TESSIK_CF_TYPE_CASE(NewCFBinaryZRV, CFData)
  TESSIK_CF_TYPE_CASE(NewCFCharacterSetZRV, CFCharacterSet)
  TESSIK_CF_TYPE_CASE(NewCFBundleZRV, CFBundle)
  TESSIK_CF_TYPE_CASE(NewCFSetZRV, CFSet)
  TESSIK_CF_TYPE_CASE(NewCFBagZRV, CFBag)
  TESSIK_CF_TYPE_CASE(NewCFUUIDZRV, CFUUID)
  TESSIK_CF_TYPE_CASE(NewCFTimeZoneZRV, CFTimeZone)
  TESSIK_CF_TYPE_CASE(NewCFDateZRV, CFDate)
  TESSIK_CF_TYPE_CASE(NewCFAttributedStringZRV, CFAttributedString)
  TESSIK_CF_TYPE_CASE(NewCFErrorZRV, CFError)
  TESSIK_CF_TYPE_CASE(NewCTFontZRV, CTFont)
  TESSIK_CF_TYPE_CASE(NewCTFontCollectionZRV, CTFontCollection)
  TESSIK_CF_TYPE_CASE(NewCTFrameZRV, CTFrame)
  TESSIK_CF_TYPE_CASE(NewCTFramesetterZRV, CTFramesetter)
  TESSIK_CF_TYPE_CASE(NewCTGlyphInfoZRV, CTGlyphInfo)
  TESSIK_CF_TYPE_CASE(NewCTLineZRV, CTLine)
  TESSIK_CF_TYPE_CASE(NewCTParagraphStyleZRV, CTParagraphStyle)
  TESSIK_CF_TYPE_CASE(NewCTRunZRV, CTRun)
  TESSIK_CF_TYPE_CASE(NewCTTypesetterZRV, CTTypesetter)
  TESSIK_CF_TYPE_CASE(NewCTRunDelegateZRV, CTRunDelegate)
#undef TESSIK_CF_TYPE_CASE
  if (type == 1) return nullptr;
  return NewCFObjectWithClassNameZRV(object, "CFObjectZRV");
}

// The object a Variant argument holds: hosts that box objects in Variants
// answer "XHVariantObject"; elsewhere the argument is the object itself.
static HostObject<> ObjectInVariant(REALobject value) {
  auto variantObject = HOST_ENTRY(XHVariantObject);
  if (!value || !variantObject) return HostObject<>::retain(value);
  return HostObject<>::adopt(variantObject(value));
}

static bool IsCFWrapper(REALobject object) {
  auto objectType = HOST_ENTRY(pluginObjectType);
  auto isa = HOST_ENTRY(RuntimeObjectIsa);
  REALclassRef wrapperClass = objectType ? objectType("CFObjectZRV") : nullptr;
  return object && wrapperClass && isa && isa(object, wrapperClass);
}

// A CoreFoundation object in a Variant: a CFObjectZRV (or a subclass) as an
// argument, held for the call (nil for none; a Variant of anything else is
// no CF object); as a result, the wrapper of its CF type.
struct CFObjectInVariant {
  HostObject<> wrapper;
  bool isCFObject;
  id object;
};
template <>
struct HostValue<CFObjectInVariant> {
  using Host = REALobject;
  static constexpr const char *kXojoType = "Variant";
  static CFObjectInVariant FromHost(REALobject value) {
    HostObject<> wrapper = ObjectInVariant(value);
    const bool isCFObject = !value || IsCFWrapper(wrapper.get());
    id object = isCFObject ? WrappedObject(wrapper.get()) : nil;
    return {std::move(wrapper), isCFObject, object};
  }
  static REALobject ToHost(const CFObjectInVariant &value) {
    return value.object ? NewCFWrapperOf((CFTypeRef)value.object) : nullptr;
  }
};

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
  EncodeLogged("encodeCFType", coder, value.object, key);
}

// ---------------------------------------------------------------- URLs and strings

static NSURL *decodeNSURLFileForKey(NSCoder *coder, KeyText key) {
  return DecodedLogged("decodeNSURLFileForKey", DecodedOfClass<NSURL>(coder, key.text), key);
}
static void encodeNSURLFile(NSCoder *coder, NSURL *value, KeyText key) {
  EncodeLogged("encodeNSURLFile", coder, value, key);
}
static URLText decodeNSURLStringForKey(NSCoder *coder, KeyText key) {
  return {DecodedLogged("decodeNSURLStringForKey", DecodedOfClass<NSURL>(coder, key.text), key)};
}
static void encodeNSURLString(NSCoder *coder, URLText value, KeyText key) {
  EncodeLogged("encodeNSURLString", coder, value.url, key);
}
static NSString *decodeStringForKey(NSCoder *coder, KeyText key) {
  return DecodedLogged("decodeStringForKey", DecodedOfClass<NSString>(coder, key.text), key);
}
static void encodeString(NSCoder *coder, NSString *value, KeyText key) {
  EncodeLogged("encodeString", coder, value, key);
}

// ---------------------------------------------------------------- values

static uint32_t systemVersion(NSCoder *coder) { return [coder systemVersion]; }
static bool allowsKeyedCoding(NSCoder *coder) { return [coder allowsKeyedCoding]; }
static bool containsValueForKey(NSCoder *coder, KeyText key) { return [coder containsValueForKey:key.text]; }
static bool decodeBoolForKey(NSCoder *coder, KeyText key) { return [coder decodeBoolForKey:key.text]; }
static void encodeBool(NSCoder *coder, bool value, KeyText key) { [coder encodeBool:value ? YES : NO forKey:key.text]; }
static int32_t decodeInt32ForKey(NSCoder *coder, KeyText key) { return [coder decodeInt32ForKey:key.text]; }
static void encodeInt32(NSCoder *coder, int32_t value, KeyText key) { [coder encodeInt32:value forKey:key.text]; }
static int64_t decodeInt64ForKey(NSCoder *coder, KeyText key) { return [coder decodeInt64ForKey:key.text]; }
static void encodeInt64(NSCoder *coder, int64_t value, KeyText key) { [coder encodeInt64:value forKey:key.text]; }
static float decodeFloatForKey(NSCoder *coder, KeyText key) { return [coder decodeFloatForKey:key.text]; }
static void encodeFloat(NSCoder *coder, float value, KeyText key) { [coder encodeFloat:value forKey:key.text]; }
static double decodeDoubleForKey(NSCoder *coder, KeyText key) { return [coder decodeDoubleForKey:key.text]; }
static void encodeDouble(NSCoder *coder, double value, KeyText key) { [coder encodeDouble:value forKey:key.text]; }

// No bytes or none at all give nil.
static NSData *decodeBytesForKey(NSCoder *coder, KeyText key) {
  NSUInteger length = 0;
  const uint8_t *bytes = [coder decodeBytesForKey:key.text returnedLength:&length];
  if (!bytes || !length) return nil;
  return [NSData dataWithBytesNoCopy:const_cast<uint8_t *>(bytes) length:length freeWhenDone:NO];
}

// The MemoryBlock's bytes in place, as the host holds them.
static void encodeBytes(NSCoder *coder, const MemoryBytes &bytes, KeyText key) {
  [coder encodeBytes:(const uint8_t *)bytes.data length:NSUInteger(bytes.length) forKey:key.text];
}

// A key that holds no dictionary gives nil.
static NSDictionary *decodeDictionaryForKey(NSCoder *coder, KeyText key) {
  return DecodedOfClass<NSDictionary>(coder, key.text);
}

static void encodeDictionary(NSCoder *coder, NSDictionary *value, KeyText key) {
  [coder encodeObject:value forKey:key.text];
}

// ---------------------------------------------------------------- geometry

// A coder that holds nothing decodes the zero value; a nil value encodes it.
static NSPoint decodePointForKey(NSCoder *coder, KeyText key) { return [coder decodePointForKey:key.text]; }
static void encodePoint(NSCoder *coder, NSPoint value, KeyText key) { [coder encodePoint:value forKey:key.text]; }
static NSSize decodeSizeForKey(NSCoder *coder, KeyText key) { return [coder decodeSizeForKey:key.text]; }
static void encodeSize(NSCoder *coder, NSSize value, KeyText key) { [coder encodeSize:value forKey:key.text]; }
static NSRect decodeRectForKey(NSCoder *coder, KeyText key) { return [coder decodeRectForKey:key.text]; }
static void encodeRect(NSCoder *coder, NSRect value, KeyText key) { [coder encodeRect:value forKey:key.text]; }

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

static void finishEncoding(NSKeyedArchiver *archiver) { [archiver finishEncoding]; }

static MyNSKeyedArchiverZRV *NewArchiver(void) {
  DEBUG_LINE("", "Constructor");
  MyNSKeyedArchiverZRV *archiver = [[MyNSKeyedArchiverZRV alloc] init];
  DEBUG_LINE(" %p", "ref", (void *)archiver);
  return archiver;
}

static NSKeyedArchiver *NewArchiverRequiringSecureCoding(bool requiringSecureCoding) {
  DEBUG_LINE("", "Constructor2");
  NSKeyedArchiver *archiver = [[NSKeyedArchiver alloc] initRequiringSecureCoding:requiringSecureCoding ? YES : NO];
  DEBUG_LINE(" %p", "ref", (void *)archiver);
  return archiver;
}

static NSData *archiverData(id archiver) {
  DEBUG_LINE("", "archiverData");
  if ([archiver respondsToSelector:@selector(encodedData)]) return [archiver encodedData];
  if ([archiver respondsToSelector:@selector(archiverData)]) return [archiver archiverData];
  return nil;
}

static NSPropertyListFormat outputFormat(NSKeyedArchiver *archiver) { return [archiver outputFormat]; }
static void setOutputFormat(NSKeyedArchiver *archiver, NSPropertyListFormat format) {
  [archiver setOutputFormat:format];
}

// ---------------------------------------------------------------- NSKeyedUnarchiverZRV

static NSKeyedUnarchiver *OpenUnarchiver(REALmemoryBlock block) {
  DEBUG_LINE("", "Constructor");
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

static void finishDecoding(NSKeyedUnarchiver *unarchiver) { [unarchiver finishDecoding]; }

// ---------------------------------------------------------------- tables

static REALproperty NSCoderProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSCoderMethods[] = {
    RB_METHOD(Member<decodeCFTypeForKey>, "decodeCFObjectZRV(key as string) as variant"),
    RB_METHOD(Member<encodeCFType>, "encodeCFObjectZRV(value as variant, key as string)"),
    RB_METHOD(Member<decodeNSURLFileForKey>, "decodeNSURLFile(key as string) as folderitem"),
    RB_METHOD(Member<encodeNSURLFile>, "encodeNSURLFile(value as folderitem, key as string)"),
    RB_METHOD(Member<decodeNSURLStringForKey>, "decodeNSURLString(key as string) as String"),
    RB_METHOD(Member<encodeNSURLString>, "encodeNSURLString(value as String, key as string)"),
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(Member<systemVersion>, "systemVersion as integer"),
    RB_METHOD(Member<allowsKeyedCoding>, "allowsKeyedCoding as boolean"),
    RB_METHOD(Member<containsValueForKey>, "containsValueForKey(key as string) as boolean"),
    RB_METHOD(Member<decodeBoolForKey>, "decodeBool(key as string) as boolean"),
    RB_METHOD(Member<encodeBool>, "encodeBool(value as boolean, key as string)"),
    RB_METHOD(Member<decodeInt32ForKey>, "decodeInt32(key as string) as Int32"),
    RB_METHOD(Member<encodeInt32>, "encodeInt32(value as Int32, key as string)"),
    RB_METHOD(Member<decodeInt64ForKey>, "decodeInt64(key as string) as Int64"),
    RB_METHOD(Member<encodeInt64>, "encodeInt64(value as Int64, key as string)"),
    RB_METHOD(Member<decodeFloatForKey>, "decodeFloat(key as string) as single"),
    RB_METHOD(Member<encodeFloat>, "encodeFloat(value as single, key as string)"),
    RB_METHOD(Member<decodeDoubleForKey>, "decodeDouble(key as string) as double"),
    RB_METHOD(Member<encodeDouble>, "encodeDouble(value as double, key as string)"),
    RB_METHOD(Member<decodeBytesForKey>, "decodeBytes(key as string) as MemoryBlock"),
    RB_METHOD(Member<encodeBytes>, "encodeBytes(value as MemoryBlock, key as string)"),
    RB_METHOD(Member<decodeStringForKey>, "decodeString(key as string) as string"),
    RB_METHOD(Member<encodeString>, "encodeString(value as string, key as string)"),
    RB_METHOD(Member<decodeDictionaryForKey>, "decodeDictionary(key as string) as Dictionary"),
    RB_METHOD(Member<encodeDictionary>, "encodeDictionary(value as Dictionary, key as string)"),
    RB_METHOD_FLAGS(Member<decodePointForKey>, "decodePoint(key as string) as NSPointZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<encodePoint>, "encodePoint(value as NSPointZRV, key as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<decodeSizeForKey>, "decodeSize(key as string) as NSSizeZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<encodeSize>, "encodeSize(value as NSSizeZRV, key as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<decodeRectForKey>, "decodeRect(key as string) as NSRectZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<encodeRect>, "encodeRect(value as NSRectZRV, key as string)", kRBFlagsSince2020),
};

static REALmethodDefinition NSCoderSharedMethods[] = {
    RB_METHOD(Shared<decodeTypedStream>, "decodeTypedStream(Data as MemoryBlock) as variant"),
};

REALclassDefinition NSCoderZRVClass =
    RB_CLASS_RECORD("NSCoderZRV", STANDARD_WRAPPER_RECORD(NSCoder), RB_PROPERTIES(NSCoderProperties),
                    RB_METHODS(NSCoderMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSCoderSharedMethods));

static REALmethodDefinition NSKeyedArchiverMethods[] = {
    RB_METHOD(Member<finishEncoding>, "finishEncoding"),
    RB_METHOD((Constructor<NewArchiver, Construction::ReplaceUnregistered>), "Constructor"),
    RB_METHOD((Constructor<NewArchiverRequiringSecureCoding, Construction::ReplaceUnregistered>), "Constructor(RequiringSecureCoding as Boolean)"),
    RB_METHOD(Member<archiverData>, "archiverData as memoryblock"),
    RB_ASSIGNABLE(Member<outputFormat>, Member<setOutputFormat>, "outputFormat as integer"),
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
    RB_METHOD((Constructor<OpenUnarchiver, Construction::ReplaceUnregistered>), "Constructor(data as memoryblock)"),
    RB_METHOD(Member<finishDecoding>, "finishDecoding"),
};

REALclassDefinition NSKeyedUnarchiverZRVClass =
    RB_CLASS_RECORD("NSKeyedUnarchiverZRV", .superName = "NSCoderZRV", RB_METHODS(NSKeyedUnarchiverMethods),
                    .mFlags = kRBFlagsMember);
