// Bundles in the layout macOS gives them: Contents/Info.plist, resources in
// Contents/Resources (localized in its .lproj folders), the executable in
// Contents/MacOS, frameworks and plug-ins in Contents/Frameworks and
// Contents/PlugIns. GNUstep reads only its own layout (Resources/ at the
// top), so such a bundle answered an empty information dictionary, no
// identifier and none of its resources. A bundle that has a Contents folder
// with an Info.plist and no Resources folder at the top is read here as
// macOS reads it; every other bundle keeps GNUstep's own answers.
#import "TessikReplaceMethod.h"

static IMP platformInfoDictionary, platformResourcePath, platformExecutablePath;
static IMP platformPrivateFrameworksPath, platformBuiltInPlugInsPath, platformLocalizations;
static IMP platformLocalizedInfoDictionary, platformPathForResource, platformPathForResourceInDirectory;
static IMP platformPathForResourceForLocalization, platformPathsForResources, platformPathsForResourcesForLocalization;

typedef id (*Getter)(id, SEL);

// The Contents folder of a bundle in the macOS layout, else nil.
static NSString *ContentsOf(NSBundle *bundle) {
  NSString *path = [bundle bundlePath];
  if (!path) return nil;
  NSFileManager *files = [NSFileManager defaultManager];
  NSString *contents = [path stringByAppendingPathComponent:@"Contents"];
  BOOL folder = NO;
  if (![files fileExistsAtPath:[contents stringByAppendingPathComponent:@"Info.plist"]]) return nil;
  if ([files fileExistsAtPath:[path stringByAppendingPathComponent:@"Resources"] isDirectory:&folder] && folder)
    return nil;
  return contents;
}

// GNUstep keeps the information dictionary in this variable and reads the
// identifier (by which it also finds the bundle), executable name and
// principal class from it; this reads Contents/Info.plist into it once.
static NSDictionary *MacInfoDictionary(NSBundle *bundle, NSString *contents) {
  Ivar variable = class_getInstanceVariable([NSBundle class], "_infoDict");
  if (!variable) return nil;
  NSDictionary *held = object_getIvar(bundle, variable);
  if ([held count]) return held;
  NSDictionary *info = [NSDictionary dictionaryWithContentsOfFile:[contents stringByAppendingPathComponent:@"Info.plist"]];
  if (!info) info = [NSDictionary dictionary];
  object_setIvar(bundle, variable, [info retain]);
  [held release];
  return info;
}

static NSDictionary *InfoDictionary(NSBundle *self, SEL _cmd) {
  NSString *contents = ContentsOf(self);
  if (contents) return MacInfoDictionary(self, contents);
  return ((Getter)platformInfoDictionary)(self, _cmd);
}

// The folder of a Mac bundle's contents, or what the platform answers for others.
static NSString *FolderInContents(NSBundle *self, SEL _cmd, NSString *folder, IMP platform) {
  NSString *contents = ContentsOf(self);
  if (contents) return [contents stringByAppendingPathComponent:folder];
  return ((Getter)platform)(self, _cmd);
}

static NSString *ResourcePath(NSBundle *self, SEL _cmd) {
  return FolderInContents(self, _cmd, @"Resources", platformResourcePath);
}

static NSString *ExecutablePath(NSBundle *self, SEL _cmd) {
  NSString *contents = ContentsOf(self);
  if (!contents) return ((Getter)platformExecutablePath)(self, _cmd);
  id name = [[self infoDictionary] objectForKey:@"CFBundleExecutable"];
  if (![name isKindOfClass:[NSString class]] || ![name length]) return nil;
  NSString *path = [[contents stringByAppendingPathComponent:@"MacOS"] stringByAppendingPathComponent:name];
  return [[NSFileManager defaultManager] fileExistsAtPath:path] ? path : nil;
}

static NSString *PrivateFrameworksPath(NSBundle *self, SEL _cmd) {
  return FolderInContents(self, _cmd, @"Frameworks", platformPrivateFrameworksPath);
}

static NSString *BuiltInPlugInsPath(NSBundle *self, SEL _cmd) {
  return FolderInContents(self, _cmd, @"PlugIns", platformBuiltInPlugInsPath);
}

