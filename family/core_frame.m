#import "core_frame.h"
#import "quorvel_core.h"

#include <CoreFoundation/CoreFoundation.h>

#include <string.h>

static REALResolver gCoreResolver;
static uint32_t gRecordVersion = 9;

static const char *const kEntryNames[kEntryCount] = {
  [kEntryRegisterClass] = "PluginRegisterClass",
  [kEntryGetVersion] = "REALGetRBVersion",
  [kEntryRegisterVersion] = "RegisterPluginVersion",
  [kEntryNewInstance] = "PluginNewInstance",
  [kEntryLockObject] = "REALLockObject",
  [kEntryUnlockObject] = "REALUnlockObject",
  [kEntryUnlockString] = "REALUnlockString",
  [kEntryObjectType] = "pluginObjectType",
  [kEntryObjectIsa] = "RuntimeObjectIsa",
  [kEntryRaiseException] = "RuntimeRaiseException",
  [kEntrySetPropString] = "REALSetPropValueString",
  [kEntryBuildString] = "REALBuildStringWithEncoding",
  [kEntryGetStringData] = "PluginGetStringData",
  [kEntryDisposeStringData] = "PluginDisposeStringData",
  [kEntryLoadObjectMethod] = "REALLoadObjectMethod",
  [kEntryMemoryBlockPtr] = "memoryBlockGetPtr",
  [kEntryMemoryBlockSize] = "memoryBlockGetSize",
  [kEntryArrayCreate] = "RuntimeArrayCreateSingleDimBoundedArray",
  [kEntryArrayUBound] = "RuntimeUBound",
  [kEntryObjectArrayInsert] = "PluginObjectArrayInsertProc",
  [kEntryIntegerArrayGet] = "PluginIntegerArrayGetProc",
  [kEntryNewDictionary] = "XHNewDictionary",
  [kEntryDictionaryCount] = "XHDictionaryCount",
  [kEntryDictionaryKey] = "XHDictionaryKey",
  [kEntryDictionaryValue] = "XHDictionaryValue",
  [kEntryDictionarySetValue] = "XHDictionarySetValue",
  [kEntryNewVariantString] = "XHNewVariantString",
  [kEntryNewVariantInteger] = "XHNewVariantInteger",
  [kEntryNewVariantDouble] = "XHNewVariantDouble",
  [kEntryNewVariantBoolean] = "XHNewVariantBoolean",
  [kEntryNewVariantDate] = "XHNewVariantDate",
  [kEntryNewVariantObject] = "XHNewVariantObject",
  [kEntryVariantType] = "XHVariantType",
  [kEntryVariantInteger] = "XHVariantInteger",
  [kEntryVariantDouble] = "XHVariantDouble",
  [kEntryVariantBoolean] = "XHVariantBoolean",
  [kEntryVariantString] = "XHVariantString",
  [kEntryVariantObject] = "XHVariantObject",
  [kEntryObjectClassName] = "XHObjectClassName",
  [kEntryArrayObjectGet] = "XHArrayObjectGet",
  [kEntryArrayStringGet] = "XHArrayStringGet",
  [kEntryArrayElementKind] = "XHArrayElementKind",
};

static void *gEntries[kEntryCount];

void CoreSetResolver(REALResolver resolver) {
  gCoreResolver = resolver;
  memset(gEntries, 0, sizeof gEntries);
}

void *CoreEntryPoint(CoreEntry entry) {
  if (entry >= kEntryCount) return NULL;
  if (!gEntries[entry] && gCoreResolver) gEntries[entry] = gCoreResolver(kEntryNames[entry]);
  return gEntries[entry];
}

void CoreSetRecordVersion(uint32_t version) { gRecordVersion = version; }

void CoreRegisterClass(REALclassDefinition *record) {
  void (*registerClass)(REALclassDefinition *) = CoreEntryPoint(kEntryRegisterClass);
  record->version = gRecordVersion;
  record->dataSize = (record->dataSize + 15) & ~(size_t)15;
  if (registerClass) registerClass(record);
}

REALobject CoreNewInstance(const char *className) {
  REALobject (*newInstance)(const char *) = CoreEntryPoint(kEntryNewInstance);
  return newInstance ? newInstance(className) : NULL;
}

void CoreLockObject(REALobject object) {
  void (*lock)(REALobject) = CoreEntryPoint(kEntryLockObject);
  if (object && lock) lock(object);
}

void CoreUnlockObject(REALobject object) {
  void (*unlock)(REALobject) = CoreEntryPoint(kEntryUnlockObject);
  if (object && unlock) unlock(object);
}

void CoreUnlockString(REALstring string) {
  void (*unlock)(REALstring) = CoreEntryPoint(kEntryUnlockString);
  if (string && unlock) unlock(string);
}

int CoreObjectIsA(REALobject object, const char *className) {
  REALclassRef (*objectType)(const char *) = CoreEntryPoint(kEntryObjectType);
  int (*isa)(REALobject, REALclassRef) = CoreEntryPoint(kEntryObjectIsa);
  if (!object || !objectType || !isa) return 0;
  REALclassRef cls = objectType(className);
  return cls && isa(object, cls);
}

const char *CoreClassNameOf(REALobject object) {
  const char *(*className)(REALobject) = CoreEntryPoint(kEntryObjectClassName);
  const char *name = (object && className) ? className(object) : NULL;
  return name ? name : "";
}

void *CoreInstanceData(REALobject object, const REALclassDefinition *record) {
  return object ? (char *)object + record->dataOffset : NULL;
}

REALstring CoreHostString(NSString *text) {
  REALstring (*build)(const void *, int64_t, uint32_t) = CoreEntryPoint(kEntryBuildString);
  // All of the text, U+0000 included.
  NSData *utf8 = [text dataUsingEncoding:NSUTF8StringEncoding];
  return ([utf8 length] && build) ? build([utf8 bytes], (int64_t)[utf8 length], kREALEncodingUTF8) : NULL;
}

NSString *CoreNSString(REALstring text) {
  int (*getData)(REALstring, uint32_t, REALstringData *) = CoreEntryPoint(kEntryGetStringData);
  void (*dispose)(REALstringData *) = CoreEntryPoint(kEntryDisposeStringData);
  REALstringData data = {0};
  if (!text || !getData || !getData(text, kREALEncodingUTF8, &data)) return @"";
  NSString *result = nil;
  if (data.data && data.length > 0)
    result = [[[NSString alloc] initWithBytes:data.data length:(NSUInteger)data.length
                                     encoding:NSUTF8StringEncoding] autorelease];
  if (dispose) dispose(&data);
  return result ? result : @"";
}

void CoreSetExceptionMessage(REALobject exception, NSString *message) {
  void (*setString)(REALobject, const char *, REALstring) = CoreEntryPoint(kEntrySetPropString);
  REALstring text = CoreHostString(message);
  if (setString) setString(exception, "Message", text);
  CoreUnlockString(text);
}

void CoreRaiseException(const char *className, const char *message) {
  void (*raise)(REALobject) = CoreEntryPoint(kEntryRaiseException);
  REALobject exception = CoreNewInstance(className);
  if (!exception) exception = CoreNewInstance("RuntimeException");
  if (!exception) return;
  CoreSetExceptionMessage(exception, [NSString stringWithUTF8String:message]);
  if (raise) raise(exception);
  CoreUnlockObject(exception);
}

void CoreRaisePlatformException(NSException *exception) {
  void (*raise)(REALobject) = CoreEntryPoint(kEntryRaiseException);
  REALobject hostException = [NSException NewNSExceptionZRV:exception];
  if (hostException && raise) raise(hostException);
  CoreUnlockObject(hostException);
}

REALstring CoreGuardedString(id receiver, SEL selector) {
  @try {
    return CoreHostString([receiver performSelector:selector]);
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return NULL;
}

REALobject CoreGuardedDictionary(id receiver, SEL selector) {
  @try {
    return [NSDictionary ZRV_NSDictionaryRB:[receiver performSelector:selector]];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return NULL;
}

id CoreHeldObject(REALobject object, const REALclassDefinition *record) {
  NSObjectHolderData *data = CoreInstanceData(object, record);
  return data ? (id)data->object : nil;
}

void CoreSetHeldObject(REALobject object, const REALclassDefinition *record, id value) {
  NSObjectHolderData *data = CoreInstanceData(object, record);
  if (!data) return;
  id old = (id)data->object;
  data->object = [value retain];
  [old release];
}

void CoreReleaseHeldObject(REALobject object, const REALclassDefinition *record) {
  NSObjectHolderData *data = CoreInstanceData(object, record);
  if (!data || !data->object) return;
  CFMutableDictionaryRef instances = [NSException GetInstancesDictionaryZRV];
  if (CFDictionaryGetValue(instances, data->object) == object)
    CFDictionaryRemoveValue(instances, data->object);
  @try {
    [(id)data->object release];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  data->object = NULL;
}
