// NSBundleZRV: bundles, their resources, localized strings, information
// dictionaries and the paths of their parts.
#include "convert/arrays.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>

#ifdef GNUSTEP
// Supplied by the platform layer where the platform lacks them.
@interface NSBundle (PlatformSharedPaths)
- (NSString *)sharedFrameworksPath;
- (NSString *)sharedSupportPath;
@end
#endif

STANDARD_LIFECYCLE(NSBundle)

// Longest path, in UTF-16 units, that the path constructor accepts.
constexpr NSUInteger kMaximumPathLength = 4096;

static NSBundle *BundleOf(REALobject self) { return (NSBundle *)WrappedObject(self); }

// Texts: a nil platform string gives a nil host string.

// ---------------------------------------------------------------- resources

static REALfolderItem pathForImageResource(REALobject self, REALstring name) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) pathForImageResource:NSStringOrNil(name)]);
  });
}

static REALfolderItem pathForSoundResource(REALobject self, REALstring name) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) pathForSoundResource:NSStringOrNil(name)]);
  });
}

static REALstring localizedStringForKey(REALobject self, REALstring key, REALstring value,
                                        REALstring tableName) {
  return guarded<REALstring>(nullptr, [&] {
    return HostText([BundleOf(self) localizedStringForKey:NSStringOrNil(key)
                                                    value:NSStringOrNil(value)
                                                    table:NSStringOrNil(tableName)]);
  });
}

static REALfolderItem pathForResource(REALobject self, REALstring name, REALstring extension) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) pathForResource:NSStringOrNil(name)
                                                     ofType:NSStringOrNil(extension)]);
  });
}

static REALfolderItem pathForResource2(REALobject self, REALstring name, REALstring extension,
                                       REALstring subpath) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) pathForResource:NSStringOrNil(name)
                                                     ofType:NSStringOrNil(extension)
                                                inDirectory:NSStringOrNil(subpath)]);
  });
}

static REALfolderItem pathForResource3(REALobject self, REALstring name, REALstring extension,
                                       REALstring subpath, REALstring localizationName) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) pathForResource:NSStringOrNil(name)
                                                     ofType:NSStringOrNil(extension)
                                                inDirectory:NSStringOrNil(subpath)
                                            forLocalization:NSStringOrNil(localizationName)]);
  });
}

// ------------------------------------------------------------- constructors

// Stores the bundle at the path (nil when the path names none), unregistered.
static void StoreBundleAtPath(REALobject self, NSString *path) {
  ReplaceInstanceObject(self, [[NSBundle alloc] initWithPath:path], false);
}

static void ConstructorPath(REALobject self, REALstring path) {
  guardedVoid([&] {
    if (!ConstructorCheckZRV(self)) return;
    NSString *text = NSStringOrNil(path);
    if (!text) {
      RaiseException("NilObjectException", "path string is empty");
      return;
    }
    if ([text length] > kMaximumPathLength) {
      RaiseException("UnsupportedOperationException", "Invalid path!");
      return;
    }
    StoreBundleAtPath(self, text);
  });
}

static void ConstructorFolder(REALobject self, REALfolderItem path) {
  guardedVoid([&] {
    if (!ConstructorCheckZRV(self)) return;
    if (!path) {
      RaiseException("NilObjectException", "folderitem is nil");
      return;
    }
    StoreBundleAtPath(self, PathOfFolderItem(path));
  });
}

// ------------------------------------------------------------ localizations

static REALarrayInteger executableArchitectures(REALobject self) {
  return (REALarrayInteger)GuardedFilledArray(kREALArrayOfInteger, [&](REALobject array) {
    auto result = (REALarrayInteger)array;
    NSArray *architectures = [BundleOf(self) executableArchitectures];
    if (!result || !architectures) return;
    auto insertProc = HOST_ENTRY(PluginIntegerArrayInsertProc);
    IntegerArrayInsertFn insert = insertProc ? insertProc(result) : nullptr;
    NSEnumerator *walk = [architectures objectEnumerator];
    int64_t index = 0;
    for (NSNumber *architecture; (architecture = [walk nextObject]); index++)
      if (insert) insert(result, index, (int64_t)[architecture intValue]);
  });
}

// A new host String array filled from the platform list.
template <class List>
static REALarrayString StringArrayOf(List list) {
  return (REALarrayString)GuardedFilledArray(
      kREALArrayOfString, [&](REALobject array) { FillStringArray((REALarrayString)array, list()); });
}

static REALarrayString localizations(REALobject self) {
  return StringArrayOf([&] { return [BundleOf(self) localizations]; });
}

static REALarrayString preferredLocalizations(REALobject self) {
  return StringArrayOf([&] { return [BundleOf(self) preferredLocalizations]; });
}

static REALstring developmentLocalization(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) developmentLocalization]); });
}

// ---------------------------------------------------------------- loading

static bool load(REALobject self) {
  return guarded<bool>(false, [&] { return (bool)[BundleOf(self) load]; });
}

static bool isLoaded(REALobject self) {
  return guarded<bool>(false, [&] { return (bool)[BundleOf(self) isLoaded]; });
}

static bool unload(REALobject self) {
  return guarded<bool>(false, [&] { return (bool)[BundleOf(self) unload]; });
}

// ------------------------------------------------------------- information

static REALobject infoDictionary(REALobject self) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[BundleOf(self) infoDictionary]];
  });
}

static REALobject localizedInfoDictionary(REALobject self) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[BundleOf(self) localizedInfoDictionary]];
  });
}

static REALstring bundleIdentifier(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) bundleIdentifier]); });
}

// ------------------------------------------------------------------ paths

static REALstring bundlePath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) bundlePath]); });
}

static REALstring resourcePath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) resourcePath]); });
}

static REALstring executablePath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) executablePath]); });
}

static REALstring privateFrameworksPath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) privateFrameworksPath]); });
}

static REALstring sharedFrameworksPath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) sharedFrameworksPath]); });
}

static REALstring sharedSupportPath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) sharedSupportPath]); });
}

static REALstring builtInPlugInsPath(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([BundleOf(self) builtInPlugInsPath]); });
}

static REALfolderItem bundleFolder(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] { return FolderItemOfPath([BundleOf(self) bundlePath]); });
}

static REALfolderItem resourceFolder(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] { return FolderItemOfPath([BundleOf(self) resourcePath]); });
}

static REALfolderItem executableFile(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] { return FolderItemOfPath([BundleOf(self) executablePath]); });
}

static REALfolderItem privateFrameworksFolder(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) privateFrameworksPath]);
  });
}

static REALfolderItem sharedFrameworksFolder(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) sharedFrameworksPath]);
  });
}

static REALfolderItem sharedSupportFolder(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) sharedSupportPath]);
  });
}

static REALfolderItem builtInPlugInsFolder(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&] {
    return FolderItemOfPath([BundleOf(self) builtInPlugInsPath]);
  });
}

// ------------------------------------------------------ shared constructors

static REALobject bundleWithPathFolder(REALfolderItem path) {
  CocoaInit();
  return guarded<REALobject>(nullptr, [&] {
    return NewNSBundleZRV([NSBundle bundleWithPath:PathOfFolderItem(path)]);
  });
}

static REALobject bundleWithPath(REALstring path) {
  CocoaInit();
  return guarded<REALobject>(nullptr, [&] {
    return NewNSBundleZRV([NSBundle bundleWithPath:NSStringOrNil(path)]);
  });
}

static REALobject bundleWithIdentifier(REALstring identifier) {
  CocoaInit();
  return guarded<REALobject>(nullptr, [&] {
    return NewNSBundleZRV([NSBundle bundleWithIdentifier:NSStringOrNil(identifier)]);
  });
}

static REALobject mainBundle(void) {
  CocoaInit();
  return guarded<REALobject>(nullptr, [&] { return NewNSBundleZRV([NSBundle mainBundle]); });
}

// A new host array of NSBundleZRV objects filled from the platform list.
template <class List>
static REALarrayObject BundleArrayOf(List list) {
  return (REALarrayObject)GuardedFilledArray(kREALArrayOfObject, [&](REALobject array) {
    CocoaInit();
    FillNSBundleArray((REALarrayObject)array, list());
  });
}

static REALarrayObject allBundles(void) {
  return BundleArrayOf([] { return [NSBundle allBundles]; });
}

static REALarrayObject allFrameworks(void) {
  return BundleArrayOf([] { return [NSBundle allFrameworks]; });
}

// ------------------------------------------------------------------ records

static REALproperty NSBundleProperties[] = {
    HANDLE_PROPERTY(0x6),
};

