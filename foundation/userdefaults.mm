// NSUserDefaultsZRV: the platform's user defaults, read and written by key.
#include "frame/adapters.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSUserDefaults+Tessik.h"

STANDARD_LIFECYCLE(NSUserDefaults)

// ---------------------------------------------------------------- constructors

static NSUserDefaults *NewDefaults(void) { return [[NSUserDefaults alloc] init]; }

static NSUserDefaults *NewDefaultsOfUser(NSString *username) {
  return [[NSUserDefaults alloc] initWithUser:username];
}

// ---------------------------------------------------------------- domains and suites

static BOOL synchronize(NSUserDefaults *defaults) { return [defaults synchronize]; }

static void removeObjectForKey(NSUserDefaults *defaults, KeyText key) {
  [defaults removeObjectForKey:key.text];
}

static void removeVolatileDomainForName(NSUserDefaults *defaults, KeyText name) {
  [defaults removeVolatileDomainForName:name.text];
}

static void removePersistentDomainForName(NSUserDefaults *defaults, KeyText name) {
  [defaults removePersistentDomainForName:name.text];
}

static void addSuiteNamed(NSUserDefaults *defaults, KeyText name) { [defaults addSuiteNamed:name.text]; }

static void removeSuiteNamed(NSUserDefaults *defaults, KeyText name) { [defaults removeSuiteNamed:name.text]; }

// ---------------------------------------------------------------- values by key

// The setters of strings, data, Variants and dictionaries: nil removes the key.
template <class T>
static void setObjectForKey(NSUserDefaults *defaults, KeyText key, T value) {
  [defaults setObject:value forKey:key.text];
}

static NSInteger integerForKey(NSUserDefaults *defaults, KeyText key) { return [defaults integerForKey:key.text]; }

static void setIntegerForKey(NSUserDefaults *defaults, KeyText key, NSInteger value) {
  [defaults setInteger:value forKey:key.text];
}

static float floatForKey(NSUserDefaults *defaults, KeyText key) { return [defaults floatForKey:key.text]; }

static void setFloatForKey(NSUserDefaults *defaults, KeyText key, float value) {
  [defaults setFloat:value forKey:key.text];
}

// Doubles fall back to singles where the platform lacks them.
static double doubleForKey(NSUserDefaults *defaults, KeyText key) {
  if ([defaults respondsToSelector:@selector(doubleForKey:)]) return [defaults doubleForKey:key.text];
  return (double)[defaults floatForKey:key.text];
}

static void setDoubleForKey(NSUserDefaults *defaults, KeyText key, double value) {
  if ([defaults respondsToSelector:@selector(setDouble:forKey:)])
    [defaults setDouble:value forKey:key.text];
  else
    [defaults setFloat:(float)value forKey:key.text];
}

static BOOL boolForKey(NSUserDefaults *defaults, KeyText key) { return [defaults boolForKey:key.text]; }

static void setBoolForKey(NSUserDefaults *defaults, KeyText key, bool value) {
  [defaults setBool:value forKey:key.text];
}

static NSString *stringForKey(NSUserDefaults *defaults, KeyText key) { return [defaults stringForKey:key.text]; }

static NSData *dataForKey(NSUserDefaults *defaults, KeyText key) { return [defaults dataForKey:key.text]; }

static id objectForKey(NSUserDefaults *defaults, KeyText key) { return [defaults objectForKey:key.text]; }

static NSURL *fileForKey(NSUserDefaults *defaults, KeyText key) { return [defaults URLForKey:key.text]; }

static void setFileForKey(NSUserDefaults *defaults, KeyText key, NSURL *value) {
  [defaults setURL:value forKey:key.text];
}

static NSString *URLForKey(NSUserDefaults *defaults, KeyText key) {
  return [[defaults URLForKey:key.text] absoluteString];
}

static void setURLForKey(NSUserDefaults *defaults, KeyText key, NSString *value) {
  [defaults setURL:URLOfText(value) forKey:key.text];
}

static StringList stringArrayForKey(NSUserDefaults *defaults, KeyText key) {
  return {[defaults stringArrayForKey:key.text]};
}

static void setStringArrayForKey(NSUserDefaults *defaults, KeyText key, StringList values) {
  [defaults setObject:values.strings forKey:key.text];
}

static NSDictionary *dictionaryForKey(NSUserDefaults *defaults, KeyText key) {
  return [defaults dictionaryForKey:key.text];
}

static VariantList arrayForKey(NSUserDefaults *defaults, KeyText key) { return {[defaults arrayForKey:key.text]}; }

static void setArrayForKey(NSUserDefaults *defaults, KeyText key, VariantList values) {
  [defaults setObject:values.objects forKey:key.text];
}

// ---------------------------------------------------------------- registration, forced values, domains

static void registerDefaults(NSUserDefaults *defaults, NSDictionary *dictionary) {
  [defaults registerDefaults:dictionary];
}

static NSDictionary *dictionaryRepresentation(NSUserDefaults *defaults) {
  return [defaults dictionaryRepresentation];
}

static BOOL objectIsForcedForKey(NSUserDefaults *defaults, KeyText key) {
  return [defaults objectIsForcedForKey:key.text];
}

static BOOL objectIsForcedForKey2(NSUserDefaults *defaults, KeyText key, KeyText domain) {
  return [defaults objectIsForcedForKey:key.text inDomain:domain.text];
}

static void setPersistentDomain(NSUserDefaults *defaults, NSDictionary *domain, KeyText name) {
  [defaults setPersistentDomain:domain forName:name.text];
}

static void setVolatileDomain(NSUserDefaults *defaults, NSDictionary *domain, KeyText name) {
  [defaults setVolatileDomain:domain forName:name.text];
}

static StringList persistentDomainNames(NSUserDefaults *defaults) { return {[defaults persistentDomainNames]}; }

static NSDictionary *persistentDomainForName(NSUserDefaults *defaults, KeyText name) {
  return [defaults persistentDomainForName:name.text];
}

static StringList volatileDomainNames(NSUserDefaults *defaults) { return {[defaults volatileDomainNames]}; }

static NSDictionary *volatileDomainForName(NSUserDefaults *defaults, KeyText name) {
  return [defaults volatileDomainForName:name.text];
}

// ---------------------------------------------------------------- shared methods

static NSString *getNSGlobalDomain(void) { return NSGlobalDomain; }
static NSString *getNSArgumentDomain(void) { return NSArgumentDomain; }
static NSString *getNSRegistrationDomain(void) { return NSRegistrationDomain; }
static NSString *getNSUserDefaultsDidChangeNotification(void) { return NSUserDefaultsDidChangeNotification; }

static void resetStandardUserDefaults(void) {
  [NSUserDefaults resetStandardUserDefaults];
}

static NSUserDefaults *standardUserDefaults(void) {
  return [NSUserDefaults standardUserDefaults];
}

