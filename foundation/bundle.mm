// NSBundleZRV: bundles, their resources, localized strings, information
// dictionaries and the paths of their parts.
#include "convert/arrays.h"
#include "convert/member_values.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/adapters.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
#import "TessikPlatform/NSBundle+Tessik.h"

STANDARD_LIFECYCLE(NSBundle)

// Longest path, in UTF-16 units, that the path constructor accepts.
constexpr NSUInteger kMaximumPathLength = 4096;

// ---------------------------------------------------------------- resources

static FolderPath pathForImageResource(NSBundle *bundle, NSString *name) {
  return {[bundle pathForImageResource:name]};
}

static FolderPath pathForSoundResource(NSBundle *bundle, NSString *name) {
  return {[bundle pathForSoundResource:name]};
}

static NSString *localizedStringForKey(NSBundle *bundle, NSString *key, NSString *value,
                                       NSString *tableName) {
  return [bundle localizedStringForKey:key value:value table:tableName];
}

static FolderPath pathForResource(NSBundle *bundle, NSString *name, NSString *extension) {
  return {[bundle pathForResource:name ofType:extension]};
}

static FolderPath pathForResource2(NSBundle *bundle, NSString *name, NSString *extension,
                                   NSString *subpath) {
  return {[bundle pathForResource:name ofType:extension inDirectory:subpath]};
}

static FolderPath pathForResource3(NSBundle *bundle, NSString *name, NSString *extension,
                                   NSString *subpath, NSString *localizationName) {
  return {[bundle pathForResource:name ofType:extension inDirectory:subpath forLocalization:localizationName]};
}

// ------------------------------------------------------------- constructors

// The bundle at the path (nil when the path names none), never registered.
static NSBundle *BundleAtPath(NSString *path) {
  if (!path) {
    RaiseException("NilObjectException", "path string is empty");
    return nil;
  }
  if ([path length] > kMaximumPathLength) {
    RaiseException("UnsupportedOperationException", "Invalid path!");
    return nil;
  }
  return [[NSBundle alloc] initWithPath:path];
}

static NSBundle *BundleAtFolder(REALfolderItem folder) {
  if (!folder) {
    RaiseException("NilObjectException", "folderitem is nil");
    return nil;
  }
  return [[NSBundle alloc] initWithPath:PathOfFolderItem(folder)];
}

// ------------------------------------------------------------ localizations

static IntegerList executableArchitectures(NSBundle *bundle) { return {[bundle executableArchitectures]}; }

static StringList localizations(NSBundle *bundle) { return {[bundle localizations]}; }

static StringList preferredLocalizations(NSBundle *bundle) { return {[bundle preferredLocalizations]}; }

static NSString *developmentLocalization(NSBundle *bundle) { return [bundle developmentLocalization]; }

// ---------------------------------------------------------------- loading

static BOOL load(NSBundle *bundle) { return [bundle load]; }

static BOOL isLoaded(NSBundle *bundle) { return [bundle isLoaded]; }

static BOOL unload(NSBundle *bundle) { return [bundle unload]; }

// ------------------------------------------------------------- information

static NSDictionary *infoDictionary(NSBundle *bundle) { return [bundle infoDictionary]; }

static NSDictionary *localizedInfoDictionary(NSBundle *bundle) { return [bundle localizedInfoDictionary]; }

static NSString *bundleIdentifier(NSBundle *bundle) { return [bundle bundleIdentifier]; }

// ------------------------------------------------------------------ paths

static NSString *bundlePath(NSBundle *bundle) { return [bundle bundlePath]; }

static NSString *resourcePath(NSBundle *bundle) { return [bundle resourcePath]; }

static NSString *executablePath(NSBundle *bundle) { return [bundle executablePath]; }

static NSString *privateFrameworksPath(NSBundle *bundle) { return [bundle privateFrameworksPath]; }

static NSString *sharedFrameworksPath(NSBundle *bundle) { return [bundle sharedFrameworksPath]; }

static NSString *sharedSupportPath(NSBundle *bundle) { return [bundle sharedSupportPath]; }

static NSString *builtInPlugInsPath(NSBundle *bundle) { return [bundle builtInPlugInsPath]; }

static FolderPath bundleFolder(NSBundle *bundle) { return {[bundle bundlePath]}; }

static FolderPath resourceFolder(NSBundle *bundle) { return {[bundle resourcePath]}; }

static FolderPath executableFile(NSBundle *bundle) { return {[bundle executablePath]}; }

static FolderPath privateFrameworksFolder(NSBundle *bundle) { return {[bundle privateFrameworksPath]}; }

static FolderPath sharedFrameworksFolder(NSBundle *bundle) { return {[bundle sharedFrameworksPath]}; }

static FolderPath sharedSupportFolder(NSBundle *bundle) { return {[bundle sharedSupportPath]}; }

static FolderPath builtInPlugInsFolder(NSBundle *bundle) { return {[bundle builtInPlugInsPath]}; }

// ------------------------------------------------------ shared constructors

static NSBundle *bundleWithPathFolder(FolderPath path) {
  return [NSBundle bundleWithPath:path.path];
}

static NSBundle *bundleWithPath(NSString *path) {
  return [NSBundle bundleWithPath:path];
}

static NSBundle *bundleWithIdentifier(NSString *identifier) {
  return [NSBundle bundleWithIdentifier:identifier];
}