static REALmethodDefinition NSBundleMethods[] = {
    HIDDEN_EXCEPTION_METHOD,
    RB_METHOD_FLAGS(pathForImageResource, "pathForImageResource(name as string) as folderitem", 0x308),
    RB_METHOD_FLAGS(pathForSoundResource, "pathForSoundResource(name as string) as folderitem", 0x308),
    RB_METHOD(localizedStringForKey,
              "localizedStringForKey(key as string, value as string=\"\", tableName as string=\"\") as string"),
    RB_METHOD(pathForResource, "pathForResource(name as string, extension as string) as folderitem"),
    RB_METHOD(pathForResource2,
              "pathForResource(name as string, extension as string, subpath as string) as folderitem"),
    RB_METHOD(pathForResource3,
              "pathForResource(name as string, extension as string, subpath as string, localizationName as string) as folderitem"),
    RB_METHOD(ConstructorPath, "Constructor(path as string)"),
    RB_METHOD(ConstructorFolder, "Constructor(path as folderitem)"),
    RB_METHOD(executableArchitectures, "executableArchitectures as integer()"),
    RB_METHOD(localizations, "localizations as string()"),
    RB_METHOD(preferredLocalizations, "preferredLocalizations as string()"),
    RB_METHOD(developmentLocalization, "developmentLocalization as string"),
    RB_METHOD(load, "load as boolean"),
    RB_METHOD(isLoaded, "isLoaded as boolean"),
    RB_METHOD(unload, "unload as boolean"),
    RB_METHOD(infoDictionary, "infoDictionary as dictionary"),
    RB_METHOD(localizedInfoDictionary, "localizedInfoDictionary as dictionary"),
    RB_METHOD(bundleIdentifier, "bundleIdentifier as string"),
    RB_METHOD(bundlePath, "bundlePath as string"),
    RB_METHOD(resourcePath, "resourcePath as string"),
    RB_METHOD(executablePath, "executablePath as string"),
    RB_METHOD(privateFrameworksPath, "privateFrameworksPath as string"),
    RB_METHOD(sharedFrameworksPath, "sharedFrameworksPath as string"),
    RB_METHOD(sharedSupportPath, "sharedSupportPath as string"),
    RB_METHOD(builtInPlugInsPath, "builtInPlugInsPath as string"),
    RB_METHOD(bundleFolder, "bundleFolder as folderitem"),
    RB_METHOD(resourceFolder, "resourceFolder as folderitem"),
    RB_METHOD(executableFile, "executableFile as folderitem"),
    RB_METHOD(privateFrameworksFolder, "privateFrameworksFolder as folderitem"),
    RB_METHOD(sharedFrameworksFolder, "sharedFrameworksFolder as folderitem"),
    RB_METHOD(sharedSupportFolder, "sharedSupportFolder as folderitem"),
    RB_METHOD(builtInPlugInsFolder, "builtInPlugInsFolder as folderitem"),
};

static REALconstant NSBundleConstants[] = {
    RB_CONSTANT("NSBundleExecutableArchitectureI386 = 7"),
    RB_CONSTANT("NSBundleExecutableArchitecturePPC = &h12"),
    RB_CONSTANT("NSBundleExecutableArchitectureX86_64 = &h01000007"),
    RB_CONSTANT("NSBundleExecutableArchitecturePPC64 = &h01000012"),
    RB_CONSTANT("NSBundleExecutableArchitectureARM64 = &h0100000c"),
};

static REALmethodDefinition NSBundleSharedMethods[] = {
    RB_METHOD(bundleWithPathFolder, "bundleWithPath(path as folderitem) as NSBundleZRV"),
    RB_METHOD(bundleWithPath, "bundleWithPath(path as string) as NSBundleZRV"),
    RB_METHOD(bundleWithIdentifier, "bundleWithIdentifier(identifier as string) as NSBundleZRV"),
    RB_METHOD(mainBundle, "mainBundle as NSBundleZRV"),
    RB_METHOD(allBundles, "allBundles as NSBundleZRV()"),
    RB_METHOD(allFrameworks, "allFrameworks as NSBundleZRV()"),
};

REALclassDefinition NSBundleZRVClass =
    RB_CLASS("NSBundleZRV", nullptr, 8, 0x4, NSBundleConstructor, NSBundleDestructor,
             RB_TABLE(NSBundleProperties), RB_TABLE(NSBundleMethods), RB_NONE,
             RB_TABLE(NSBundleConstants), RB_NONE, RB_TABLE(NSBundleSharedMethods));
