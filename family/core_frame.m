#import "core_frame.h"
#import "quorvel_core.h"
#import "quorvel_strings.h"

#include <CoreFoundation/CoreFoundation.h>

#include <string.h>

static REALResolver gCoreResolver;
static uint32_t gRecordVersion = 9;

// One cache slot per entry point; emptied when the resolver is set.
static struct {
#define CORE_ENTRY_SLOT(name, result, params) void *name;
  REAL_HOST_ENTRY_POINTS(CORE_ENTRY_SLOT)
#undef CORE_ENTRY_SLOT
} gEntries;

void CoreSetResolver(REALResolver resolver) {
  gCoreResolver = resolver;
  memset(&gEntries, 0, sizeof gEntries);
}

static void *CoreResolve(void **slot, const char *name) {
  if (!*slot && gCoreResolver) *slot = gCoreResolver(name);
  return *slot;
}

#define CORE_DEFINE_ENTRY(name, result, params)                   \
  REAL_ENTRY_TYPE(name) CoreEntry_##name(void) {                  \
    return (REAL_ENTRY_TYPE(name))CoreResolve(&gEntries.name, #name); \
  }
REAL_HOST_ENTRY_POINTS(CORE_DEFINE_ENTRY)
#undef CORE_DEFINE_ENTRY

void CoreSetRecordVersion(uint32_t version) { gRecordVersion = version; }

void CoreRegisterClass(REALclassDefinition *record) {
  REAL_ENTRY_TYPE(PluginRegisterClass) registerClass = CORE_ENTRY(PluginRegisterClass);
  record->version = gRecordVersion;
  record->dataSize = (record->dataSize + 15) & ~(size_t)15;
  if (registerClass) registerClass(record);
}

REALobject CoreNewInstance(const char *className) {
  REAL_ENTRY_TYPE(PluginNewInstance) newInstance = CORE_ENTRY(PluginNewInstance);
  return newInstance ? newInstance(className) : NULL;
}

void CoreLockObject(REALobject object) {
  REAL_ENTRY_TYPE(REALLockObject) lock = CORE_ENTRY(REALLockObject);
  if (object && lock) lock(object);
}

void CoreUnlockObject(REALobject object) {
  REAL_ENTRY_TYPE(REALUnlockObject) unlock = CORE_ENTRY(REALUnlockObject);
  if (object && unlock) unlock(object);
}

void CoreUnlockString(REALstring string) {
  REAL_ENTRY_TYPE(REALUnlockString) unlock = CORE_ENTRY(REALUnlockString);
  if (string && unlock) unlock(string);
}

int CoreObjectIsA(REALobject object, const char *className) {
  REAL_ENTRY_TYPE(pluginObjectType) objectType = CORE_ENTRY(pluginObjectType);
  REAL_ENTRY_TYPE(RuntimeObjectIsa) isa = CORE_ENTRY(RuntimeObjectIsa);
  if (!object || !objectType || !isa) return 0;
  REALclassRef cls = objectType(className);
  return cls && isa(object, cls);
}

const char *CoreClassNameOf(REALobject object) {
  REAL_ENTRY_TYPE(XHObjectClassName) className = CORE_ENTRY(XHObjectClassName);
  const char *name = (object && className) ? className(object) : NULL;
  return name ? name : "";
}

void *CoreInstanceData(REALobject object, const REALclassDefinition *record) {
  return object ? (char *)object + record->dataOffset : NULL;
}

REALstring CoreHostString(NSString *text) {
  return QuorvelHostStringOfPlatform((CFStringRef)text, CORE_ENTRY(REALBuildStringWithEncoding));
}

// The platform string of the host's UTF-8 form, for a host that offers no
// platform string; null when it gives none. Tessik reads such a host's raw
// bytes by their encoding instead and names unlisted encodings in its debug
// log; the core part keeps no debug log and leaves the reading to the host.
static CFStringRef PlatformStringOfHostUTF8(REALstring text) {
  REAL_ENTRY_TYPE(PluginGetStringData) getData = CORE_ENTRY(PluginGetStringData);
  REAL_ENTRY_TYPE(PluginDisposeStringData) dispose = CORE_ENTRY(PluginDisposeStringData);
  REALstringData data = {0};
  if (!getData || !getData(text, kREALEncodingUTF8, &data)) return NULL;
  CFStringRef result = (data.data && data.length > 0)
                           ? QuorvelPlatformStringOfBytes(data.data, data.length, kREALEncodingUTF8)
                           : NULL;
  if (dispose) dispose(&data);
  return result;
}

NSString *CoreNSString(REALstring text) {
  if (!text) return @"";
  CFStringRef platformString = QuorvelHostPlatformString(text, CORE_ENTRY(REALGetStringCFString));
  if (!platformString) platformString = PlatformStringOfHostUTF8(text);
  return platformString ? [(NSString *)platformString autorelease] : @"";
}

void CoreSetExceptionMessage(REALobject exception, NSString *message) {
  REAL_ENTRY_TYPE(REALSetPropValueString) setString = CORE_ENTRY(REALSetPropValueString);
  REALstring text = CoreHostString(message);
  if (setString) setString(exception, "Message", text);
  CoreUnlockString(text);
}

void CoreRaiseException(const char *className, const char *message) {
  REAL_ENTRY_TYPE(RuntimeRaiseException) raise = CORE_ENTRY(RuntimeRaiseException);
  REALobject exception = CoreNewInstance(className);
  if (!exception) exception = CoreNewInstance("RuntimeException");
  if (!exception) return;
  CoreSetExceptionMessage(exception, [NSString stringWithUTF8String:message]);
  if (raise) raise(exception);
  CoreUnlockObject(exception);
}

void CoreRaisePlatformException(NSException *exception) {
  REAL_ENTRY_TYPE(RuntimeRaiseException) raise = CORE_ENTRY(RuntimeRaiseException);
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