static NSBundle *mainBundle(void) {
  return [NSBundle mainBundle];
}

static BundleList allBundles(void) { return {[NSBundle allBundles]}; }
static BundleList allFrameworks(void) { return {[NSBundle allFrameworks]}; }

// ------------------------------------------------------------------ records

static REALproperty NSBundleProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSBundleMethods[] = {
    HIDDEN_EXCEPTION_METHOD,
    RB_METHOD_FLAGS(Member<pathForImageResource>, "pathForImageResource(name as string) as folderitem", kRBFlagsSince2020),
    RB_METHOD_FLAGS(Member<pathForSoundResource>, "pathForSoundResource(name as string) as folderitem", kRBFlagsSince2020),
    RB_METHOD(Member<localizedStringForKey>,
              "localizedStringForKey(key as string, value as string=\"\", tableName as string=\"\") as string"),
    RB_METHOD(Member<pathForResource>, "pathForResource(name as string, extension as string) as folderitem"),
    RB_METHOD(Member<pathForResource2>,
              "pathForResource(name as string, extension as string, subpath as string) as folderitem"),
    RB_METHOD(Member<pathForResource3>,
              "pathForResource(name as string, extension as string, subpath as string, localizationName as string) as folderitem"),
    RB_METHOD((Constructor<BundleAtPath, Construction::OnceUnregistered>), "Constructor(path as string)"),
    RB_METHOD((Constructor<BundleAtFolder, Construction::OnceUnregistered>), "Constructor(path as folderitem)"),
    RB_METHOD(Member<executableArchitectures>, "executableArchitectures as integer()"),
    RB_METHOD(Member<localizations>, "localizations as string()"),
    RB_METHOD(Member<preferredLocalizations>, "preferredLocalizations as string()"),
    RB_METHOD(Member<developmentLocalization>, "developmentLocalization as string"),
    RB_METHOD(Member<load>, "load as boolean"),
    RB_METHOD(Member<isLoaded>, "isLoaded as boolean"),
    RB_METHOD(Member<unload>, "unload as boolean"),
    RB_METHOD(Member<infoDictionary>, "infoDictionary as dictionary"),
    RB_METHOD(Member<localizedInfoDictionary>, "localizedInfoDictionary as dictionary"),
    RB_METHOD(Member<bundleIdentifier>, "bundleIdentifier as string"),
    RB_METHOD(Member<bundlePath>, "bundlePath as string"),
    RB_METHOD(Member<resourcePath>, "resourcePath as string"),
    RB_METHOD(Member<executablePath>, "executablePath as string"),
    RB_METHOD(Member<privateFrameworksPath>, "privateFrameworksPath as string"),
    RB_METHOD(Member<sharedFrameworksPath>, "sharedFrameworksPath as string"),
    RB_METHOD(Member<sharedSupportPath>, "sharedSupportPath as string"),
    RB_METHOD(Member<builtInPlugInsPath>, "builtInPlugInsPath as string"),
    RB_METHOD(Member<bundleFolder>, "bundleFolder as folderitem"),
    RB_METHOD(Member<resourceFolder>, "resourceFolder as folderitem"),
    RB_METHOD(Member<executableFile>, "executableFile as folderitem"),
    RB_METHOD(Member<privateFrameworksFolder>, "privateFrameworksFolder as folderitem"),
    RB_METHOD(Member<sharedFrameworksFolder>, "sharedFrameworksFolder as folderitem"),
    RB_METHOD(Member<sharedSupportFolder>, "sharedSupportFolder as folderitem"),
    RB_METHOD(Member<builtInPlugInsFolder>, "builtInPlugInsFolder as folderitem"),
};

static REALconstant NSBundleConstants[] = {
    RB_CONSTANT("NSBundleExecutableArchitectureI386 = 7"),
    RB_CONSTANT("NSBundleExecutableArchitecturePPC = &h12"),
    RB_CONSTANT("NSBundleExecutableArchitectureX86_64 = &h01000007"),
    RB_CONSTANT("NSBundleExecutableArchitecturePPC64 = &h01000012"),
    RB_CONSTANT("NSBundleExecutableArchitectureARM64 = &h0100000c"),
};

static REALmethodDefinition NSBundleSharedMethods[] = {
    RB_METHOD(Shared<bundleWithPathFolder>, "bundleWithPath(path as folderitem) as NSBundleZRV"),
    RB_METHOD(Shared<bundleWithPath>, "bundleWithPath(path as string) as NSBundleZRV"),
    RB_METHOD(Shared<bundleWithIdentifier>, "bundleWithIdentifier(identifier as string) as NSBundleZRV"),
    RB_METHOD(Shared<mainBundle>, "mainBundle as NSBundleZRV"),
    RB_METHOD(Shared<allBundles>, "allBundles as NSBundleZRV()"),
    RB_METHOD(Shared<allFrameworks>, "allFrameworks as NSBundleZRV()"),
};

REALclassDefinition NSBundleZRVClass =
    RB_CLASS_RECORD("NSBundleZRV", STANDARD_WRAPPER_RECORD(NSBundle), RB_PROPERTIES(NSBundleProperties),
                    RB_METHODS(NSBundleMethods), RB_CONSTANTS(NSBundleConstants),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(NSBundleSharedMethods));
