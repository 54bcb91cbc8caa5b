// The conversion half of the core part: platform objects to host Variants and
// Dictionaries and back. The mapping is written down in quorvel_core.h.
#import "core_frame.h"
#import "quorvel_core.h"

#include <CoreFoundation/CoreFoundation.h>
#include <stdio.h>
#include <string.h>

static REALobject VariantFromObject(id object);
static id ObjectFromVariant(REALobject variant);

// The platform classes and shared objects every conversion tests against,
// found once: a message to a class by name looks the class up each time.
static struct {
  Class string, number, date, data, array, dictionary, value, wrapper;
  id null, yes, no;
} gKinds;

// Filled on first use; two threads that fill it at once store the same
// values, and the flag is published last.
static int gKindsFilled;

static void LoadKinds(void) {
  if (__atomic_load_n(&gKindsFilled, __ATOMIC_ACQUIRE)) return;
  gKinds.string = [NSString class];
  gKinds.number = [NSNumber class];
  gKinds.date = [NSDate class];
  gKinds.data = [NSData class];
  gKinds.array = [NSArray class];
  gKinds.dictionary = [NSDictionary class];
  gKinds.value = [NSValue class];
  gKinds.wrapper = [ZRVREALobjectWrapper class];
  gKinds.null = [NSNull null];
  gKinds.yes = [NSNumber numberWithBool:YES];
  gKinds.no = [NSNumber numberWithBool:NO];
  __atomic_store_n(&gKindsFilled, 1, __ATOMIC_RELEASE);
}

// ------------------------------------------------------ platform -> host

static REALobject NewVariantHolding(REALobject object) {
  REAL_ENTRY_TYPE(XHNewVariantObject) newVariant = CORE_ENTRY(XHNewVariantObject);
  REALobject variant = (object && newVariant) ? newVariant(object) : NULL;
  CoreUnlockObject(object);
  return variant;
}

static REALobject MemoryBlockFromData(NSData *data) {
  REAL_ENTRY_TYPE(REALLoadObjectMethod) loadMethod = CORE_ENTRY(REALLoadObjectMethod);
  REAL_ENTRY_TYPE(memoryBlockGetPtr) blockPtr = CORE_ENTRY(memoryBlockGetPtr);
  REAL_ENTRY_TYPE(memoryBlockGetSize) blockSize = CORE_ENTRY(memoryBlockGetSize);
  int64_t length = (int64_t)[data length];
  REALobject block = CoreNewInstance("MemoryBlock");
  void (*construct)(REALobject, int64_t) =
      (block && loadMethod) ? loadMethod(block, "Constructor(bytes as Integer)") : NULL;
  if (construct) construct(block, length);
  void *bytes = (construct && blockPtr) ? blockPtr((REALmemoryBlock)block) : NULL;
  if (!construct || !blockSize || blockSize((REALmemoryBlock)block) < length || (length && !bytes)) {
    CoreUnlockObject(block);
    // A lost value must not pass for Nil.
    char message[200];
    snprintf(message, sizeof message, "Failed to allocate a memoryblock with %lld bytes in size.",
             (long long)length);
    CoreRaiseException("OutOfMemoryException", message);
    return NULL;
  }
  if (length) memcpy(bytes, [data bytes], (size_t)length);
  return block;
}

static NSException *UnconvertibleException(NSString *reason) {
  return [NSException exceptionWithName:NSInvalidArgumentException reason:reason userInfo:nil];
}

// Containers being converted, outermost first, in either direction. A
// container met again inside itself has no finite form on the other side, and
// very deep nesting would exhaust the stack: both raise instead.
enum { kMaxConversionDepth = 256 };
static const void *gConverting[kMaxConversionDepth];
static int gConvertingDepth;

static void EnterContainer(const void *container) {
  for (int i = 0; i < gConvertingDepth; i++)
    if (gConverting[i] == container) @throw UnconvertibleException(@"Cannot convert a value that contains itself");
  if (gConvertingDepth == kMaxConversionDepth)
    @throw UnconvertibleException(@"Cannot convert a value nested more than 256 levels deep");
  gConverting[gConvertingDepth++] = container;
}

