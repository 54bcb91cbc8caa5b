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

static NSCoder *CoderOf(REALobject self) { return self ? (NSCoder *)WrappedObject(self) : nil; }

// A key of the hand-written members, read as the table's members read theirs.
static NSString *ArchiveKey(REALstring key) { return HostValue<KeyText>::FromHost(key).text; }

// The debug outputs of the object coders: the name, then key and value.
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

// Geometry values of the family: Doubles in the instance data, in order.
static double *GeometryFields(REALobject value) { return reinterpret_cast<double *>(FirstFieldOf(value)); }

static REALobject NewGeometry(const char *className, std::initializer_list<double> fields) {
  REALobject value = NewInstanceZRV(className);
  if (!value) return nullptr;
  double *target = GeometryFields(value);
  for (double field : fields) *target++ = field;
  return value;
}

// ---------------------------------------------------------------- CoreFoundation objects

// Decodes an object of the class under the key and answers it converted,
// with the member's debug line.
template <class T, typename Convert>
static auto DecodeLogged(REALobject self, const char *member, REALstring key, Convert convert) {
  NSString *name = ArchiveKey(key);
  T *object = DecodedOfClass<T>(CoderOf(self), name);
  auto result = convert(object);
  LogCoding(member, name, object);
  return result;
}

// Encodes the object under the key, with the member's debug line.
static void EncodeLogged(REALobject self, const char *member, REALstring key, id object) {
  NSString *name = ArchiveKey(key);
  LogCoding(member, name, object);
  [CoderOf(self) encodeObject:object forKey:name];
}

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

static REALobject decodeCFTypeForKey(REALobject self, REALstring key) {
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    NSString *name = ArchiveKey(key);
    id object = [CoderOf(self) decodeObjectForKey:name];
    REALobject wrapper = object ? NewCFWrapperOf((CFTypeRef)object) : nullptr;
    LogCoding("decodeCFTypeForKey", name, object);
    return wrapper;
  });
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

static void encodeCFType(REALobject self, REALobject value, REALstring key) {
  guardedVoid([&] {
    HostObject<> wrapper = ObjectInVariant(value);
    if (value && !IsCFWrapper(wrapper.get())) {
      RaiseException("IllegalCastException", "Variant must be a CFObjectZRV");
      return;
    }
    EncodeLogged(self, "encodeCFType", key, WrappedObject(wrapper.get()));
  });
}

// ---------------------------------------------------------------- URLs and strings

static REALfolderItem decodeNSURLFileForKey(REALobject self, REALstring key) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return DecodeLogged<NSURL>(self, "decodeNSURLFileForKey", key,
                               [](NSURL *url) -> REALfolderItem { return url ? NSURLRBFile(url) : nullptr; });
  });
}

static void encodeNSURLFile(REALobject self, REALfolderItem value, REALstring key) {
  guardedVoid([&] {
    NSURL *url = value ? [(NSURL *)CreateCFURLfromFolderItem(value) autorelease] : nil;
    EncodeLogged(self, "encodeNSURLFile", key, url);
  });
}

static REALstring decodeNSURLStringForKey(REALobject self, REALstring key) {
  return guarded<REALstring>(nullptr, [&] {
    return DecodeLogged<NSURL>(self, "decodeNSURLStringForKey", key,
                               [](NSURL *url) { return HostText([url absoluteString]); });
  });
}

static void encodeNSURLString(REALobject self, REALstring value, REALstring key) {
  guardedVoid([&] { EncodeLogged(self, "encodeNSURLString", key, URLOfText(NSStringOrNil(value))); });
}

static REALstring decodeStringForKey(REALobject self, REALstring key) {
  return guarded<REALstring>(nullptr, [&] {
    return DecodeLogged<NSString>(self, "decodeStringForKey", key, [](NSString *text) { return HostText(text); });
  });
}

static void encodeString(REALobject self, REALstring value, REALstring key) {
  guardedVoid([&] { EncodeLogged(self, "encodeString", key, NSStringOrNil(value)); });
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
static void encodeBytes(REALobject self, REALmemoryBlock value, REALstring key) {
  guardedVoid([&] {
    rbData bytes(value);
    [CoderOf(self) encodeBytes:(const uint8_t *)bytes.data length:NSUInteger(bytes.length)
                        forKey:ArchiveKey(key)];
  });
}

// A key that holds no dictionary gives nil.
static NSDictionary *decodeDictionaryForKey(NSCoder *coder, KeyText key) {
  return DecodedOfClass<NSDictionary>(coder, key.text);
}

static void encodeDictionary(NSCoder *coder, NSDictionary *value, KeyText key) {
  [coder encodeObject:value forKey:key.text];
}

// ---------------------------------------------------------------- geometry

// Each geometry value as its host class and its Doubles, in field order.
static REALobject NewGeometryOf(NSPoint point) { return NewGeometry("NSPointZRV", {point.x, point.y}); }
static REALobject NewGeometryOf(NSSize size) { return NewGeometry("NSSizeZRV", {size.width, size.height}); }
static REALobject NewGeometryOf(NSRect rect) {
  return NewGeometry("NSRectZRV", {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

template <typename Value> static Value GeometryOfFields(const double *fields);
template <> NSPoint GeometryOfFields<NSPoint>(const double *fields) { return NSMakePoint(fields[0], fields[1]); }
template <> NSSize GeometryOfFields<NSSize>(const double *fields) { return NSMakeSize(fields[0], fields[1]); }
template <> NSRect GeometryOfFields<NSRect>(const double *fields) {
  return NSMakeRect(fields[0], fields[1], fields[2], fields[3]);
}

// A host object whose coder is nil decodes the zero value without a message.
template <typename Value, typename Decode>
static REALobject DecodeGeometry(REALobject self, REALstring key, Decode decode) {
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    NSCoder *coder = CoderOf(self);
    return NewGeometryOf(coder ? decode(coder, ArchiveKey(key)) : Value{});
  });
}

// A nil value encodes the zero value.
template <typename Value, typename Encode>
static void EncodeGeometry(REALobject self, REALobject value, REALstring key, Encode encode) {
  guardedVoid([&] {
    const double *fields = value ? GeometryFields(value) : nullptr;
    const Value geometry = fields ? GeometryOfFields<Value>(fields) : Value{};
    encode(CoderOf(self), geometry, ArchiveKey(key));
  });
}

static REALobject decodePointForKey(REALobject self, REALstring key) {
  return DecodeGeometry<NSPoint>(self, key, [](NSCoder *coder, NSString *k) { return [coder decodePointForKey:k]; });
}

static void encodePoint(REALobject self, REALobject value, REALstring key) {
  EncodeGeometry<NSPoint>(self, value, key,
                          [](NSCoder *coder, NSPoint point, NSString *k) { [coder encodePoint:point forKey:k]; });
}

static REALobject decodeSizeForKey(REALobject self, REALstring key) {
  return DecodeGeometry<NSSize>(self, key, [](NSCoder *coder, NSString *k) { return [coder decodeSizeForKey:k]; });
}

static void encodeSize(REALobject self, REALobject value, REALstring key) {
  EncodeGeometry<NSSize>(self, value, key,
                         [](NSCoder *coder, NSSize size, NSString *k) { [coder encodeSize:size forKey:k]; });
}

static REALobject decodeRectForKey(REALobject self, REALstring key) {
  return DecodeGeometry<NSRect>(self, key, [](NSCoder *coder, NSString *k) { return [coder decodeRectForKey:k]; });
}

static void encodeRect(REALobject self, REALobject value, REALstring key) {
  EncodeGeometry<NSRect>(self, value, key,
                         [](NSCoder *coder, NSRect rect, NSString *k) { [coder encodeRect:rect forKey:k]; });
}

// ---------------------------------------------------------------- typed streams

static REALobject decodeTypedStream(REALmemoryBlock block) {
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    NSData *data = DataOfMemoryBlock(block);
    if (!data) {
      DEBUG_LINE(" %s", "Data", "is nil");
      RaiseException("NilObjectException", "Data is nil?");
      return nullptr;
    }
    // This initialiser gives its object back itself when it refuses the data.
    NSUnarchiver *unarchiver = [[[NSUnarchiver alloc] initForReadingWithData:data] autorelease];
    return [NSDictionary ZRV_NewVariantFromNSObject:[unarchiver decodeObject]];
  });
}

// ---------------------------------------------------------------- NSKeyedArchiverZRV

static void finishEncoding(NSKeyedArchiver *archiver) { [archiver finishEncoding]; }

static void ArchiverConstructor(REALobject self) {
  DEBUG_LINE("", "Constructor");
  guardedVoid([&] {
    CocoaInit();
    MyNSKeyedArchiverZRV *archiver = [[MyNSKeyedArchiverZRV alloc] init];
    ReplaceInstanceObject(self, archiver, false);
    DEBUG_LINE(" %p", "ref", (void *)archiver);
  });
}

static void ArchiverConstructor2(REALobject self, HostBoolean requiringSecureCoding) {
  DEBUG_LINE("", "Constructor2");
  guardedVoid([&] {
    CocoaInit();
    NSKeyedArchiver *archiver =
        [[NSKeyedArchiver alloc] initRequiringSecureCoding:requiringSecureCoding ? YES : NO];
    ReplaceInstanceObject(self, archiver, false);
    DEBUG_LINE(" %p", "ref", (void *)archiver);
  });
}

