// NSUserDefaultsZRV: the platform's user defaults, read and written by key.
#include "frame/class_file.h"

#import "TessikPlatform/NSUserDefaults+Tessik.h"

STANDARD_LIFECYCLE(NSUserDefaults)

// ---------------------------------------------------------------- values by key

// Each setter serves two rows, its assignable getter's and its setXValue
// method's, so it is named once here rather than written in both.

// The setters of strings, data, Variants and dictionaries: nil removes the key.
template <class T>
static void setObjectForKey(NSUserDefaults *defaults, KeyText key, T value) {
  [defaults setObject:value forKey:key.text];
}

static void setIntegerForKey(NSUserDefaults *defaults, KeyText key, NSInteger value) {
  [defaults setInteger:value forKey:key.text];
}

static void setFloatForKey(NSUserDefaults *defaults, KeyText key, float value) {
  [defaults setFloat:value forKey:key.text];
}

static void setBoolForKey(NSUserDefaults *defaults, KeyText key, bool value) {
  [defaults setBool:value forKey:key.text];
}

static void setFileForKey(NSUserDefaults *defaults, KeyText key, NSURL *value) {
  [defaults setURL:value forKey:key.text];
}

static void setURLForKey(NSUserDefaults *defaults, KeyText key, NSString *value) {
  [defaults setURL:URLOfText(value) forKey:key.text];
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

// ---------------------------------------------------------------- tables

static REALmethodDefinition NSUserDefaultsMethods[] = {
    RB_METHOD(Constructor<[] { return [[NSUserDefaults alloc] init]; }>, "Constructor"),
    RB_METHOD(Constructor<[](NSString *username) { return [[NSUserDefaults alloc] initWithUser:username]; }>,
              "Constructor(username as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults) { return [defaults synchronize]; }>, "synchronize as boolean"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key) { [defaults removeObjectForKey:key.text]; }>,
              "removeObjectForKey(defaultName as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText name) { [defaults removeVolatileDomainForName:name.text]; }>,
              "removeVolatileDomainForName(domainName as string)"),
    RB_METHOD(
        Member<[](NSUserDefaults *defaults, KeyText name) { [defaults removePersistentDomainForName:name.text]; }>,
        "removePersistentDomainForName(domainName as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText name) { [defaults addSuiteNamed:name.text]; }>,
              "addSuiteNamed(suiteName as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText name) { [defaults removeSuiteNamed:name.text]; }>,
              "removeSuiteNamed(suiteName as string)"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults integerForKey:key.text]; }>,
                  Member<setIntegerForKey>, "integerForKey(key as string) as integer"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults floatForKey:key.text]; }>,
                  Member<setFloatForKey>, "floatForKey(key as string) as single"),
    RB_ASSIGNABLE(Member<doubleForKey>, Member<setDoubleForKey>, "doubleForKey(key as string) as double"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults boolForKey:key.text]; }>,
                  Member<setBoolForKey>, "boolForKey(key as string) as boolean"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults stringForKey:key.text]; }>,
                  Member<setObjectForKey<NSString *>>, "stringForKey(key as string) as string"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults dataForKey:key.text]; }>,
                  Member<setObjectForKey<NSData *>>, "dataForKey(key as string) as memoryblock"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults objectForKey:key.text]; }>,
                  Member<setObjectForKey<id>>, "variantForKey(key as string) as variant"),
    RB_ASSIGNABLE(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults URLForKey:key.text]; }>,
                  Member<setFileForKey>, "fileForKey(key as string) as folderitem"),
    RB_ASSIGNABLE(
        Member<[](NSUserDefaults *defaults, KeyText key) { return [[defaults URLForKey:key.text] absoluteString]; }>,
        Member<setURLForKey>, "URLForKey(key as string) as string"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key) -> StringList {
                return {[defaults stringArrayForKey:key.text]};
              }>,
              "stringArrayForKey(key as string) as string()"),
    RB_ASSIGNABLE(
        Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults dictionaryForKey:key.text]; }>,
        Member<setObjectForKey<NSDictionary *>>, "dictionaryForKey(key as string) as dictionary"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key) -> VariantList {
                return {[defaults arrayForKey:key.text]};
              }>,
              "arrayForKey(key as string) as variant()"),
    RB_METHOD(Member<setIntegerForKey>, "setIntegerValue(key as string, value as integer)"),
    RB_METHOD(Member<setFloatForKey>, "setFloatValue(key as string, value as single)"),
    RB_METHOD(Member<setDoubleForKey>, "setDoubleValue(key as string, value as double)"),
    RB_METHOD(Member<setBoolForKey>, "setBoolValue(key as string, value as boolean)"),
    RB_METHOD(Member<setObjectForKey<NSString *>>, "setStringValue(key as string, value as string)"),
    RB_METHOD(Member<setObjectForKey<NSData *>>, "setDataValue(key as string, value as memoryblock)"),
    RB_METHOD(Member<setObjectForKey<id>>, "setVariantValue(key as string, value as variant)"),
    RB_METHOD(Member<setFileForKey>, "setFileValue(key as string, value as folderitem)"),
    RB_METHOD(Member<setURLForKey>, "setURLValue(key as string, value as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key, StringList values) {
                [defaults setObject:values.strings forKey:key.text];
              }>,
              "setStringArrayValue(key as string, values() as string)"),
    RB_METHOD(Member<setObjectForKey<NSDictionary *>>, "setDictionaryValue(key as string, value as dictionary)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key, VariantList values) {
                [defaults setObject:values.objects forKey:key.text];
              }>,
              "setArrayValue(key as string, values() as variant)"),
    RB_METHOD(
        Member<[](NSUserDefaults *defaults, NSDictionary *dictionary) { [defaults registerDefaults:dictionary]; }>,
        "registerDefaults(dic as dictionary)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults) { return [defaults dictionaryRepresentation]; }>,
              "dictionaryRepresentation as dictionary"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key) { return [defaults objectIsForcedForKey:key.text]; }>,
              "objectIsForcedForKey(key as string) as boolean"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText key, KeyText domain) {
                return [defaults objectIsForcedForKey:key.text inDomain:domain.text];
              }>,
              "objectIsForcedForKey(key as string, domain as string) as boolean"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, NSDictionary *domain, KeyText name) {
                [defaults setPersistentDomain:domain forName:name.text];
              }>,
              "setPersistentDomain(domain as dictionary, domainName as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, NSDictionary *domain, KeyText name) {
                [defaults setVolatileDomain:domain forName:name.text];
              }>,
              "setVolatileDomain(domain as dictionary, domainName as string)"),
    RB_METHOD(Member<[](NSUserDefaults *defaults) -> StringList { return {[defaults persistentDomainNames]}; }>,
              "persistentDomainNames as string()"),
    RB_METHOD(
        Member<[](NSUserDefaults *defaults, KeyText name) { return [defaults persistentDomainForName:name.text]; }>,
        "persistentDomainForName(domainName as string) as dictionary"),
    RB_METHOD(Member<[](NSUserDefaults *defaults) -> StringList { return {[defaults volatileDomainNames]}; }>,
              "volatileDomainNames as string()"),
    RB_METHOD(Member<[](NSUserDefaults *defaults, KeyText name) { return [defaults volatileDomainForName:name.text]; }>,
              "volatileDomainForName(domainName as string) as dictionary"),
};

static REALmethodDefinition NSUserDefaultsSharedMethods[] = {
    RB_METHOD(Shared<[]() -> NSString * { return NSGlobalDomain; }>, "NSGlobalDomain as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSArgumentDomain; }>, "NSArgumentDomain as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSRegistrationDomain; }>, "NSRegistrationDomain as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSUserDefaultsDidChangeNotification; }>,
              "NSUserDefaultsDidChangeNotification as string"),
    RB_METHOD(Shared<[] { [NSUserDefaults resetStandardUserDefaults]; }>, "resetStandardUserDefaults"),
    RB_METHOD(Shared<[]() -> NSUserDefaults * { return [NSUserDefaults standardUserDefaults]; }>,
              "standardUserDefaults as NSUserDefaultsZRV"),
};

REALclassDefinition NSUserDefaultsZRVClass =
    RB_CLASS_RECORD("NSUserDefaultsZRV", STANDARD_WRAPPER_RECORD(NSUserDefaults),
                    RB_METHODS(NSUserDefaultsMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSUserDefaultsSharedMethods));
