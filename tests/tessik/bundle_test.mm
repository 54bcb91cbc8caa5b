// NSBundleZRV through the host, against a small bundle folder built for each
// test: an information property list, resources, two localizations with a
// strings table, and a nested subpath.
#include "plugin_test.h"
#include "temp_folder.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSBundle+Tessik.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

// Stands in for a bundle whose executable has these architectures (the
// platform here reports none for any bundle).
@interface ArchitecturesStandIn : NSObject
@end

@implementation ArchitecturesStandIn
- (NSArray *)executableArchitectures {
  return [NSArray arrayWithObjects:[NSNumber numberWithInt:7], [NSNumber numberWithLongLong:0x0100000cLL],
                                   [NSNumber numberWithLongLong:0x1FFFFFFFFLL], [NSNumber numberWithInt:-18], nil];
}
@end

namespace {

constexpr const char *kIdentifier = "com.example.tessik.sample";

NSString *NSStringOf(const std::string &text) { return [NSString stringWithUTF8String:text.c_str()]; }

std::string TextOf(NSString *text) { return text ? [text UTF8String] : ""; }

class BundleTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_FALSE(root_.empty());
    MakeSampleBundle();
  }

  // The bundle in the layout the platform reads: Contents/ on Apple, the
  // resources folder at the top elsewhere.
  void MakeSampleBundle() {
#ifdef __APPLE__
    const std::string contents = bundle_ + "/Contents";
    resources_ = contents + "/Resources";
    const std::string infoPlist = contents + "/Info.plist";
#else
    resources_ = bundle_ + "/Resources";
    const std::string infoPlist = resources_ + "/Info.plist";
#endif
    xhost_test::WriteFile(infoPlist,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\"><dict>\n"
              "<key>CFBundleIdentifier</key><string>com.example.tessik.sample</string>\n"
              "<key>CFBundleName</key><string>Sample</string>\n"
              "<key>CFBundleDevelopmentRegion</key><string>en</string>\n"
              "<key>SampleCount</key><integer>3</integer>\n"
              "</dict></plist>\n");
    xhost_test::WriteFile(resources_ + "/en.lproj/Localizable.strings", "\"greeting\" = \"Hello\";\n");
    xhost_test::WriteFile(resources_ + "/de.lproj/Localizable.strings", "\"greeting\" = \"Hallo\";\n");
    xhost_test::WriteFile(resources_ + "/de.lproj/only.txt", "nur deutsch\n");
    xhost_test::WriteFile(resources_ + "/Other.strings", "\"farewell\" = \"Bye\";\n");
    xhost_test::WriteFile(resources_ + "/readme.txt", "read me\n");
    xhost_test::WriteFile(resources_ + "/picture.png", "");
    xhost_test::WriteFile(resources_ + "/chime.wav", "");
    xhost_test::WriteFile(resources_ + "/sub/deeper/inner.txt", "inner\n");
  }

  Obj OpenSample() { return host().construct("NSBundleZRV", "Constructor(path as string)", bundle_); }

  // The platform's own bundle object for the sample, for answers that depend
  // on the platform's language choice.
  NSBundle *PlatformSample() { return [NSBundle bundleWithPath:NSStringOf(bundle_)]; }

  std::string PathOf(const Obj &folderitem) { return folderitem ? host().native_path(folderitem) : ""; }

  // The String value of a Dictionary entry ("" when missing).
  std::string DictionaryString(const Obj &dictionary, const std::string &key) {
    return variant_string(dictionary_value(dictionary, key));
  }

  int64_t Handle(const Obj &o) { return host().get<int64_t>(o, "Handle"); }

  xhost_test::TempFolder folder_{"tessik-bundle"};
  const std::string root_ = folder_.path();
  const std::string bundle_ = root_ + "/Sample.bundle";
  std::string resources_;
};

TEST_F(BundleTest, ResourcesComeBackAsFolderItemsOrNil) {
  Obj bundle = OpenSample();
  struct Case {
    const char *what;
    std::function<Obj()> call;
    std::string expected;  // relative to the resources folder; "" for nil
  };
  auto &h = host();
  const std::vector<Case> cases = {
      {"name and extension",
       [&] { return h.call<Obj>(bundle, "pathForResource(name as string, extension as string) as folderitem", "readme", "txt"); },
       "readme.txt"},
      {"nested subpath",
       [&] {
         return h.call<Obj>(bundle, "pathForResource(name as string, extension as string, subpath as string) as folderitem",
                            "inner", "txt", "sub/deeper");
       },
       "sub/deeper/inner.txt"},
      {"localization, empty subpath",
       [&] {
         return h.call<Obj>(bundle,
                            "pathForResource(name as string, extension as string, subpath as string, "
                            "localizationName as string) as folderitem",
                            "only", "txt", "", "de");
       },
       "de.lproj/only.txt"},
      {"no such resource",
       [&] { return h.call<Obj>(bundle, "pathForResource(name as string, extension as string) as folderitem", "missing", "txt"); },
       ""},
      {"nested resource without its subpath",
       [&] { return h.call<Obj>(bundle, "pathForResource(name as string, extension as string) as folderitem", "inner", "txt"); },
       ""},
      {"image", [&] { return h.call<Obj>(bundle, "pathForImageResource", "picture"); }, "picture.png"},
      {"sound", [&] { return h.call<Obj>(bundle, "pathForSoundResource", "chime"); }, "chime.wav"},
      {"no such image", [&] { return h.call<Obj>(bundle, "pathForImageResource", "absent"); }, ""},
  };
  for (const Case &c : cases) {
    Obj folderitem = c.call();
    if (c.expected.empty()) {
      EXPECT_FALSE(folderitem) << c.what;
    } else {
      ASSERT_TRUE(folderitem) << c.what;
      EXPECT_EQ(h.class_of(folderitem.get()), "FolderItem") << c.what;
      EXPECT_EQ(PathOf(folderitem), resources_ + "/" + c.expected) << c.what;
    }
  }
}

TEST_F(BundleTest, LocalizedStrings) {
  Obj bundle = OpenSample();
  const std::string greeting = TextOf([PlatformSample() localizedStringForKey:@"greeting" value:nil table:nil]);
  ASSERT_TRUE(greeting == "Hello" || greeting == "Hallo") << greeting;
  struct Case {
    const char *key, *value, *table, *expected;
  };
  const Case cases[] = {
      {"greeting", "", "", greeting.c_str()},
      {"greeting", "", "Localizable", greeting.c_str()},
      {"farewell", "", "Other", "Bye"},
      {"missing", "fallback", "", "fallback"},
      {"missing", "", "", "missing"},
      {"", "", "", ""},  // nil key and nil value
  };
  for (const Case &c : cases)
    EXPECT_EQ(host().call<std::string>(bundle, "localizedStringForKey", c.key, c.value, c.table), c.expected)
        << c.key << " / " << c.value << " / " << c.table;
}

TEST_F(BundleTest, InformationDictionariesThroughTheCorePart) {
  Obj bundle = OpenSample();
  EXPECT_EQ(host().call<std::string>(bundle, "bundleIdentifier"), kIdentifier);

  Obj info = host().call<Obj>(bundle, "infoDictionary");
  ASSERT_TRUE(info);
  EXPECT_EQ(host().class_of(info.get()), "Dictionary");
  EXPECT_EQ(DictionaryString(info, "CFBundleIdentifier"), kIdentifier);
  EXPECT_EQ(DictionaryString(info, "CFBundleName"), "Sample");
  Obj count = dictionary_value(info, "SampleCount");
  EXPECT_EQ(variant_integer(count), 3);

  Obj localized = host().call<Obj>(bundle, "localizedInfoDictionary");
  ASSERT_TRUE(localized);
  EXPECT_EQ(DictionaryString(localized, "CFBundleIdentifier"), kIdentifier);
}