// The names of the .lproj folders among the resources.
static NSArray *LocalizationsIn(NSString *resources) {
  NSMutableArray *names = [NSMutableArray array];
  NSEnumerator *entries = [[[NSFileManager defaultManager] directoryContentsAtPath:resources] objectEnumerator];
  for (NSString *entry; (entry = [entries nextObject]);)
    if ([[entry pathExtension] isEqualToString:@"lproj"]) [names addObject:[entry stringByDeletingPathExtension]];
  return names;
}

static NSArray *Localizations(NSBundle *self, SEL _cmd) {
  NSString *contents = ContentsOf(self);
  if (contents) return LocalizationsIn([self resourcePath]);
  return ((Getter)platformLocalizations)(self, _cmd);
}

// The folders a resource is looked for in, in order: the unlocalized
// resources, then the given localization's folder, or else the preferred
// and the development localization's.
static NSArray *ResourceFolders(NSBundle *bundle, NSString *subpath, NSString *localization) {
  NSString *resources = [bundle resourcePath];
  NSMutableArray *folders = [NSMutableArray array];
  NSMutableArray *localizations = [NSMutableArray array];
  if (localization)
    [localizations addObject:localization];
  else {
    [localizations addObjectsFromArray:[bundle preferredLocalizations]];
    NSString *development = [bundle developmentLocalization];
    if (development && ![localizations containsObject:development]) [localizations addObject:development];
  }
  [folders addObject:[subpath length] ? [resources stringByAppendingPathComponent:subpath] : resources];
  NSEnumerator *names = [localizations objectEnumerator];
  for (NSString *name; (name = [names nextObject]);) {
    NSString *folder = [resources stringByAppendingPathComponent:[name stringByAppendingPathExtension:@"lproj"]];
    [folders addObject:[subpath length] ? [folder stringByAppendingPathComponent:subpath] : folder];
  }
  return folders;
}

static NSString *FindResource(NSBundle *bundle, NSString *name, NSString *extension, NSString *subpath,
                              NSString *localization) {
  if (![name length]) return nil;
  NSString *file = [extension length] ? [name stringByAppendingPathExtension:extension] : name;
  NSFileManager *files = [NSFileManager defaultManager];
  NSEnumerator *folders = [ResourceFolders(bundle, subpath, localization) objectEnumerator];
  for (NSString *folder; (folder = [folders nextObject]);) {
    NSString *path = [folder stringByAppendingPathComponent:file];
    if ([files fileExistsAtPath:path]) return path;
  }
  return nil;
}

static NSArray *FindResources(NSBundle *bundle, NSString *extension, NSString *subpath, NSString *localization) {
  NSMutableArray *paths = [NSMutableArray array];
  NSFileManager *files = [NSFileManager defaultManager];
  NSEnumerator *folders = [ResourceFolders(bundle, subpath, localization) objectEnumerator];
  for (NSString *folder; (folder = [folders nextObject]);) {
    NSArray *entries = [[files directoryContentsAtPath:folder] sortedArrayUsingSelector:@selector(compare:)];
    NSEnumerator *walk = [entries objectEnumerator];
    for (NSString *entry; (entry = [walk nextObject]);)
      if (![extension length] || [[entry pathExtension] isEqualToString:extension])
        [paths addObject:[folder stringByAppendingPathComponent:entry]];
  }
  return paths;
}

static NSString *PathForResource(NSBundle *self, SEL _cmd, NSString *name, NSString *extension) {
  if (ContentsOf(self)) return FindResource(self, name, extension, nil, nil);
  return ((id (*)(id, SEL, id, id))platformPathForResource)(self, _cmd, name, extension);
}

static NSString *PathForResourceInDirectory(NSBundle *self, SEL _cmd, NSString *name, NSString *extension,
                                            NSString *subpath) {
  if (ContentsOf(self)) return FindResource(self, name, extension, subpath, nil);
  return ((id (*)(id, SEL, id, id, id))platformPathForResourceInDirectory)(self, _cmd, name, extension, subpath);
}