static void LeaveContainer(void) { gConvertingDepth--; }

static REALobject HostArrayFromArray(NSArray *array) {
  REAL_ENTRY_TYPE(RuntimeArrayCreateSingleDimBoundedArray) create = CORE_ENTRY(RuntimeArrayCreateSingleDimBoundedArray);
  REALobject hostArray = create ? create(kREALArrayOfObject, -1) : NULL;
  if (!hostArray) return NULL;
  @try {
    [NSDictionary ZRV_FillVariantArray:hostArray toArray:array];
  } @catch (NSException *exception) {
    CoreUnlockObject(hostArray);
    @throw;
  }
  return hostArray;
}

// The Variant of a dictionary key, one reference. With keptKeys (key ->
// wrapper of its Variant), a string key's Variant is taken from there, or
// made and kept there for the next dictionary of the same keys.
static REALobject KeyVariant(id key, NSMutableDictionary *keptKeys) {
  if (!keptKeys || ![key isKindOfClass:gKinds.string]) return VariantFromObject(key);
  ZRVREALobjectWrapper *kept = [keptKeys objectForKey:key];
  if (kept) {
    REALobject variant = [kept hostObject];
    CoreLockObject(variant);
    return variant;
  }
  REALobject variant = VariantFromObject(key);
  if (variant) [keptKeys setObject:[ZRVREALobjectWrapper wrap:variant] forKey:key];
  return variant;
}

static REALobject HostDictionaryFromDictionary(NSDictionary *dictionary, NSMutableDictionary *keptKeys) {
  REAL_ENTRY_TYPE(XHNewDictionary) newDictionary = CORE_ENTRY(XHNewDictionary);
  REAL_ENTRY_TYPE(XHDictionarySetValue) setValue = CORE_ENTRY(XHDictionarySetValue);
  REALobject hostDictionary = newDictionary ? newDictionary() : NULL;
  if (!hostDictionary || !setValue) return hostDictionary;
  @try {
    for (id key in dictionary) {
      REALobject hostKey = KeyVariant(key, keptKeys);
      REALobject hostValue = NULL;
      @try {
        hostValue = VariantFromObject([dictionary objectForKey:key]);
        setValue(hostDictionary, hostKey, hostValue);
      } @finally {
        CoreUnlockObject(hostKey);
        CoreUnlockObject(hostValue);
      }
    }
  } @catch (NSException *exception) {
    CoreUnlockObject(hostDictionary);
    @throw;
  }
  return hostDictionary;
}

// An NSArray or NSDictionary as a host array or Dictionary, one reference.
static REALobject HostContainerFromContainer(id container, NSMutableDictionary *keptKeys) {
  EnterContainer(container);
  @try {
    return [container isKindOfClass:gKinds.array] ? HostArrayFromArray(container)
                                                     : HostDictionaryFromDictionary(container, keptKeys);
  } @finally {
    LeaveContainer();
  }
}

static BOOL IsBooleanNumber(NSNumber *number) {
  return number == gKinds.yes || number == gKinds.no;
}

static REALobject VariantFromNumber(NSNumber *number) {
  REAL_ENTRY_TYPE(XHNewVariantInteger) newInteger = CORE_ENTRY(XHNewVariantInteger);
  REAL_ENTRY_TYPE(XHNewVariantDouble) newDouble = CORE_ENTRY(XHNewVariantDouble);
  REAL_ENTRY_TYPE(XHNewVariantBoolean) newBoolean = CORE_ENTRY(XHNewVariantBoolean);
  if (IsBooleanNumber(number)) return newBoolean ? newBoolean([number boolValue] ? 1 : 0) : NULL;
  const char *type = [number objCType];
  BOOL floating = type && (type[0] == 'f' || type[0] == 'd');
  BOOL wideUnsigned = type && type[0] == 'Q' && [number unsignedLongLongValue] > (unsigned long long)INT64_MAX;
  if (floating || wideUnsigned) return newDouble ? newDouble([number doubleValue]) : NULL;
  return newInteger ? newInteger([number longLongValue]) : NULL;
}