TEST_F(BundleTest, PathsAndFolders) {
  Obj bundle = OpenSample();
  NSBundle *platform = PlatformSample();
  struct Case {
    const char *path, *folder;
    NSString *expected;
  };
  const Case cases[] = {
      {"bundlePath", "bundleFolder", [platform bundlePath]},
      {"resourcePath", "resourceFolder", [platform resourcePath]},
      {"privateFrameworksPath", "privateFrameworksFolder", [platform privateFrameworksPath]},
      {"sharedFrameworksPath", "sharedFrameworksFolder", [platform sharedFrameworksPath]},
      {"sharedSupportPath", "sharedSupportFolder", [platform sharedSupportPath]},
      {"builtInPlugInsPath", "builtInPlugInsFolder", [platform builtInPlugInsPath]},
      {"executablePath", "executableFile", [platform executablePath]},
  };
  for (const Case &c : cases) {
    const std::string expected = TextOf(c.expected);
    EXPECT_EQ(host().call<std::string>(bundle, c.path), expected) << c.path;
    Obj folder = host().call<Obj>(bundle, c.folder);
    EXPECT_EQ(bool(folder), !expected.empty()) << c.folder;
    EXPECT_EQ(PathOf(folder), expected) << c.folder;
  }
  EXPECT_EQ(host().call<std::string>(bundle, "bundlePath"), bundle_);
  EXPECT_EQ(host().call<std::string>(bundle, "resourcePath"), resources_);
  // The sample has no executable.
  EXPECT_EQ(host().call<std::string>(bundle, "executablePath"), "");
  // The shared folders lie beside the private frameworks folder.
  const std::string parent = std::filesystem::path(host().call<std::string>(bundle, "privateFrameworksPath")).parent_path();
  EXPECT_EQ(host().call<std::string>(bundle, "sharedFrameworksPath"), parent + "/SharedFrameworks");
  EXPECT_EQ(host().call<std::string>(bundle, "sharedSupportPath"), parent + "/SharedSupport");
}

TEST_F(BundleTest, ConstructorFromFolderItem) {
  Obj folder = host().folderitem(bundle_);
  Obj bundle = host().construct("NSBundleZRV", "Constructor(path as folderitem)", folder);
  EXPECT_NE(Handle(bundle), 0);
  EXPECT_EQ(host().call<std::string>(bundle, "bundleIdentifier"), kIdentifier);
  EXPECT_EQ(host().call<std::string>(bundle, "bundlePath"), bundle_);
}

TEST_F(BundleTest, ConstructorFailures) {
  const char *const kTooOften = "Constructor called too often. Object is already initialized.";
  Obj bundle = OpenSample();
  const int64_t first = Handle(bundle);
  Obj folder = host().folderitem(root_);
  EXPECT_HOST_EXCEPTION(host().call(bundle, "Constructor(path as string)", root_), "UnsupportedOperationException",
                        kTooOften);
  EXPECT_HOST_EXCEPTION(host().call(bundle, "Constructor(path as folderitem)", folder),
                        "UnsupportedOperationException", kTooOften);
  EXPECT_EQ(Handle(bundle), first);
  EXPECT_EQ(host().call<std::string>(bundle, "bundleIdentifier"), kIdentifier);

  EXPECT_HOST_EXCEPTION(host().construct("NSBundleZRV", "Constructor(path as string)", ""), "NilObjectException",
                        "path string is empty");
  EXPECT_HOST_EXCEPTION(host().construct("NSBundleZRV", "Constructor(path as string)", nullptr),
                        "NilObjectException", "path string is empty");
  EXPECT_HOST_EXCEPTION(host().construct("NSBundleZRV", "Constructor(path as folderitem)", nullptr),
                        "NilObjectException", "folderitem is nil");
}

// The limit counts UTF-16 units, not bytes: "ü" is one unit and two bytes.
TEST_F(BundleTest, PathLengthLimitIs4096Units) {
  std::string path = "/";
  for (int i = 1; i < 4096; i++) path += "\xC3\xBC";
  Obj longest = host().construct("NSBundleZRV", "Constructor(path as string)", path);
  EXPECT_EQ(Handle(longest), 0);  // accepted; no bundle there
  EXPECT_HOST_EXCEPTION(host().construct("NSBundleZRV", "Constructor(path as string)", path + "x"),
                        "UnsupportedOperationException", "Invalid path!");
}