static NSString *PathForResourceForLocalization(NSBundle *self, SEL _cmd, NSString *name, NSString *extension,
                                                NSString *subpath, NSString *localization) {
  if (ContentsOf(self)) return FindResource(self, name, extension, subpath, localization);
  return ((id (*)(id, SEL, id, id, id, id))platformPathForResourceForLocalization)(self, _cmd, name, extension,
                                                                                   subpath, localization);
}

static NSArray *PathsForResources(NSBundle *self, SEL _cmd, NSString *extension, NSString *subpath) {
  if (ContentsOf(self)) return FindResources(self, extension, subpath, nil);
  return ((id (*)(id, SEL, id, id))platformPathsForResources)(self, _cmd, extension, subpath);
}

static NSArray *PathsForResourcesForLocalization(NSBundle *self, SEL _cmd, NSString *extension, NSString *subpath,
                                                 NSString *localization) {
  if (ContentsOf(self)) return FindResources(self, extension, subpath, localization);
  return ((id (*)(id, SEL, id, id, id))platformPathsForResourcesForLocalization)(self, _cmd, extension, subpath,
                                                                                localization);
}

// The information dictionary with the entries of the preferred
// localization's InfoPlist.strings over it.
static NSDictionary *LocalizedInfoDictionary(NSBundle *self, SEL _cmd) {
  if (!ContentsOf(self)) return ((Getter)platformLocalizedInfoDictionary)(self, _cmd);
  NSMutableDictionary *info = [NSMutableDictionary dictionaryWithDictionary:[self infoDictionary]];
  NSEnumerator *keys = [[info allKeys] objectEnumerator];
  for (NSString *key; (key = [keys nextObject]);) {
    if (![key isKindOfClass:[NSString class]]) continue;
    NSString *text = [self localizedStringForKey:key value:@"" table:@"InfoPlist"];
    if ([text length] && ![text isEqualToString:key]) [info setObject:text forKey:key];
  }
  return info;
}

@implementation NSBundle (TessikMacLayout)

+ (void)load {
  platformInfoDictionary = TessikReplaceMethod(self, NO, @selector(infoDictionary), TESSIK_IMP(InfoDictionary));
  platformResourcePath = TessikReplaceMethod(self, NO, @selector(resourcePath), TESSIK_IMP(ResourcePath));
  platformExecutablePath = TessikReplaceMethod(self, NO, @selector(executablePath), TESSIK_IMP(ExecutablePath));
  platformPrivateFrameworksPath =
      TessikReplaceMethod(self, NO, @selector(privateFrameworksPath), TESSIK_IMP(PrivateFrameworksPath));
  platformBuiltInPlugInsPath =
      TessikReplaceMethod(self, NO, @selector(builtInPlugInsPath), TESSIK_IMP(BuiltInPlugInsPath));
  platformLocalizations = TessikReplaceMethod(self, NO, @selector(localizations), TESSIK_IMP(Localizations));
  platformLocalizedInfoDictionary =
      TessikReplaceMethod(self, NO, @selector(localizedInfoDictionary), TESSIK_IMP(LocalizedInfoDictionary));
  platformPathForResource =
      TessikReplaceMethod(self, NO, @selector(pathForResource:ofType:), TESSIK_IMP(PathForResource));
  platformPathForResourceInDirectory = TessikReplaceMethod(self, NO, @selector(pathForResource:ofType:inDirectory:),
                                                           TESSIK_IMP(PathForResourceInDirectory));
  platformPathForResourceForLocalization =
      TessikReplaceMethod(self, NO, @selector(pathForResource:ofType:inDirectory:forLocalization:),
                          TESSIK_IMP(PathForResourceForLocalization));
  platformPathsForResources =
      TessikReplaceMethod(self, NO, @selector(pathsForResourcesOfType:inDirectory:), TESSIK_IMP(PathsForResources));
  platformPathsForResourcesForLocalization =
      TessikReplaceMethod(self, NO, @selector(pathsForResourcesOfType:inDirectory:forLocalization:),
                          TESSIK_IMP(PathsForResourcesForLocalization));
}

@end