static REALmemoryBlock archiverData(REALobject self) {
  DEBUG_LINE("", "archiverData");
  return guarded<REALmemoryBlock>(nullptr, [&]() -> REALmemoryBlock {
    CocoaInit();
    id archiver = self ? WrappedObject(self) : nil;
    NSData *data = nil;
    if ([archiver respondsToSelector:@selector(encodedData)])
      data = [archiver encodedData];
    else if ([archiver respondsToSelector:@selector(archiverData)])
      data = [archiver archiverData];
    return data ? REALBuildMemoryblock([data bytes], int64_t([data length])) : nullptr;
  });
}

static NSPropertyListFormat outputFormat(NSKeyedArchiver *archiver) { return [archiver outputFormat]; }
static void setOutputFormat(NSKeyedArchiver *archiver, NSPropertyListFormat format) {
  [archiver setOutputFormat:format];
}

// ---------------------------------------------------------------- NSKeyedUnarchiverZRV

static void UnarchiverConstructor(REALobject self, REALmemoryBlock block) {
  DEBUG_LINE("", "Constructor");
  DEBUG_LINE(" %p", "data", (void *)block);
  guardedVoid([&] {
    CocoaInit();
    NSData *data = DataOfMemoryBlock(block);
    DEBUG_LINE(" %p", "ndata", (void *)data);
    // Owned from here: this initialiser keeps its object when it raises on
    // data it cannot read, so the object is given back here.
    auto unarchiver = ScopedNS<NSKeyedUnarchiver *>::adopt([NSKeyedUnarchiver alloc]);
    NSKeyedUnarchiver *opened = [unarchiver.get() initForReadingWithData:data];
    // The initialiser took over the allocated reference and answered its own.
    unarchiver.release();
    ReplaceInstanceObject(self, opened, false);
  });
}

static void finishDecoding(NSKeyedUnarchiver *unarchiver) { [unarchiver finishDecoding]; }

// ---------------------------------------------------------------- tables

static REALproperty NSCoderProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSCoderMethods[] = {
    RB_METHOD(decodeCFTypeForKey, "decodeCFObjectZRV(key as string) as variant"),
    RB_METHOD(encodeCFType, "encodeCFObjectZRV(value as variant, key as string)"),
    RB_METHOD(decodeNSURLFileForKey, "decodeNSURLFile(key as string) as folderitem"),
    RB_METHOD(encodeNSURLFile, "encodeNSURLFile(value as folderitem, key as string)"),
    RB_METHOD(decodeNSURLStringForKey, "decodeNSURLString(key as string) as String"),
    RB_METHOD(encodeNSURLString, "encodeNSURLString(value as String, key as string)"),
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
    RB_METHOD(encodeBytes, "encodeBytes(value as MemoryBlock, key as string)"),
    RB_METHOD(decodeStringForKey, "decodeString(key as string) as string"),
    RB_METHOD(encodeString, "encodeString(value as string, key as string)"),
    RB_METHOD(Member<decodeDictionaryForKey>, "decodeDictionary(key as string) as Dictionary"),
    RB_METHOD(Member<encodeDictionary>, "encodeDictionary(value as Dictionary, key as string)"),
    RB_METHOD_FLAGS(decodePointForKey, "decodePoint(key as string) as NSPointZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(encodePoint, "encodePoint(value as NSPointZRV, key as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(decodeSizeForKey, "decodeSize(key as string) as NSSizeZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(encodeSize, "encodeSize(value as NSSizeZRV, key as string)", kRBFlagsSince2020),
    RB_METHOD_FLAGS(decodeRectForKey, "decodeRect(key as string) as NSRectZRV", kRBFlagsSince2020),
    RB_METHOD_FLAGS(encodeRect, "encodeRect(value as NSRectZRV, key as string)", kRBFlagsSince2020),
};

static REALmethodDefinition NSCoderSharedMethods[] = {
    RB_METHOD(decodeTypedStream, "decodeTypedStream(Data as MemoryBlock) as variant"),
};

REALclassDefinition NSCoderZRVClass =
    RB_CLASS_RECORD("NSCoderZRV", STANDARD_WRAPPER_RECORD(NSCoder), RB_PROPERTIES(NSCoderProperties),
                    RB_METHODS(NSCoderMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSCoderSharedMethods));

static REALmethodDefinition NSKeyedArchiverMethods[] = {
    RB_METHOD(Member<finishEncoding>, "finishEncoding"),
    RB_METHOD(ArchiverConstructor, "Constructor"),
    RB_METHOD(ArchiverConstructor2, "Constructor(RequiringSecureCoding as Boolean)"),
    RB_METHOD(archiverData, "archiverData as memoryblock"),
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
    RB_METHOD(UnarchiverConstructor, "Constructor(data as memoryblock)"),
    RB_METHOD(Member<finishDecoding>, "finishDecoding"),
};

REALclassDefinition NSKeyedUnarchiverZRVClass =
    RB_CLASS_RECORD("NSKeyedUnarchiverZRV", .superName = "NSCoderZRV", RB_METHODS(NSKeyedUnarchiverMethods),
                    .mFlags = kRBFlagsMember);
