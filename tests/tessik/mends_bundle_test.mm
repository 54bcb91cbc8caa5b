// NSBundleZRV answers for localizations, strings tables and bundles in the
// macOS layout, as macOS gives them.
#include "hostile_bytes.h"
#include "plugin_test.h"
#include "temp_folder.h"

#import <Foundation/Foundation.h>

#include <algorithm>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

// A binary property list strings table, as Xcode writes them:
// {"greeting" = "Bonjour"; "only.binary" = "binaire"}.
const std::string kBinaryTable(
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xd2\x01\x02\x03\x04\x58\x67\x72\x65\x65\x74\x69\x6e\x67\x5b\x6f\x6e\x6c\x79"
    "\x2e\x62\x69\x6e\x61\x72\x79\x57\x42\x6f\x6e\x6a\x6f\x75\x72\x57\x62\x69\x6e\x61\x69\x72\x65\x08\x0d\x16\x22"
    "\x2a\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x32",
    87);

std::string InfoPlist(const std::string &entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\"><dict>\n" +
         entries + "</dict></plist>\n";
}

std::string Entry(const char *key, const char *value) {
  return std::string("<key>") + key + "</key><string>" + value + "</string>\n";
}

// UTF-16 of ASCII text, little-endian with a byte order mark or big-endian
// without one.
std::string UTF16(const std::string &ascii, bool littleEndianWithMark) {
  std::string bytes = littleEndianWithMark ? std::string("\xFF\xFE", 2) : std::string();
  for (char c : ascii) {
    if (littleEndianWithMark) {
      bytes += c;
      bytes += '\0';
    } else {
      bytes += '\0';
      bytes += c;
    }
  }
  return bytes;
}

class BundleMendsTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_FALSE(root_.empty());
  }

  // A bundle in the running platform's own layout: Contents/ on Apple,
  // Resources/ at the top elsewhere.
  std::string PlatformLayout(const std::string &name, const std::string &info) {
    const std::string path = root_ + "/" + name;
#ifdef __APPLE__
    xhost_test::WriteFile(path + "/Contents/Info.plist", InfoPlist(info));
#else
    xhost_test::WriteFile(ResourcesOf(path) + "/Info.plist", InfoPlist(info));
#endif
    return path;
  }
  static std::string ResourcesOf(const std::string &bundle) {
#ifdef __APPLE__
    return bundle + "/Contents/Resources";
#else
    return bundle + "/Resources";
#endif
  }

  Obj Open(const std::string &path) { return host().construct("NSBundleZRV", "Constructor(path as string)", path); }

  // The user's preferred languages, as the AppleLanguages default holds them.
  void PreferLanguages(const std::vector<std::string> &languages) {
    Obj defaults = host().call_shared<Obj>("NSUserDefaultsZRV", "standardUserDefaults");
    host().call(defaults, "setStringArrayValue", "AppleLanguages", host().string_array(languages));
  }

  std::vector<std::string> Strings(const Obj &bundle, const char *member) {
    return host().strings_of(host().call<Obj>(bundle, member));
  }
  std::string Localized(const Obj &bundle, const char *key, const char *value = "", const char *table = "") {
    return host().call<std::string>(bundle, "localizedStringForKey", key, value, table);
  }
  std::string DictionaryString(const Obj &dictionary, const char *key) {
    Obj k = host().variant_string(key);
    Obj value = Obj::adopt(entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue")(dictionary.get(), k.get()));
    return host().utf8(Str::adopt(entry<REALstring (*)(REALobject)>("XHVariantString")(value.get())));
  }
  std::string PathOf(const Obj &folderitem) { return folderitem ? host().native_path(folderitem) : ""; }

  xhost_test::TempFolder folder_{"tessik-bundle-mends"};
  const std::string root_ = folder_.path();
};

TEST_F(BundleMendsTest, DevelopmentLocalizationIsTheOneTheInformationDictionaryNames) {
  const std::pair<std::string, std::string> cases[] = {
      {Entry("CFBundleDevelopmentRegion", "en"), "en"},
      {Entry("CFBundleDevelopmentRegion", "fr"), "fr"},
      {Entry("CFBundleName", "None named"), ""},
  };
  int n = 0;
  for (auto &c : cases) {
    Obj bundle = Open(PlatformLayout("Development" + std::to_string(n++) + ".bundle", c.first));
    EXPECT_EQ(host().call<std::string>(bundle, "developmentLocalization"), c.second) << c.first;
  }
}

TEST_F(BundleMendsTest, PreferredLocalizationFollowsTheUsersLanguages) {
  const std::string path = PlatformLayout("Languages.bundle", Entry("CFBundleDevelopmentRegion", "en"));
  xhost_test::WriteFile(ResourcesOf(path) + "/en.lproj/Localizable.strings", "\"greeting\" = \"Hello\";\n");
  xhost_test::WriteFile(ResourcesOf(path) + "/fr.lproj/Localizable.strings", "\"greeting\" = \"Bonjour\";\n");
  xhost_test::WriteFile(ResourcesOf(path) + "/pt-BR.lproj/Localizable.strings", "\"greeting\" = \"Olá\";\n");
  Obj bundle = Open(path);
  std::vector<std::string> localizations = Strings(bundle, "localizations");
  std::sort(localizations.begin(), localizations.end());
  ASSERT_EQ(localizations, (std::vector<std::string>{"en", "fr", "pt-BR"}));

  // This machine's user speaks English unless told otherwise.
  NSArray *languages = [NSLocale preferredLanguages];
  NSString *first = [languages count] ? [languages objectAtIndex:0] : nil;
  if (first && [first hasPrefix:@"en"]) {
    EXPECT_EQ(Strings(bundle, "preferredLocalizations"), std::vector<std::string>{"en"});
    EXPECT_EQ(Localized(bundle, "greeting"), "Hello");
  }
  struct Case {
    std::vector<std::string> languages;
    const char *preferred, *greeting;
  };
  const Case cases[] = {
      {{"en"}, "en", "Hello"},
      {{"fr"}, "fr", "Bonjour"},
      {{"fr-CA", "en"}, "fr", "Bonjour"},  // by language when the region is not there
      {{"de", "fr"}, "fr", "Bonjour"},     // the first language the bundle has
      {{"pt"}, "pt-BR", "Olá"},
      {{"en_GB"}, "en", "Hello"},
      {{"de"}, "en", "Hello"},             // none: the development localization
  };
  for (const Case &c : cases) {
    PreferLanguages(c.languages);
    EXPECT_EQ(Strings(bundle, "preferredLocalizations"), std::vector<std::string>{c.preferred}) << c.languages[0];
    EXPECT_EQ(Localized(bundle, "greeting"), c.greeting) << c.languages[0];
  }
}

TEST_F(BundleMendsTest, LocalizationFoldersWithLanguageNamesMatchTheirCodes) {
  const std::string path = PlatformLayout("Named.bundle", Entry("CFBundleDevelopmentRegion", "English"));
  xhost_test::WriteFile(ResourcesOf(path) + "/English.lproj/Localizable.strings", "\"greeting\" = \"Hello\";\n");
  xhost_test::WriteFile(ResourcesOf(path) + "/French.lproj/Localizable.strings", "\"greeting\" = \"Bonjour\";\n");
  Obj bundle = Open(path);
  PreferLanguages({"fr"});
  EXPECT_EQ(Strings(bundle, "preferredLocalizations"), std::vector<std::string>{"French"});
  EXPECT_EQ(Localized(bundle, "greeting"), "Bonjour");
  PreferLanguages({"ja"});
  EXPECT_EQ(Strings(bundle, "preferredLocalizations"), std::vector<std::string>{"English"});
  EXPECT_EQ(Localized(bundle, "greeting"), "Hello");
}

TEST_F(BundleMendsTest, StringsTablesAreReadInEveryFormatMacOSReads) {
  const std::string path = PlatformLayout("Tables.bundle", Entry("CFBundleDevelopmentRegion", "en"));
  const std::string lproj = ResourcesOf(path) + "/en.lproj/";
  const std::string text = "/* comment */\n\"greeting\" = \"Hello\";\n";
  struct Case {
    const char *table, *contents_of;
    std::string contents;
    const char *greeting;
  };
  const Case cases[] = {
      {"Binary", "binary property list", kBinaryTable, "Bonjour"},
      {"XML", "XML property list",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>greeting</key>"
       "<string>Hello XML</string></dict></plist>\n",
       "Hello XML"},
      {"UTF16", "UTF-16 with a byte order mark", UTF16(text, true), "Hello"},
      {"UTF16BE", "UTF-16 big-endian without a mark", UTF16(text, false), "Hello"},
      {"UTF8Mark", "UTF-8 with its mark", "\xEF\xBB\xBF" + text, "Hello"},
      {"UTF8", "UTF-8", "\"greeting\" = \"Grüße\";\n", "Grüße"},
  };
  for (const Case &c : cases) xhost_test::WriteFile(lproj + c.table + ".strings", c.contents);
  Obj bundle = Open(path);
  PreferLanguages({"en"});
  for (const Case &c : cases) {
    EXPECT_EQ(Localized(bundle, "greeting", "", c.table), c.greeting) << c.contents_of;
    EXPECT_EQ(Localized(bundle, "missing", "", c.table), "missing") << c.contents_of;
    EXPECT_EQ(Localized(bundle, "missing", "fallback", c.table), "fallback") << c.contents_of;
  }
  EXPECT_EQ(Localized(bundle, "only.binary", "", "Binary"), "binaire");
}

class MacLayoutTest : public BundleMendsTest {
 protected:
  void SetUp() override {
    BundleMendsTest::SetUp();
    const std::string contents = bundle_ + "/Contents";
    xhost_test::WriteFile(contents + "/Info.plist",
                          InfoPlist(Entry("CFBundleIdentifier", "com.example.tessik.maclayout") +
                                    Entry("CFBundleExecutable", "Tool") + Entry("CFBundleName", "Tool") +
                                    Entry("CFBundleDevelopmentRegion", "en")));
    xhost_test::WriteFile(contents + "/MacOS/Tool", "");
    xhost_test::WriteFile(resources_ + "/readme.txt", "read me\n");
    xhost_test::WriteFile(resources_ + "/picture.png", "");
    xhost_test::WriteFile(resources_ + "/sub/inner.txt", "inner\n");
    xhost_test::WriteFile(resources_ + "/en.lproj/Localizable.strings", "\"greeting\" = \"Hello\";\n");
    xhost_test::WriteFile(resources_ + "/en.lproj/InfoPlist.strings", UTF16("\"CFBundleName\" = \"Tool (en)\";\n", true));
    xhost_test::WriteFile(resources_ + "/fr.lproj/Localizable.strings", kBinaryTable);
    xhost_test::WriteFile(resources_ + "/fr.lproj/only.txt", "seulement\n");
    PreferLanguages({"en"});
  }

  const std::string bundle_ = root_ + "/Tool.app";
  const std::string resources_ = bundle_ + "/Contents/Resources";
};

TEST_F(MacLayoutTest, InformationAndIdentifierComeFromContents) {
  Obj bundle = Open(bundle_);
  EXPECT_EQ(host().call<std::string>(bundle, "bundleIdentifier"), "com.example.tessik.maclayout");
  EXPECT_EQ(DictionaryString(host().call<Obj>(bundle, "infoDictionary"), "CFBundleExecutable"), "Tool");
  EXPECT_EQ(DictionaryString(host().call<Obj>(bundle, "localizedInfoDictionary"), "CFBundleName"), "Tool (en)");
  EXPECT_EQ(host().call<std::string>(bundle, "developmentLocalization"), "en");
  std::vector<std::string> localizations = Strings(bundle, "localizations");
  std::sort(localizations.begin(), localizations.end());
  EXPECT_EQ(localizations, (std::vector<std::string>{"en", "fr"}));
  // Found by its identifier once made, as the same host object.
  Obj found = host().call_shared<Obj>("NSBundleZRV", "bundleWithIdentifier", "com.example.tessik.maclayout");
  Obj byPath = host().call_shared<Obj>("NSBundleZRV", "bundleWithPath(path as string) as NSBundleZRV", bundle_);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.get(), byPath.get());
  EXPECT_EQ(host().call<std::string>(found, "bundlePath"), bundle_);
}

TEST_F(MacLayoutTest, PartsLieInsideContents) {
  Obj bundle = Open(bundle_);
  const std::string contents = bundle_ + "/Contents";
  const std::pair<const char *, std::string> cases[] = {
      {"bundlePath", bundle_},
      {"resourcePath", resources_},
      {"executablePath", contents + "/MacOS/Tool"},
      {"privateFrameworksPath", contents + "/Frameworks"},
      {"sharedFrameworksPath", contents + "/SharedFrameworks"},
      {"sharedSupportPath", contents + "/SharedSupport"},
      {"builtInPlugInsPath", contents + "/PlugIns"},
  };
  for (auto &c : cases) EXPECT_EQ(host().call<std::string>(bundle, c.first), c.second) << c.first;
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, "executableFile")), contents + "/MacOS/Tool");
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, "resourceFolder")), resources_);
}

TEST_F(MacLayoutTest, ResourcesAndStringsComeFromContentsResources) {
  Obj bundle = Open(bundle_);
  const char *const two = "pathForResource(name as string, extension as string) as folderitem";
  const char *const three = "pathForResource(name as string, extension as string, subpath as string) as folderitem";
  const char *const four =
      "pathForResource(name as string, extension as string, subpath as string, localizationName as string) as "
      "folderitem";
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, two, "readme", "txt")), resources_ + "/readme.txt");
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, three, "inner", "txt", "sub")), resources_ + "/sub/inner.txt");
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, four, "only", "txt", "", "fr")), resources_ + "/fr.lproj/only.txt");
  EXPECT_FALSE(host().call<Obj>(bundle, two, "only", "txt"));  // French only, the user reads English
  EXPECT_FALSE(host().call<Obj>(bundle, two, "absent", "txt"));
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, "pathForImageResource", "picture")), resources_ + "/picture.png");
  EXPECT_EQ(Localized(bundle, "greeting"), "Hello");

  PreferLanguages({"fr"});
  EXPECT_EQ(Strings(bundle, "preferredLocalizations"), std::vector<std::string>{"fr"});
  EXPECT_EQ(PathOf(host().call<Obj>(bundle, two, "only", "txt")), resources_ + "/fr.lproj/only.txt");
  EXPECT_EQ(Localized(bundle, "greeting"), "Bonjour");
}

TEST_F(BundleMendsTest, TheMainBundleIsLoaded) {
  Obj main = host().call_shared<Obj>("NSBundleZRV", "mainBundle");
  ASSERT_TRUE(main);
  EXPECT_TRUE(host().call<bool>(main, "isLoaded"));
  // A bundle whose code was never loaded still says so.
  Obj other = Open(PlatformLayout("NotLoaded.bundle", Entry("CFBundleName", "Not loaded")));
  EXPECT_FALSE(host().call<bool>(other, "isLoaded"));
}

#if !defined(__APPLE__)
// A bundle with a Resources folder at the top keeps GNUstep's own layout,
// even beside a Contents folder.
TEST_F(BundleMendsTest, ABundleInThePlatformsLayoutKeepsItsAnswers) {
  const std::string path = PlatformLayout("Both.bundle", Entry("CFBundleIdentifier", "com.example.tessik.both"));
  xhost_test::WriteFile(path + "/Contents/Info.plist", InfoPlist(Entry("CFBundleIdentifier", "com.example.tessik.other")));
  Obj bundle = Open(path);
  EXPECT_EQ(host().call<std::string>(bundle, "bundleIdentifier"), "com.example.tessik.both");
  EXPECT_EQ(host().call<std::string>(bundle, "resourcePath"), path + "/Resources");
}
#endif


// Information dictionaries and strings tables of hostile bytes read as
// empty, in both layouts, without a crash and without keeping memory; the
// help manager reading the same bundle refuses it alike.
TEST_F(BundleMendsTest, HostileInformationAndStringsReadAsEmpty) {
  std::vector<tessik_test::HostileBytes> cases = tessik_test::HostilePropertyLists("<dict><key>k</key>");
  cases.push_back({"87,000 opening braces after a key", "\"k\" = " + std::string(87000, '{')});
  const int64_t before = tessik_test::ResidentBytes();
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (bool macLayout : {false, true}) {
      const std::string path = root_ + "/Hostile" + std::to_string(n++) + ".bundle";
      const std::string resources = macLayout ? path + "/Contents/Resources" : path + "/Resources";
      xhost_test::WriteFile((macLayout ? path + "/Contents" : resources) + "/Info.plist", c.bytes);
      xhost_test::WriteFile(resources + "/Localizable.strings", c.bytes);
      Obj bundle = Open(path);
      for (int round = 0; round < 2; round++) {
        Obj info = host().call<Obj>(bundle, "infoDictionary");
        if (info) {
          EXPECT_EQ(entry<int64_t (*)(REALobject)>("XHDictionaryCount")(info.get()), 0);
        }
        EXPECT_EQ(host().call<std::string>(bundle, "bundleIdentifier"), "");
        EXPECT_EQ(Localized(bundle, "greeting"), "greeting");
      }
    }
  }
  EXPECT_LT(tessik_test::ResidentBytes() - before, tessik_test::kMemoryLeftOver);
}

}  // namespace
