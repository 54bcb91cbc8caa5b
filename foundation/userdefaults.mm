// NSUserDefaultsZRV: the platform's user defaults, read and written by key.
#include "convert/arrays.h"
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "frame/core_part.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

#if !defined(__APPLE__)
// Supplied by the platform layer where the platform lacks them.
#import "TessikPlatform/NSUserDefaults+Tessik.h"
#endif

STANDARD_LIFECYCLE(NSUserDefaults)

static NSUserDefaults *DefaultsOf(REALobject object) {
  return (NSUserDefaults *)WrappedObject(object);
}

static NSData *DataOf(REALmemoryBlock block) {
  rbData bytes(block);
  return bytes.length ? [NSData dataWithBytes:bytes.data length:(NSUInteger)bytes.length] : nil;
}



// ---------------------------------------------------------------- constructors

static void Constructor(REALobject self) {
  if (!ConstructorCheckZRV(self)) return;
  guardedVoid([&] {
    CocoaInit();
    ReplaceInstanceObject(self, [[NSUserDefaults alloc] init], true);
  });
}

static void ConstructorUser(REALobject self, REALstring username) {
  if (!ConstructorCheckZRV(self)) return;
  guardedVoid([&] {
    CocoaInit();
    ReplaceInstanceObject(self, [[NSUserDefaults alloc] initWithUser:NSStringOrNil(username)], true);
  });
}

// ---------------------------------------------------------------- domains and suites

static bool synchronize(REALobject self) {
  return guarded<bool>(false, [&] { return (bool)[DefaultsOf(self) synchronize]; });
}

static void removeObjectForKey(REALobject self, REALstring key) {
  guardedVoid([&] { [DefaultsOf(self) removeObjectForKey:NSStringOrNil(key)]; });
}

static void removeVolatileDomainForName(REALobject self, REALstring name) {
  guardedVoid([&] { [DefaultsOf(self) removeVolatileDomainForName:NSStringOrNil(name)]; });
}

static void removePersistentDomainForName(REALobject self, REALstring name) {
  guardedVoid([&] { [DefaultsOf(self) removePersistentDomainForName:NSStringOrNil(name)]; });
}

static void addSuiteNamed(REALobject self, REALstring name) {
  guardedVoid([&] { [DefaultsOf(self) addSuiteNamed:NSStringOrNil(name)]; });
}

static void removeSuiteNamed(REALobject self, REALstring name) {
  guardedVoid([&] { [DefaultsOf(self) removeSuiteNamed:NSStringOrNil(name)]; });
}

// ---------------------------------------------------------------- values by key

static int64_t integerForKey(REALobject self, REALstring key) {
  return guarded<int64_t>(0, [&] { return (int64_t)[DefaultsOf(self) integerForKey:NSStringOrNil(key)]; });
}

static void setIntegerForKey(REALobject self, REALstring key, int64_t value) {
  guardedVoid([&] { [DefaultsOf(self) setInteger:(NSInteger)value forKey:NSStringOrNil(key)]; });
}

static float floatForKey(REALobject self, REALstring key) {
  return guarded<float>(0.0f, [&] { return [DefaultsOf(self) floatForKey:NSStringOrNil(key)]; });
}

static void setFloatForKey(REALobject self, REALstring key, float value) {
  guardedVoid([&] { [DefaultsOf(self) setFloat:value forKey:NSStringOrNil(key)]; });
}

static double doubleForKey(REALobject self, REALstring key) {
  return guarded<double>(0.0, [&] {
    NSUserDefaults *defaults = DefaultsOf(self);
    if ([defaults respondsToSelector:@selector(doubleForKey:)]) return [defaults doubleForKey:NSStringOrNil(key)];
    return (double)[defaults floatForKey:NSStringOrNil(key)];
  });
}

static void setDoubleForKey(REALobject self, REALstring key, double value) {
  guardedVoid([&] {
    NSUserDefaults *defaults = DefaultsOf(self);
    if ([defaults respondsToSelector:@selector(setDouble:forKey:)])
      [defaults setDouble:value forKey:NSStringOrNil(key)];
    else
      [defaults setFloat:(float)value forKey:NSStringOrNil(key)];
  });
}

static bool boolForKey(REALobject self, REALstring key) {
  return guarded<bool>(false, [&] { return (bool)[DefaultsOf(self) boolForKey:NSStringOrNil(key)]; });
}

static void setBoolForKey(REALobject self, REALstring key, uint8_t value) {
  guardedVoid([&] { [DefaultsOf(self) setBool:(value ? YES : NO) forKey:NSStringOrNil(key)]; });
}

static REALstring stringForKey(REALobject self, REALstring key) {
  return guarded<REALstring>(nullptr, [&] { return HostText([DefaultsOf(self) stringForKey:NSStringOrNil(key)]); });
}

static void setStringForKey(REALobject self, REALstring key, REALstring value) {
  guardedVoid([&] { [DefaultsOf(self) setObject:NSStringOrNil(value) forKey:NSStringOrNil(key)]; });
}

static REALmemoryBlock dataForKey(REALobject self, REALstring key) {
  return guarded<REALmemoryBlock>(nullptr, [&]() -> REALmemoryBlock {
    NSData *data = [DefaultsOf(self) dataForKey:NSStringOrNil(key)];
    return data ? REALBuildMemoryblock([data bytes], (int64_t)[data length]) : nullptr;
  });
}

static void setDataForKey(REALobject self, REALstring key, REALmemoryBlock value) {
  guardedVoid([&] { [DefaultsOf(self) setObject:DataOf(value) forKey:NSStringOrNil(key)]; });
}

static REALvariant objectForKey(REALobject self, REALstring key) {
  return guarded<REALvariant>(nullptr, [&] {
    return [NSDictionary ZRV_NewVariantFromNSObject:[DefaultsOf(self) objectForKey:NSStringOrNil(key)]];
  });
}

static void setObjectForKey(REALobject self, REALstring key, REALvariant value) {
  guardedVoid([&] {
    [DefaultsOf(self) setObject:[NSDictionary ZRV_GetVariantAsNSObject:value] forKey:NSStringOrNil(key)];
  });
}

static REALfolderItem fileForKey(REALobject self, REALstring key) {
  return guarded<REALfolderItem>(nullptr, [&] { return NSURLRBFile([DefaultsOf(self) URLForKey:NSStringOrNil(key)]); });
}

static void setFileForKey(REALobject self, REALstring key, REALfolderItem value) {
  guardedVoid([&] {
    NSURL *url = value ? [(NSURL *)CreateCFURLfromFolderItem(value) autorelease] : nil;
    [DefaultsOf(self) setURL:url forKey:NSStringOrNil(key)];
  });
}

static REALstring URLForKey(REALobject self, REALstring key) {
  return guarded<REALstring>(nullptr, [&] {
    return HostText([[DefaultsOf(self) URLForKey:NSStringOrNil(key)] absoluteString]);
  });
}

static void setURLForKey(REALobject self, REALstring key, REALstring value) {
  guardedVoid([&] { [DefaultsOf(self) setURL:NewNSURL(value) forKey:NSStringOrNil(key)]; });
}

static REALobject stringArrayForKey(REALobject self, REALstring key) {
  return GuardedFilledArray(kREALArrayOfString, [&](REALobject array) {
    FillStringArray((REALarrayString)array, [DefaultsOf(self) stringArrayForKey:NSStringOrNil(key)]);
  });
}

static void setStringArrayForKey(REALobject self, REALstring key, REALarrayString values) {
  guardedVoid([&] { [DefaultsOf(self) setObject:CreateNSStringArray(values) forKey:NSStringOrNil(key)]; });
}

static REALobject dictionaryForKey(REALobject self, REALstring key) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[DefaultsOf(self) dictionaryForKey:NSStringOrNil(key)]];
  });
}

static void setDictionaryForKey(REALobject self, REALstring key, REALobject value) {
  guardedVoid([&] {
    [DefaultsOf(self) setObject:[NSDictionary ZRV_NewNSDictionary:value] forKey:NSStringOrNil(key)];
  });
}

static REALobject arrayForKey(REALobject self, REALstring key) {
  return GuardedFilledArray(kREALArrayOfObject, [&](REALobject array) {
    [NSDictionary ZRV_FillVariantArray:array
                               toArray:[DefaultsOf(self) arrayForKey:NSStringOrNil(key)]];
  });
}

static void setArrayForKey(REALobject self, REALstring key, REALarrayObject values) {
  guardedVoid([&] {
    NSArray *array = [NSDictionary ZRV_CreateVariantArray:(REALobject)values ReturnNilOnZeroCount:NO];
    [DefaultsOf(self) setObject:array forKey:NSStringOrNil(key)];
  });
}

// ---------------------------------------------------------------- registration, forced values, domains

static void registerDefaults(REALobject self, REALobject dictionary) {
  guardedVoid([&] { [DefaultsOf(self) registerDefaults:[NSDictionary ZRV_NewNSDictionary:dictionary]]; });
}

static REALobject dictionaryRepresentation(REALobject self) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[DefaultsOf(self) dictionaryRepresentation]];
  });
}

static bool objectIsForcedForKey(REALobject self, REALstring key) {
  return guarded<bool>(false, [&] { return (bool)[DefaultsOf(self) objectIsForcedForKey:NSStringOrNil(key)]; });
}

static bool objectIsForcedForKey2(REALobject self, REALstring key, REALstring domain) {
  return guarded<bool>(false, [&] {
    return (bool)[DefaultsOf(self) objectIsForcedForKey:NSStringOrNil(key) inDomain:NSStringOrNil(domain)];
  });
}

static void setPersistentDomain(REALobject self, REALobject domain, REALstring name) {
  guardedVoid([&] {
    [DefaultsOf(self) setPersistentDomain:[NSDictionary ZRV_NewNSDictionary:domain] forName:NSStringOrNil(name)];
  });
}

static void setVolatileDomain(REALobject self, REALobject domain, REALstring name) {
  guardedVoid([&] {
    [DefaultsOf(self) setVolatileDomain:[NSDictionary ZRV_NewNSDictionary:domain] forName:NSStringOrNil(name)];
  });
}

static REALobject persistentDomainNames(REALobject self) {
  return GuardedFilledArray(kREALArrayOfString, [&](REALobject array) {
    FillStringArray((REALarrayString)array, [DefaultsOf(self) persistentDomainNames]);
  });
}

static REALobject persistentDomainForName(REALobject self, REALstring name) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[DefaultsOf(self) persistentDomainForName:NSStringOrNil(name)]];
  });
}

static REALobject volatileDomainNames(REALobject self) {
  return GuardedFilledArray(kREALArrayOfString, [&](REALobject array) {
    FillStringArray((REALarrayString)array, [DefaultsOf(self) volatileDomainNames]);
  });
}

static REALobject volatileDomainForName(REALobject self, REALstring name) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[DefaultsOf(self) volatileDomainForName:NSStringOrNil(name)]];
  });
}

// ---------------------------------------------------------------- shared methods

static REALstring getNSGlobalDomain(void) { return HostText(NSGlobalDomain); }
static REALstring getNSArgumentDomain(void) { return HostText(NSArgumentDomain); }
static REALstring getNSRegistrationDomain(void) { return HostText(NSRegistrationDomain); }
static REALstring getNSUserDefaultsDidChangeNotification(void) {
  return HostText(NSUserDefaultsDidChangeNotification);
}

static void resetStandardUserDefaults(void) {
  guardedVoid([] {
    CocoaInit();
    [NSUserDefaults resetStandardUserDefaults];
  });
}

static REALobject standardUserDefaults(void) {
  return guarded<REALobject>(nullptr, [] {
    CocoaInit();
    return NewWrapperOfClassZRV("NSUserDefaultsZRV", [NSUserDefaults standardUserDefaults]);
  });
}

static REALmethodDefinition NSUserDefaultsMethods[] = {
    RB_METHOD(Constructor, "Constructor"),
    RB_METHOD(ConstructorUser, "Constructor(username as string)"),
    RB_METHOD(synchronize, "synchronize as boolean"),
    RB_METHOD(removeObjectForKey, "removeObjectForKey(defaultName as string)"),
    RB_METHOD(removeVolatileDomainForName, "removeVolatileDomainForName(domainName as string)"),
    RB_METHOD(removePersistentDomainForName, "removePersistentDomainForName(domainName as string)"),
    RB_METHOD(addSuiteNamed, "addSuiteNamed(suiteName as string)"),
    RB_METHOD(removeSuiteNamed, "removeSuiteNamed(suiteName as string)"),
    RB_ASSIGNABLE(integerForKey, setIntegerForKey, "integerForKey(key as string) as integer"),
    RB_ASSIGNABLE(floatForKey, setFloatForKey, "floatForKey(key as string) as single"),
    RB_ASSIGNABLE(doubleForKey, setDoubleForKey, "doubleForKey(key as string) as double"),
    RB_ASSIGNABLE(boolForKey, setBoolForKey, "boolForKey(key as string) as boolean"),
    RB_ASSIGNABLE(stringForKey, setStringForKey, "stringForKey(key as string) as string"),
    RB_ASSIGNABLE(dataForKey, setDataForKey, "dataForKey(key as string) as memoryblock"),
    RB_ASSIGNABLE(objectForKey, setObjectForKey, "variantForKey(key as string) as variant"),
    RB_ASSIGNABLE(fileForKey, setFileForKey, "fileForKey(key as string) as folderitem"),
    RB_ASSIGNABLE(URLForKey, setURLForKey, "URLForKey(key as string) as string"),
    RB_METHOD(stringArrayForKey, "stringArrayForKey(key as string) as string()"),
    RB_ASSIGNABLE(dictionaryForKey, setDictionaryForKey, "dictionaryForKey(key as string) as dictionary"),
    RB_METHOD(arrayForKey, "arrayForKey(key as string) as variant()"),
    RB_METHOD(setIntegerForKey, "setIntegerValue(key as string, value as integer)"),
    RB_METHOD(setFloatForKey, "setFloatValue(key as string, value as single)"),
    RB_METHOD(setDoubleForKey, "setDoubleValue(key as string, value as double)"),
    RB_METHOD(setBoolForKey, "setBoolValue(key as string, value as boolean)"),
    RB_METHOD(setStringForKey, "setStringValue(key as string, value as string)"),
    RB_METHOD(setDataForKey, "setDataValue(key as string, value as memoryblock)"),
    RB_METHOD(setObjectForKey, "setVariantValue(key as string, value as variant)"),
    RB_METHOD(setFileForKey, "setFileValue(key as string, value as folderitem)"),
    RB_METHOD(setURLForKey, "setURLValue(key as string, value as string)"),
    RB_METHOD(setStringArrayForKey, "setStringArrayValue(key as string, values() as string)"),
    RB_METHOD(setDictionaryForKey, "setDictionaryValue(key as string, value as dictionary)"),
    RB_METHOD(setArrayForKey, "setArrayValue(key as string, values() as variant)"),
    RB_METHOD(registerDefaults, "registerDefaults(dic as dictionary)"),
    RB_METHOD(dictionaryRepresentation, "dictionaryRepresentation as dictionary"),
    RB_METHOD(objectIsForcedForKey, "objectIsForcedForKey(key as string) as boolean"),
    RB_METHOD(objectIsForcedForKey2, "objectIsForcedForKey(key as string, domain as string) as boolean"),
    RB_METHOD(setPersistentDomain, "setPersistentDomain(domain as dictionary, domainName as string)"),
    RB_METHOD(setVolatileDomain, "setVolatileDomain(domain as dictionary, domainName as string)"),
    RB_METHOD(persistentDomainNames, "persistentDomainNames as string()"),
    RB_METHOD(persistentDomainForName, "persistentDomainForName(domainName as string) as dictionary"),
    RB_METHOD(volatileDomainNames, "volatileDomainNames as string()"),
    RB_METHOD(volatileDomainForName, "volatileDomainForName(domainName as string) as dictionary"),
};

static REALmethodDefinition NSUserDefaultsSharedMethods[] = {
    RB_METHOD(getNSGlobalDomain, "NSGlobalDomain as string"),
    RB_METHOD(getNSArgumentDomain, "NSArgumentDomain as string"),
    RB_METHOD(getNSRegistrationDomain, "NSRegistrationDomain as string"),
    RB_METHOD(getNSUserDefaultsDidChangeNotification, "NSUserDefaultsDidChangeNotification as string"),
    RB_METHOD(resetStandardUserDefaults, "resetStandardUserDefaults"),
    RB_METHOD(standardUserDefaults, "standardUserDefaults as NSUserDefaultsZRV"),
};

REALclassDefinition NSUserDefaultsZRVClass =
    RB_CLASS("NSUserDefaultsZRV", nullptr, 8, 0x4, NSUserDefaultsConstructor, NSUserDefaultsDestructor,
             RB_NONE, RB_TABLE(NSUserDefaultsMethods), RB_NONE, RB_NONE, RB_NONE,
             RB_TABLE(NSUserDefaultsSharedMethods));