// A new host object of the geometry class in *object, and its instance data
// (null when the host made none).
static void *NewGeometryObject(const REALclassDefinition *record, REALobject *object) {
  *object = CoreNewInstance(record->name);
  return *object ? CoreInstanceData(*object, record) : NULL;
}

static REALobject GeometryObjectFromValue(NSValue *value) {
  const char *type = [value objCType];
  REALobject object = NULL;
  if (!strcmp(type, @encode(NSRange))) {
    NSRange range = [value rangeValue];
    NSRangeZRVData *data = NewGeometryObject(&NSRangeZRVClass, &object);
    if (data) *data = (NSRangeZRVData){(int64_t)range.location, (int64_t)range.length};
  } else if (!strcmp(type, @encode(NSPoint))) {
    NSPoint point = [value pointValue];
    NSPointZRVData *data = NewGeometryObject(&NSPointZRVClass, &object);
    if (data) *data = (NSPointZRVData){point.x, point.y};
  } else if (!strcmp(type, @encode(NSSize))) {
    NSSize size = [value sizeValue];
    NSSizeZRVData *data = NewGeometryObject(&NSSizeZRVClass, &object);
    if (data) *data = (NSSizeZRVData){size.width, size.height};
  } else if (!strcmp(type, @encode(NSRect))) {
    NSRect rect = [value rectValue];
    NSRectZRVData *data = NewGeometryObject(&NSRectZRVClass, &object);
    if (data) *data = (NSRectZRVData){rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
  } else {
    return CoreNewObjectHolder(value);
  }
  return object;
}

// The registered wrapper of a platform object, with one more reference.
static REALobject RegisteredWrapper(id object) {
  REALobject wrapper = (REALobject)CFDictionaryGetValue([NSException GetInstancesDictionaryZRV], object);
  CoreLockObject(wrapper);
  return wrapper;
}

static REALobject VariantFromObject(id object) {
  REAL_ENTRY_TYPE(XHNewVariantString) newString = CORE_ENTRY(XHNewVariantString);
  REAL_ENTRY_TYPE(XHNewVariantDate) newDate = CORE_ENTRY(XHNewVariantDate);
  LoadKinds();
  if (!object || object == gKinds.null) return NULL;
  if ([object isKindOfClass:gKinds.string]) {
    REALstring text = CoreHostString(object);
    REALobject variant = newString ? newString(text) : NULL;
    CoreUnlockString(text);
    return variant;
  }
  if ([object isKindOfClass:gKinds.number]) return VariantFromNumber(object);
  if ([object isKindOfClass:gKinds.date])
    return newDate ? newDate([object timeIntervalSince1970]) : NULL;
  if ([object isKindOfClass:gKinds.data]) return NewVariantHolding(MemoryBlockFromData(object));
  if ([object isKindOfClass:gKinds.array] || [object isKindOfClass:gKinds.dictionary])
    return NewVariantHolding(HostContainerFromContainer(object, nil));
  if ([object isKindOfClass:gKinds.wrapper]) {
    REALobject held = [(ZRVREALobjectWrapper *)object hostObject];
    CoreLockObject(held);
    return NewVariantHolding(held);
  }
  REALobject wrapper = RegisteredWrapper(object);
  if (wrapper) return NewVariantHolding(wrapper);
  if ([object isKindOfClass:gKinds.value]) return NewVariantHolding(GeometryObjectFromValue(object));
  return NewVariantHolding(CoreNewObjectHolder(object));
}

// ------------------------------------------------------ host -> platform

static NSData *DataFromMemoryBlock(REALobject block) {
  REAL_ENTRY_TYPE(memoryBlockGetPtr) blockPtr = CORE_ENTRY(memoryBlockGetPtr);
  REAL_ENTRY_TYPE(memoryBlockGetSize) blockSize = CORE_ENTRY(memoryBlockGetSize);
  void *bytes = blockPtr ? blockPtr((REALmemoryBlock)block) : NULL;
  int64_t size = blockSize ? blockSize((REALmemoryBlock)block) : 0;
  if (!bytes || size < 0) size = 0;
  return [NSData dataWithBytes:bytes length:(NSUInteger)size];
}

static NSDictionary *DictionaryFromHost(REALobject hostDictionary) {
  LoadKinds();
  REAL_ENTRY_TYPE(XHDictionaryCount) count = CORE_ENTRY(XHDictionaryCount);
  REAL_ENTRY_TYPE(XHDictionaryKey) keyAt = CORE_ENTRY(XHDictionaryKey);
  REAL_ENTRY_TYPE(XHDictionaryValue) valueOf = CORE_ENTRY(XHDictionaryValue);
  int64_t n = count ? count(hostDictionary) : 0;
  NSMutableDictionary *result = [NSMutableDictionary dictionaryWithCapacity:(NSUInteger)(n > 0 ? n : 0)];
  if (!keyAt || !valueOf) return result;
  for (int64_t i = 0; i < n; i++) {
    REALobject key = keyAt(hostDictionary, i);
    REALobject value = NULL;
    @try {
      value = valueOf(hostDictionary, key);
      id platformKey = ObjectFromVariant(key);
      id platformValue = ObjectFromVariant(value);
      [result setObject:(platformValue ? platformValue : gKinds.null) forKey:(platformKey ? platformKey : gKinds.null)];
    } @finally {
      CoreUnlockObject(key);
      CoreUnlockObject(value);
    }
  }
  return result;
}

static NSArray *ArrayFromHostArray(REALobject hostArray, int kind) {
  LoadKinds();
  REAL_ENTRY_TYPE(RuntimeUBound) ubound = CORE_ENTRY(RuntimeUBound);
  REAL_ENTRY_TYPE(XHArrayObjectGet) objectAt = CORE_ENTRY(XHArrayObjectGet);
  REAL_ENTRY_TYPE(XHArrayStringGet) stringAt = CORE_ENTRY(XHArrayStringGet);
  REAL_ENTRY_TYPE(PluginIntegerArrayGetProc) integerGetter = CORE_ENTRY(PluginIntegerArrayGetProc);
  if (kind != kREALArrayOfString && kind != kREALArrayOfInteger && kind != kREALArrayOfObject)
    @throw UnconvertibleException(
        [NSString stringWithFormat:@"Cannot convert an array of element kind %d to a platform object", kind]);
  IntegerArrayGetFn integerAt =
      (kind == kREALArrayOfInteger && integerGetter) ? integerGetter((REALarrayInteger)hostArray) : NULL;
  int64_t last = ubound ? ubound(hostArray) : -1;
  NSMutableArray *result = [NSMutableArray arrayWithCapacity:(NSUInteger)(last >= 0 ? last + 1 : 0)];
  for (int64_t i = 0; i <= last; i++) {
    if (kind == kREALArrayOfString) {
      REALstring text = stringAt ? stringAt((REALarrayString)hostArray, i) : NULL;
      [result addObject:CoreNSString(text)];
      CoreUnlockString(text);
    } else if (kind == kREALArrayOfInteger) {
      [result addObject:[NSNumber numberWithLongLong:(integerAt ? integerAt((REALarrayInteger)hostArray, i) : 0)]];
    } else {
      REALobject element = objectAt ? objectAt((REALarrayObject)hostArray, i) : NULL;
      @try {
        id value = ObjectFromVariant(element);
        [result addObject:(value ? value : gKinds.null)];
      } @finally {
        CoreUnlockObject(element);
      }
    }
  }
  return result;
}

static id ObjectFromHostObject(REALobject object) {
  REAL_ENTRY_TYPE(XHArrayElementKind) elementKind = CORE_ENTRY(XHArrayElementKind);
  if (!object) return nil;
  int kind = elementKind ? elementKind(object) : -1;
  const char *name = CoreClassNameOf(object);
  if (kind >= 0 || !strcmp(name, "Dictionary")) {
    EnterContainer(object);
    @try {
      return kind >= 0 ? (id)ArrayFromHostArray(object, kind) : (id)DictionaryFromHost(object);
    } @finally {
      LeaveContainer();
    }
  }
  if (!strcmp(name, "MemoryBlock")) return DataFromMemoryBlock(object);
  id value = nil;
  if (CoreFamilyObjectValue(object, &value)) return value;
  return [ZRVREALobjectWrapper wrap:object];
}

static id ObjectFromVariant(REALobject variant) {
  REAL_ENTRY_TYPE(XHVariantType) typeOf = CORE_ENTRY(XHVariantType);
  REAL_ENTRY_TYPE(XHVariantInteger) integerOf = CORE_ENTRY(XHVariantInteger);
  REAL_ENTRY_TYPE(XHVariantDouble) doubleOf = CORE_ENTRY(XHVariantDouble);
  REAL_ENTRY_TYPE(XHVariantBoolean) booleanOf = CORE_ENTRY(XHVariantBoolean);
  REAL_ENTRY_TYPE(XHVariantString) stringOf = CORE_ENTRY(XHVariantString);
  REAL_ENTRY_TYPE(XHVariantObject) objectOf = CORE_ENTRY(XHVariantObject);
  if (!variant) return nil;
  LoadKinds();
  // Object arrays may hold plain objects as well as Variants.
  if (strcmp(CoreClassNameOf(variant), "Variant")) return ObjectFromHostObject(variant);
  int32_t type = typeOf ? typeOf(variant) : kREALVariantNil;
  switch (type) {
    case kREALVariantNil:
      return nil;
    case kREALVariantInt32:
    case kREALVariantInt64:
      return [NSNumber numberWithLongLong:(integerOf ? integerOf(variant) : 0)];
    case kREALVariantDouble:
      return [NSNumber numberWithDouble:(doubleOf ? doubleOf(variant) : 0)];
    case kREALVariantBoolean:
      return [NSNumber numberWithBool:(booleanOf && booleanOf(variant))];
    case kREALVariantDate:
      return [NSDate dateWithTimeIntervalSince1970:(doubleOf ? doubleOf(variant) : 0)];
    case kREALVariantString: {
      REALstring text = stringOf ? stringOf(variant) : NULL;
      NSString *result = CoreNSString(text);
      CoreUnlockString(text);
      return result;
    }
    default:
      break;
  }
  if (type == kREALVariantObject || type >= kREALVariantArray) {
    REALobject object = objectOf ? objectOf(variant) : NULL;
    @try {
      return ObjectFromHostObject(object);
    } @finally {
      CoreUnlockObject(object);
    }
  }
  @throw UnconvertibleException(
      [NSString stringWithFormat:@"Cannot convert a Variant of type %d to a platform object", (int)type]);
}

static REALobject HostDictionaryOf(NSDictionary *dictionary, NSMutableDictionary *keptKeys) {
  if (!dictionary) return NULL;
  LoadKinds();
  if (![dictionary isKindOfClass:gKinds.dictionary])
    @throw UnconvertibleException(
        [NSString stringWithFormat:@"Cannot convert a %@ to a Dictionary", [dictionary class]]);
  return HostContainerFromContainer(dictionary, keptKeys);
}

// -------------------------------------------------------- the selectors

@implementation NSDictionary (QuorvelCore)

+ (REALobject)ZRV_NSDictionaryRB:(NSDictionary *)dictionary {
  return HostDictionaryOf(dictionary, nil);
}

// For a caller that converts dictionaries of the same keys again and again
// (the changes of key-value observing): the keys' Variants are kept in
// keptKeys, which the caller owns.
+ (REALobject)ZRV_NSDictionaryRB:(NSDictionary *)dictionary keptKeys:(NSMutableDictionary *)keptKeys {
  return HostDictionaryOf(dictionary, keptKeys);
}

+ (NSDictionary *)ZRV_NewNSDictionary:(REALobject)dictionary {
  return dictionary ? DictionaryFromHost(dictionary) : nil;
}

+ (REALvariant)ZRV_NewVariantFromNSObject:(id)object {
  return VariantFromObject(object);
}

+ (id)ZRV_GetVariantAsNSObject:(REALvariant)variant {
  return ObjectFromVariant(variant);
}

+ (void)ZRV_FillVariantArray:(REALobject)hostArray toArray:(NSArray *)array {
  REAL_ENTRY_TYPE(RuntimeUBound) ubound = CORE_ENTRY(RuntimeUBound);
  REAL_ENTRY_TYPE(PluginObjectArrayInsertProc) inserter = CORE_ENTRY(PluginObjectArrayInsertProc);
  ObjectArrayInsertFn insert = (hostArray && inserter) ? inserter((REALarrayObject)hostArray) : NULL;
  if (!insert || !ubound) return;
  int64_t next = ubound(hostArray) + 1;
  for (id element in array) {
    REALobject variant = VariantFromObject(element);
    insert((REALarrayObject)hostArray, next++, variant);
    CoreUnlockObject(variant);
  }
}

+ (NSArray *)ZRV_CreateVariantArray:(REALobject)hostArray ReturnNilOnZeroCount:(BOOL)nilOnZero {
  REAL_ENTRY_TYPE(XHArrayElementKind) elementKind = CORE_ENTRY(XHArrayElementKind);
  int kind = (hostArray && elementKind) ? elementKind(hostArray) : kREALArrayOfObject;
  NSArray *result = hostArray ? ArrayFromHostArray(hostArray, kind) : [NSArray array];
  return (nilOnZero && [result count] == 0) ? nil : result;
}

@end

// ------------------------------------------------------ family objects

BOOL CoreFamilyObjectValue(REALobject object, id *value) {
  *value = nil;
  if (CoreObjectIsA(object, "CFObjectZRV")) {
    *value = (id)((CFObjectZRVData *)CoreInstanceData(object, &CFObjectZRVClass))->object;
  } else if (CoreObjectIsA(object, "NSObjectZRV")) {
    *value = CoreHeldObject(object, &NSObjectZRVClass);
  } else if (CoreObjectIsA(object, "NSErrorZRV")) {
    *value = CoreHeldObject(object, &NSErrorZRVClass);
  } else if (CoreObjectIsA(object, "NSExceptionZRV")) {
    *value = CoreHeldObject(object, &NSExceptionZRVClass);
  } else if (CoreObjectIsA(object, "NSRangeZRV")) {
    NSRangeZRVData *data = CoreInstanceData(object, &NSRangeZRVClass);
    *value = [NSValue valueWithRange:NSMakeRange((NSUInteger)data->location, (NSUInteger)data->length)];
  } else if (CoreObjectIsA(object, "NSPointZRV")) {
    NSPointZRVData *data = CoreInstanceData(object, &NSPointZRVClass);
    *value = [NSValue valueWithPoint:NSMakePoint(data->x, data->y)];
  } else if (CoreObjectIsA(object, "NSSizeZRV")) {
    NSSizeZRVData *data = CoreInstanceData(object, &NSSizeZRVClass);
    *value = [NSValue valueWithSize:NSMakeSize(data->width, data->height)];
  } else if (CoreObjectIsA(object, "NSRectZRV")) {
    NSRectZRVData *data = CoreInstanceData(object, &NSRectZRVClass);
    *value = [NSValue valueWithRect:NSMakeRect(data->x, data->y, data->width, data->height)];
  } else {
    return NO;
  }
  return YES;
}