TEST_F(BundleTest, PathThatNamesNoBundleGivesEmptyAnswers) {
  Obj bundle = host().construct("NSBundleZRV", "Constructor(path as string)", root_ + "/absent.bundle");
  auto &h = host();
  EXPECT_EQ(Handle(bundle), 0);
  for (const char *text : {"bundleIdentifier", "bundlePath", "resourcePath", "sharedSupportPath",
                           "developmentLocalization"})
    EXPECT_EQ(h.call<std::string>(bundle, text), "") << text;
  for (const char *folder : {"bundleFolder", "resourceFolder", "executableFile", "infoDictionary"})
    EXPECT_FALSE(h.call<Obj>(bundle, folder)) << folder;
  for (const char *flag : {"load", "isLoaded", "unload"}) EXPECT_FALSE(h.call<bool>(bundle, flag)) << flag;
  for (const char *list : {"localizations", "preferredLocalizations", "executableArchitectures"})
    EXPECT_EQ(h.ubound(h.call<Obj>(bundle, list)), -1) << list;
  EXPECT_FALSE(h.call<Obj>(bundle, "pathForResource(name as string, extension as string) as folderitem", "readme", "txt"));
  EXPECT_EQ(h.call<std::string>(bundle, "localizedStringForKey", "key", "value", ""), "");
}

TEST_F(BundleTest, Localizations) {
  Obj bundle = OpenSample();
  NSBundle *platform = PlatformSample();
  std::vector<std::string> localizations = host().strings_of(host().call<Obj>(bundle, "localizations"));
  std::sort(localizations.begin(), localizations.end());
  EXPECT_EQ(localizations, (std::vector<std::string>{"de", "en"}));

  // The platform's own preferred list, not a copy of the localizations.
  std::vector<std::string> preferred;
  NSArray *platformPreferred = [platform preferredLocalizations];
  for (NSUInteger i = 0; i < [platformPreferred count]; i++)
    preferred.push_back(TextOf([platformPreferred objectAtIndex:i]));
  EXPECT_EQ(host().strings_of(host().call<Obj>(bundle, "preferredLocalizations")), preferred);
  EXPECT_EQ(host().call<std::string>(bundle, "developmentLocalization"), TextOf([platform developmentLocalization]));
}

TEST_F(BundleTest, ExecutableArchitecturesAndLoading) {
  Obj bundle = OpenSample();
  Obj architectures = host().call<Obj>(bundle, "executableArchitectures");
  ASSERT_TRUE(architectures);
  EXPECT_EQ(host().array_kind(architectures), kREALArrayOfInteger);
  EXPECT_EQ(host().ubound(architectures), -1);  // no executable
  EXPECT_FALSE(host().call<bool>(bundle, "isLoaded"));
  EXPECT_FALSE(host().call<bool>(bundle, "load"));
  EXPECT_FALSE(host().call<bool>(bundle, "isLoaded"));
}

// In the platform's order, each the low 32 bits of the element widened with its sign.
TEST_F(BundleTest, ExecutableArchitecturesInThePlatformsOrder) {
  Obj bundle = host().new_object("NSBundleZRV");
  host().set(bundle, "Handle", (int64_t)(intptr_t)[[ArchitecturesStandIn alloc] init]);  // the field owns it
  EXPECT_EQ(host().integers_of(host().call<Obj>(bundle, "executableArchitectures")),
            (std::vector<int64_t>{7, 0x0100000c, -1, -18}));
}

TEST_F(BundleTest, ArchitectureConstants) {
  const std::pair<const char *, const char *> constants[] = {
      {"NSBundleExecutableArchitectureI386", "7"},
      {"NSBundleExecutableArchitecturePPC", "&h12"},
      {"NSBundleExecutableArchitectureX86_64", "&h01000007"},
      {"NSBundleExecutableArchitecturePPC64", "&h01000012"},
      {"NSBundleExecutableArchitectureARM64", "&h0100000c"},
  };
  for (auto &[name, value] : constants) EXPECT_EQ(host().constant("NSBundleZRV", name), value) << name;
}

