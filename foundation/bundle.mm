// NSBundleZRV: bundles, their resources, localized strings, information
// dictionaries and the paths of their parts.
#include "frame/class_file.h"

#import <AppKit/AppKit.h>
#import "TessikPlatform/NSBundle+Tessik.h"

STANDARD_LIFECYCLE(NSBundle)

// Longest path, in UTF-16 units, that the path constructor accepts.
constexpr NSUInteger kMaximumPathLength = 4096;

// ------------------------------------------------------------- constructors

// The bundle at the path (nil when the path names none), never registered.
static NSBundle *BundleAtPath(NSString *path) {
  if (!path) return RaisedNil("NilObjectException", "path string is empty");
  if ([path length] > kMaximumPathLength) return RaisedNil("UnsupportedOperationException", "Invalid path!");
  return [[NSBundle alloc] initWithPath:path];
}

static NSBundle *BundleAtFolder(REALfolderItem folder) {
  if (!folder) return RaisedNil("NilObjectException", "folderitem is nil");
  return [[NSBundle alloc] initWithPath:PathOfFolderItem(folder)];
}

// ------------------------------------------------------------------ records

static REALproperty NSBundleProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSBundleMethods[] = {
    HIDDEN_EXCEPTION_METHOD,
    RB_METHOD_FLAGS(Member<[](NSBundle *bundle, NSString *name) -> FolderPath {
                      return {[bundle pathForImageResource:name]};
                    }>,
                    "pathForImageResource(name as string) as folderitem", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<[](NSBundle *bundle, NSString *name) -> FolderPath {
                      return {[bundle pathForSoundResource:name]};
                    }>,
                    "pathForSoundResource(name as string) as folderitem", kRBFlagsSince2020),
    RB_METHOD(Member<[](NSBundle *bundle, NSString *key, NSString *value, NSString *tableName) {
                return [bundle localizedStringForKey:key value:value table:tableName];
              }>,
              "localizedStringForKey(key as string, value as string=\"\", tableName as string=\"\") as string"),
    RB_METHOD(Member<[](NSBundle *bundle, NSString *name, NSString *extension) -> FolderPath {
                return {[bundle pathForResource:name ofType:extension]};
              }>,
              "pathForResource(name as string, extension as string) as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle, NSString *name, NSString *extension, NSString *subpath) -> FolderPath {
                return {[bundle pathForResource:name ofType:extension inDirectory:subpath]};
              }>,
              "pathForResource(name as string, extension as string, subpath as string) as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle, NSString *name, NSString *extension, NSString *subpath,
                        NSString *localizationName) -> FolderPath {
                return {[bundle pathForResource:name
                                         ofType:extension
                                    inDirectory:subpath
                                forLocalization:localizationName]};
              }>,
              "pathForResource(name as string, extension as string, subpath as string, localizationName as string) "
              "as folderitem"),
    RB_METHOD((Constructor<BundleAtPath, Construction::OnceUnregistered>), "Constructor(path as string)"),
    RB_METHOD((Constructor<BundleAtFolder, Construction::OnceUnregistered>), "Constructor(path as folderitem)"),
    RB_METHOD(Member<[](NSBundle *bundle) -> IntegerList { return {[bundle executableArchitectures]}; }>,
              "executableArchitectures as integer()"),
    RB_METHOD(Member<[](NSBundle *bundle) -> StringList { return {[bundle localizations]}; }>,
              "localizations as string()"),
    RB_METHOD(Member<[](NSBundle *bundle) -> StringList { return {[bundle preferredLocalizations]}; }>,
              "preferredLocalizations as string()"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle developmentLocalization]; }>,
              "developmentLocalization as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle load]; }>, "load as boolean"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle isLoaded]; }>, "isLoaded as boolean"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle unload]; }>, "unload as boolean"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle infoDictionary]; }>, "infoDictionary as dictionary"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle localizedInfoDictionary]; }>,
              "localizedInfoDictionary as dictionary"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle bundleIdentifier]; }>, "bundleIdentifier as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle bundlePath]; }>, "bundlePath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle resourcePath]; }>, "resourcePath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle executablePath]; }>, "executablePath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle privateFrameworksPath]; }>,
              "privateFrameworksPath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle sharedFrameworksPath]; }>,
              "sharedFrameworksPath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle sharedSupportPath]; }>, "sharedSupportPath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) { return [bundle builtInPlugInsPath]; }>, "builtInPlugInsPath as string"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle bundlePath]}; }>,
              "bundleFolder as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle resourcePath]}; }>,
              "resourceFolder as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle executablePath]}; }>,
              "executableFile as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle privateFrameworksPath]}; }>,
              "privateFrameworksFolder as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle sharedFrameworksPath]}; }>,
              "sharedFrameworksFolder as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle sharedSupportPath]}; }>,
              "sharedSupportFolder as folderitem"),
    RB_METHOD(Member<[](NSBundle *bundle) -> FolderPath { return {[bundle builtInPlugInsPath]}; }>,
              "builtInPlugInsFolder as folderitem"),
};

static REALconstant NSBundleConstants[] = {
    RB_CONSTANT("NSBundleExecutableArchitectureI386 = 7"),
    RB_CONSTANT("NSBundleExecutableArchitecturePPC = &h12"),
    RB_CONSTANT("NSBundleExecutableArchitectureX86_64 = &h01000007"),
    RB_CONSTANT("NSBundleExecutableArchitecturePPC64 = &h01000012"),
    RB_CONSTANT("NSBundleExecutableArchitectureARM64 = &h0100000c"),
};

static REALmethodDefinition NSBundleSharedMethods[] = {
    RB_METHOD(Shared<[](FolderPath path) -> NSBundle * { return [NSBundle bundleWithPath:path.path]; }>,
              "bundleWithPath(path as folderitem) as NSBundleZRV"),
    RB_METHOD(Shared<[](NSString *path) -> NSBundle * { return [NSBundle bundleWithPath:path]; }>,
              "bundleWithPath(path as string) as NSBundleZRV"),
    RB_METHOD(Shared<[](NSString *identifier) -> NSBundle * { return [NSBundle bundleWithIdentifier:identifier]; }>,
              "bundleWithIdentifier(identifier as string) as NSBundleZRV"),
    RB_METHOD(Shared<[]() -> NSBundle * { return [NSBundle mainBundle]; }>, "mainBundle as NSBundleZRV"),
    RB_METHOD(Shared<[]() -> BundleList { return {[NSBundle allBundles]}; }>, "allBundles as NSBundleZRV()"),
    RB_METHOD(Shared<[]() -> BundleList { return {[NSBundle allFrameworks]}; }>, "allFrameworks as NSBundleZRV()"),
};

REALclassDefinition NSBundleZRVClass =
    RB_CLASS_RECORD("NSBundleZRV", STANDARD_WRAPPER_RECORD(NSBundle), RB_PROPERTIES(NSBundleProperties),
                    RB_METHODS(NSBundleMethods), RB_CONSTANTS(NSBundleConstants),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(NSBundleSharedMethods));