static REALmethodDefinition NSUserDefaultsMethods[] = {
    RB_METHOD(Constructor<NewDefaults>, "Constructor"),
    RB_METHOD(Constructor<NewDefaultsOfUser>, "Constructor(username as string)"),
    RB_METHOD(Member<synchronize>, "synchronize as boolean"),
    RB_METHOD(Member<removeObjectForKey>, "removeObjectForKey(defaultName as string)"),
    RB_METHOD(Member<removeVolatileDomainForName>, "removeVolatileDomainForName(domainName as string)"),
    RB_METHOD(Member<removePersistentDomainForName>, "removePersistentDomainForName(domainName as string)"),
    RB_METHOD(Member<addSuiteNamed>, "addSuiteNamed(suiteName as string)"),
    RB_METHOD(Member<removeSuiteNamed>, "removeSuiteNamed(suiteName as string)"),
    RB_ASSIGNABLE(Member<integerForKey>, Member<setIntegerForKey>, "integerForKey(key as string) as integer"),
    RB_ASSIGNABLE(Member<floatForKey>, Member<setFloatForKey>, "floatForKey(key as string) as single"),
    RB_ASSIGNABLE(Member<doubleForKey>, Member<setDoubleForKey>, "doubleForKey(key as string) as double"),
    RB_ASSIGNABLE(Member<boolForKey>, Member<setBoolForKey>, "boolForKey(key as string) as boolean"),
    RB_ASSIGNABLE(Member<stringForKey>, Member<setObjectForKey<NSString *>>, "stringForKey(key as string) as string"),
    RB_ASSIGNABLE(Member<dataForKey>, Member<setObjectForKey<NSData *>>, "dataForKey(key as string) as memoryblock"),
    RB_ASSIGNABLE(Member<objectForKey>, Member<setObjectForKey<id>>, "variantForKey(key as string) as variant"),
    RB_ASSIGNABLE(Member<fileForKey>, Member<setFileForKey>, "fileForKey(key as string) as folderitem"),
    RB_ASSIGNABLE(Member<URLForKey>, Member<setURLForKey>, "URLForKey(key as string) as string"),
    RB_METHOD(Member<stringArrayForKey>, "stringArrayForKey(key as string) as string()"),
    RB_ASSIGNABLE(Member<dictionaryForKey>, Member<setObjectForKey<NSDictionary *>>, "dictionaryForKey(key as string) as dictionary"),
    RB_METHOD(Member<arrayForKey>, "arrayForKey(key as string) as variant()"),
    RB_METHOD(Member<setIntegerForKey>, "setIntegerValue(key as string, value as integer)"),
    RB_METHOD(Member<setFloatForKey>, "setFloatValue(key as string, value as single)"),
    RB_METHOD(Member<setDoubleForKey>, "setDoubleValue(key as string, value as double)"),
    RB_METHOD(Member<setBoolForKey>, "setBoolValue(key as string, value as boolean)"),
    RB_METHOD(Member<setObjectForKey<NSString *>>, "setStringValue(key as string, value as string)"),
    RB_METHOD(Member<setObjectForKey<NSData *>>, "setDataValue(key as string, value as memoryblock)"),
    RB_METHOD(Member<setObjectForKey<id>>, "setVariantValue(key as string, value as variant)"),
    RB_METHOD(Member<setFileForKey>, "setFileValue(key as string, value as folderitem)"),
    RB_METHOD(Member<setURLForKey>, "setURLValue(key as string, value as string)"),
    RB_METHOD(Member<setStringArrayForKey>, "setStringArrayValue(key as string, values() as string)"),
    RB_METHOD(Member<setObjectForKey<NSDictionary *>>, "setDictionaryValue(key as string, value as dictionary)"),
    RB_METHOD(Member<setArrayForKey>, "setArrayValue(key as string, values() as variant)"),
    RB_METHOD(Member<registerDefaults>, "registerDefaults(dic as dictionary)"),
    RB_METHOD(Member<dictionaryRepresentation>, "dictionaryRepresentation as dictionary"),
    RB_METHOD(Member<objectIsForcedForKey>, "objectIsForcedForKey(key as string) as boolean"),
    RB_METHOD(Member<objectIsForcedForKey2>, "objectIsForcedForKey(key as string, domain as string) as boolean"),
    RB_METHOD(Member<setPersistentDomain>, "setPersistentDomain(domain as dictionary, domainName as string)"),
    RB_METHOD(Member<setVolatileDomain>, "setVolatileDomain(domain as dictionary, domainName as string)"),
    RB_METHOD(Member<persistentDomainNames>, "persistentDomainNames as string()"),
    RB_METHOD(Member<persistentDomainForName>, "persistentDomainForName(domainName as string) as dictionary"),
    RB_METHOD(Member<volatileDomainNames>, "volatileDomainNames as string()"),
    RB_METHOD(Member<volatileDomainForName>, "volatileDomainForName(domainName as string) as dictionary"),
};

static REALmethodDefinition NSUserDefaultsSharedMethods[] = {
    RB_METHOD(Shared<getNSGlobalDomain>, "NSGlobalDomain as string"),
    RB_METHOD(Shared<getNSArgumentDomain>, "NSArgumentDomain as string"),
    RB_METHOD(Shared<getNSRegistrationDomain>, "NSRegistrationDomain as string"),
    RB_METHOD(Shared<getNSUserDefaultsDidChangeNotification>, "NSUserDefaultsDidChangeNotification as string"),
    RB_METHOD(Shared<resetStandardUserDefaults>, "resetStandardUserDefaults"),
    RB_METHOD(Shared<standardUserDefaults>, "standardUserDefaults as NSUserDefaultsZRV"),
};

REALclassDefinition NSUserDefaultsZRVClass =
    RB_CLASS_RECORD("NSUserDefaultsZRV", STANDARD_WRAPPER_RECORD(NSUserDefaults),
                    RB_METHODS(NSUserDefaultsMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSUserDefaultsSharedMethods));
