// Localization answers of bundles as macOS gives them.
//
// GNUstep answers no development localization although the information
// dictionary names one; keeps the user's languages as names ("English")
// that it never matches against localization codes, so that a bundle with
// "en" and "fr" prefers "fr" for an English user; and reads strings tables
// only as text in its own encodings, refusing the binary property lists
// that Xcode writes. Here the preferred localizations are the bundle's
// localizations in the order of the user's preferred languages, falling back
// to the development localization, and localizedStringForKey:value:table:
// reads the table of that localization in any of the formats macOS reads.
#import "TessikReplaceMethod.h"

#include <pthread.h>
#include <string.h>

static IMP platformDevelopmentLocalization, platformPreferredLocalizations, platformLocalizedString;
static IMP platformPreferredFromArray, platformPreferredFromArrayForPreferences;

// Localization folder names of old ("English.lproj") and their codes.
static NSString *CodeOfLocalization(NSString *name) {
  static const char *const legacy[][2] = {
      {"English", "en"},  {"French", "fr"},     {"German", "de"},    {"Italian", "it"},    {"Spanish", "es"},
      {"Japanese", "ja"}, {"Dutch", "nl"},      {"Swedish", "sv"},   {"Danish", "da"},     {"Norwegian", "nb"},
      {"Finnish", "fi"},  {"Portuguese", "pt"}, {"Russian", "ru"},   {"Polish", "pl"},     {"Korean", "ko"},
      {"Chinese", "zh"},  {"Czech", "cs"},      {"Hungarian", "hu"}, {"Turkish", "tr"},    {"Greek", "el"},
  };
  for (size_t i = 0; i < sizeof legacy / sizeof legacy[0]; i++)
    if ([name isEqualToString:[NSString stringWithUTF8String:legacy[i][0]]])
      return [NSString stringWithUTF8String:legacy[i][1]];
  return [[name stringByReplacingOccurrencesOfString:@"_" withString:@"-"] lowercaseString];
}

static NSString *LanguageOfCode(NSString *code) {
  return [[code componentsSeparatedByString:@"-"] objectAtIndex:0];
}

// The user's preferred languages as codes: the AppleLanguages default where
// it is set, as on macOS, else the platform's list.
static NSArray *UserLanguages(void) {
  id languages = [[NSUserDefaults standardUserDefaults] objectForKey:@"AppleLanguages"];
  if ([languages isKindOfClass:[NSArray class]] && [languages count]) return languages;
  if ([languages isKindOfClass:[NSString class]]) return [NSArray arrayWithObject:languages];
  return [NSLocale preferredLanguages];
}

// The first of localizations that a preferred language names, by its code or
// by its language alone; nil when none does.
static NSString *Match(NSArray *localizations, NSArray *preferences) {
  NSEnumerator *preferred = [preferences objectEnumerator];
  for (id language; (language = [preferred nextObject]);) {
    if (![language isKindOfClass:[NSString class]]) continue;
    NSString *wanted = CodeOfLocalization(language);
    NSString *found = nil;
    for (int pass = 0; pass < 3 && !found; pass++) {
      NSEnumerator *available = [localizations objectEnumerator];
      for (NSString *name; !found && (name = [available nextObject]);) {
        NSString *code = CodeOfLocalization(name);
        if (pass == 0 ? [code isEqualToString:wanted]
                      : pass == 1 ? [code isEqualToString:LanguageOfCode(wanted)]
                                  : [LanguageOfCode(code) isEqualToString:LanguageOfCode(wanted)])
          found = name;
      }
    }
    if (found) return found;
  }
  return nil;
}

static NSArray *PreferredFrom(NSArray *localizations, NSArray *preferences, NSString *development) {
  if ([localizations count] == 0) return [NSArray array];
  NSString *chosen = Match(localizations, preferences ? preferences : UserLanguages());
  if (!chosen && development) chosen = Match(localizations, [NSArray arrayWithObject:development]);
  if (!chosen) chosen = [localizations objectAtIndex:0];
  return [NSArray arrayWithObject:chosen];
}

static NSString *DevelopmentLocalization(NSBundle *self, SEL _cmd) {
  id region = [[self infoDictionary] objectForKey:@"CFBundleDevelopmentRegion"];
  if ([region isKindOfClass:[NSString class]] && [region length]) return region;
  return ((NSString * (*)(id, SEL)) platformDevelopmentLocalization)(self, _cmd);
}

static NSArray *PreferredLocalizations(NSBundle *self, SEL _cmd) {
  return PreferredFrom([self localizations], nil, [self developmentLocalization]);
}

static NSArray *PreferredLocalizationsFromArray(Class self, SEL _cmd, NSArray *localizations) {
  return PreferredFrom(localizations, nil, nil);
}

static NSArray *PreferredLocalizationsFromArrayForPreferences(Class self, SEL _cmd, NSArray *localizations,
                                                              NSArray *preferences) {
  return PreferredFrom(localizations, preferences, nil);
}

// Strings tables by path, read once.
static NSMutableDictionary *tables;
static pthread_mutex_t tablesMutex = PTHREAD_MUTEX_INITIALIZER;

// The text of a strings file in the encodings macOS reads: UTF-16 with a
// byte order mark or, without one, with the zero bytes of ASCII text
// showing its order; otherwise UTF-8, with or without its mark.
static NSString *TextOfStrings(NSData *data) {
  const unsigned char *bytes = [data bytes];
  NSUInteger length = [data length];
  NSStringEncoding encoding = NSUTF8StringEncoding;
  if (length >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    encoding = NSUnicodeStringEncoding;
  else if (length >= 2 && bytes[0] == 0 && bytes[1] != 0)
    encoding = NSUTF16BigEndianStringEncoding;
  else if (length >= 2 && bytes[0] != 0 && bytes[1] == 0)
    encoding = NSUTF16LittleEndianStringEncoding;
  else if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    data = [data subdataWithRange:NSMakeRange(3, length - 3)];
  NSString *text = [[[NSString alloc] initWithData:data encoding:encoding] autorelease];
  if (text && [text length] && [text characterAtIndex:0] == 0xFEFF) text = [text substringFromIndex:1];
  return text;
}

// A strings table: a property list (binary or XML) or strings-file text.
static NSDictionary *ReadTable(NSString *path) {
  NSData *data = [NSData dataWithContentsOfFile:path];
  if (!data) return nil;
  id table = nil;
  const char *bytes = [data bytes];
  NSUInteger length = [data length];
  if ((length >= 6 && memcmp(bytes, "bplist", 6) == 0) || (length >= 5 && memcmp(bytes, "<?xml", 5) == 0) ||
      (length >= 6 && memcmp(bytes, "<plist", 6) == 0)) {
    @try {
      table = [NSPropertyListSerialization propertyListWithData:data options:NSPropertyListImmutable format:NULL error:NULL];
    } @catch (NSException *e) {
      table = nil;
    }
  } else {
    @try {
      table = [TextOfStrings(data) propertyListFromStringsFileFormat];
    } @catch (NSException *e) {
      table = nil;
    }
  }
  return [table isKindOfClass:[NSDictionary class]] ? table : [NSDictionary dictionary];
}

static NSDictionary *TableAt(NSString *path) {
  pthread_mutex_lock(&tablesMutex);
  NSDictionary *table = [[[tables objectForKey:path] retain] autorelease];
  pthread_mutex_unlock(&tablesMutex);
  if (table) return table;
  table = ReadTable(path);
  if (!table) return nil;
  pthread_mutex_lock(&tablesMutex);
  if (!tables) tables = [NSMutableDictionary new];
  [tables setObject:table forKey:path];
  pthread_mutex_unlock(&tablesMutex);
  return table;
}

// The table's file: in the preferred localization's folder, else among the
// bundle's unlocalized resources.
static NSString *TablePath(NSBundle *bundle, NSString *table) {
  NSString *resources = [bundle resourcePath];
  if (!resources) return nil;
  NSString *file = [table stringByAppendingPathExtension:@"strings"];
  NSFileManager *files = [NSFileManager defaultManager];
  NSString *localization = [[bundle preferredLocalizations] lastObject];
  if (localization) {
    NSString *path = [[resources stringByAppendingPathComponent:[localization stringByAppendingPathExtension:@"lproj"]]
        stringByAppendingPathComponent:file];
    if ([files isReadableFileAtPath:path]) return path;
  }
  NSString *path = [resources stringByAppendingPathComponent:file];
  return [files isReadableFileAtPath:path] ? path : nil;
}

static NSString *LocalizedString(NSBundle *self, SEL _cmd, NSString *key, NSString *value, NSString *table) {
  if (!key) return value ? value : @"";
  NSString *path = TablePath(self, [table length] ? table : @"Localizable");
  // A table this lookup cannot place is left to the platform's own search.
  if (!path) return ((NSString * (*)(id, SEL, NSString *, NSString *, NSString *)) platformLocalizedString)(
      self, _cmd, key, value, table);
  id text = [TableAt(path) objectForKey:key];
  if ([text isKindOfClass:[NSString class]]) return text;
  return [value length] ? value : key;
}

@implementation NSBundle (TessikLocalization)

+ (void)load {
  platformDevelopmentLocalization =
      TessikReplaceMethod(self, NO, @selector(developmentLocalization), TESSIK_IMP(DevelopmentLocalization));
  platformPreferredLocalizations =
      TessikReplaceMethod(self, NO, @selector(preferredLocalizations), TESSIK_IMP(PreferredLocalizations));
  platformLocalizedString =
      TessikReplaceMethod(self, NO, @selector(localizedStringForKey:value:table:), TESSIK_IMP(LocalizedString));
  platformPreferredFromArray = TessikReplaceMethod(self, YES, @selector(preferredLocalizationsFromArray:),
                                                   TESSIK_IMP(PreferredLocalizationsFromArray));
  platformPreferredFromArrayForPreferences =
      TessikReplaceMethod(self, YES, @selector(preferredLocalizationsFromArray:forPreferences:),
                          TESSIK_IMP(PreferredLocalizationsFromArrayForPreferences));
}

@end