TEST_F(BundleTest, OneHostObjectPerBundle) {
  auto &h = host();
  Obj main1 = h.call_shared<Obj>("NSBundleZRV", "mainBundle");
  Obj main2 = h.call_shared<Obj>("NSBundleZRV", "mainBundle");
  ASSERT_TRUE(main1);
  EXPECT_EQ(main1.get(), main2.get());

  Obj byPath = h.call_shared<Obj>("NSBundleZRV", "bundleWithPath(path as string) as NSBundleZRV", bundle_);
  Obj folder = h.folderitem(bundle_);
  Obj byFolder = h.call_shared<Obj>("NSBundleZRV", "bundleWithPath(path as folderitem) as NSBundleZRV", folder);
  Obj byIdentifier = h.call_shared<Obj>("NSBundleZRV", "bundleWithIdentifier", kIdentifier);
  ASSERT_TRUE(byPath);
  EXPECT_EQ(byFolder.get(), byPath.get());
  EXPECT_EQ(byIdentifier.get(), byPath.get());
  EXPECT_EQ(h.call<std::string>(byPath, "bundleIdentifier"), kIdentifier);

  // The constructors make their own unregistered host object.
  Obj constructed = OpenSample();
  EXPECT_NE(constructed.get(), byPath.get());

  Obj all = h.call_shared<Obj>("NSBundleZRV", "allBundles");
  std::vector<Obj> bundles = h.objects_of(all);
  EXPECT_NE(std::find_if(bundles.begin(), bundles.end(), [&](const Obj &o) { return o.get() == main1.get(); }),
            bundles.end());
  Obj frameworks = h.call_shared<Obj>("NSBundleZRV", "allFrameworks");
  EXPECT_EQ(h.array_kind(frameworks), kREALArrayOfObject);
  for (const Obj &o : h.objects_of(frameworks)) EXPECT_EQ(h.class_of(o.get()), "NSBundleZRV");
}

TEST_F(BundleTest, SharedConstructorsAnswerNilForNoBundle) {
  auto &h = host();
  EXPECT_FALSE(h.call_shared<Obj>("NSBundleZRV", "bundleWithPath(path as string) as NSBundleZRV", root_ + "/absent"));
  EXPECT_FALSE(h.call_shared<Obj>("NSBundleZRV", "bundleWithPath(path as string) as NSBundleZRV", ""));
  EXPECT_FALSE(h.call_shared<Obj>("NSBundleZRV", "bundleWithPath(path as folderitem) as NSBundleZRV", nullptr));
  EXPECT_FALSE(h.call_shared<Obj>("NSBundleZRV", "bundleWithIdentifier", "com.example.nothing"));
}

// An object whose constructor never ran holds no bundle: every member answers
// its neutral value, arrays come back empty.
TEST_F(BundleTest, AnObjectNeverConstructedAnswersNeutralValues) {
  Obj bundle = host().new_object("NSBundleZRV");
  for (const char *member : {"bundleIdentifier", "bundlePath", "resourcePath", "executablePath",
                             "privateFrameworksPath", "sharedFrameworksPath", "sharedSupportPath",
                             "builtInPlugInsPath", "developmentLocalization"})
    EXPECT_EQ(host().call<std::string>(bundle, member), "") << member;
  EXPECT_EQ(host().call<std::string>(bundle, "localizedStringForKey", "greeting", "fallback", ""), "");
  for (const char *member : {"bundleFolder", "resourceFolder", "executableFile", "privateFrameworksFolder",
                             "sharedFrameworksFolder", "sharedSupportFolder", "builtInPlugInsFolder",
                             "infoDictionary", "localizedInfoDictionary"})
    EXPECT_FALSE(host().call<Obj>(bundle, member)) << member;
  EXPECT_FALSE(host().call<Obj>(bundle, "pathForResource(name as string, extension as string) as folderitem",
                                "readme", "txt"));
  for (const char *member : {"load", "isLoaded", "unload"}) EXPECT_FALSE(host().call<bool>(bundle, member)) << member;
  for (const char *member : {"executableArchitectures", "localizations", "preferredLocalizations"}) {
    Obj array = host().call<Obj>(bundle, member);
    ASSERT_TRUE(array) << member;
    EXPECT_EQ(host().ubound(array), -1) << member;
  }
}

class BundleWithoutCoreTest : public BundleTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TESSIK_PLUGIN}; }
};

TEST_F(BundleWithoutCoreTest, EachCallMakesANewHostObject) {
  Obj main1 = host().call_shared<Obj>("NSBundleZRV", "mainBundle");
  Obj main2 = host().call_shared<Obj>("NSBundleZRV", "mainBundle");
  ASSERT_TRUE(main1 && main2);
  EXPECT_NE(main1.get(), main2.get());
  EXPECT_EQ(Handle(main1), Handle(main2));
  EXPECT_EQ(host().call<std::string>(main1, "bundlePath"), host().call<std::string>(main2, "bundlePath"));
}

}  // namespace
