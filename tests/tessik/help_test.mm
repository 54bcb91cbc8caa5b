// NSHelpManagerZRV through the host, against a bundle with a help book (a
// folder of HTML pages) that each test builds. The pages are "opened" by a
// recording opener named in the environment, which writes down each
// argument it gets.
#include "plugin_test.h"
#include "temp_folder.h"

#import <Foundation/Foundation.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

constexpr const char *kRegister = "registerBooksInBundle(bundle as NSBundleZRV) as boolean";
constexpr const char *kOpenAnchor = "openHelpAnchor(anchor as string, book as string)";
constexpr const char *kFind = "findString(query as string, book as string)";

std::string ReadFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string FileURL(const std::string &path) {
  return [[[NSURL fileURLWithPath:[NSString stringWithUTF8String:path.c_str()]] absoluteString] UTF8String];
}

class HelpTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    // Each call of the opener appends "argc=N" and one line per argument.
    opener_ = root_ + "/record-opener";
    xhost_test::WriteFile(opener_, "#!/bin/sh\n{ echo \"argc=$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '" +
                                       root_ + "/opened.txt'\n");
    chmod(opener_.c_str(), 0755);
    setenv("TESSIK_HELP_OPENER", opener_.c_str(), 1);
    PluginTest::SetUp();
    MakeBundle(root_ + "/Manual.bundle", true);
    MakeBundle(root_ + "/Plain.bundle", false);
    xhost_test::WriteFile(root_ + "/secret.html", "<a name=\"secret\"></a>outside the book, widgets too\n");
    const std::string book = root_ + "/Manual.bundle/Resources/Help";
    symlink((root_ + "/secret.html").c_str(), (book + "/linked.html").c_str());
  }

  void TearDown() override {
    PluginTest::TearDown();
    unsetenv("TESSIK_HELP_OPENER");
  }

  void MakeBundle(const std::string &bundle, bool withBook) {
    const std::string resources = bundle + "/Resources";
    std::string keys = "<key>CFBundleIdentifier</key><string>com.example.tessik." +
                       std::string(withBook ? "manual" : "plain") + "</string>\n";
    if (withBook)
      keys += "<key>CFBundleHelpBookFolder</key><string>Help</string>\n"
              "<key>CFBundleHelpBookName</key><string>Manual Help</string>\n";
    xhost_test::WriteFile(resources + "/Info.plist",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + keys +
                              "</dict></plist>\n");
    if (!withBook) return;
    xhost_test::WriteFile(resources + "/Help/index.html",
                          "<html><head><title>Welcome</title></head><body><a name=\"intro\"></a>"
                          "<p>Start here.</p><p class=\"widgets\">Nothing else.</p></body></html>\n");
    xhost_test::WriteFile(resources + "/Help/pages/widgets.html",
                          "<html><head><title>Using Widgets</title></head><body><h1 id=\"widget-basics\">"
                          "Widgets &amp; more</h1><p>Every widget can spin.</p></body></html>\n");
    xhost_test::WriteFile(resources + "/Help/notes.txt", "<a name=\"notes\"></a> widgets in a text file\n");
  }

  Obj Manager() { return host().construct("NSHelpManagerZRV", "Constructor"); }
  Obj Bundle(const std::string &name) {
    return host().construct("NSBundleZRV", "Constructor(path as string)", root_ + "/" + name);
  }

  // The arguments the opener was started with, one entry per call.
  std::vector<std::vector<std::string>> Opened() {
    std::vector<std::vector<std::string>> calls;
    std::istringstream lines(ReadFile(root_ + "/opened.txt"));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("argc=", 0) == 0) calls.emplace_back();
      else if (!calls.empty()) calls.back().push_back(line);
    }
    return calls;
  }

  xhost_test::TempFolder folder_{"tessik-help"};
  const std::string root_ = folder_.path();
  std::string opener_;
};

TEST_F(HelpTest, RegisteringReadsTheBundlesBook) {
  Obj help = Manager();
  EXPECT_TRUE(host().call<bool>(help, kRegister, Bundle("Manual.bundle")));
  EXPECT_FALSE(host().call<bool>(help, kRegister, Bundle("Plain.bundle")));
  EXPECT_FALSE(host().call<bool>(help, kRegister, REALobject(nullptr)));
}

// A bundle whose information dictionary is hostile bytes has no book.
TEST_F(HelpTest, ABundleOfHostileInformationHasNoBook) {
  const std::string cases[] = {std::string("\x01\x05\x02\x00\x00\x00", 6), std::string(87000, '(')};
  int n = 0;
  for (const std::string &bytes : cases) {
    const std::string name = "Hostile" + std::to_string(n++) + ".bundle";
    xhost_test::WriteFile(root_ + "/" + name + "/Resources/Info.plist", bytes);
    EXPECT_FALSE(host().call<bool>(Manager(), kRegister, Bundle(name))) << name;
  }
}

TEST_F(HelpTest, OpeningAnAnchorOpensThePageThatHoldsIt) {
  Obj help = Manager();
  ASSERT_TRUE(host().call<bool>(help, kRegister, Bundle("Manual.bundle")));
  const std::string book = root_ + "/Manual.bundle/Resources/Help";
  host().call(help, kOpenAnchor, "widget-basics", "Manual Help");
  host().call(help, kOpenAnchor, "intro", "");  // any registered book
  const auto opened = Opened();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (std::vector<std::string>{FileURL(book + "/pages/widgets.html") + "#widget-basics"}));
  EXPECT_EQ(opened[1], (std::vector<std::string>{FileURL(book + "/index.html") + "#intro"}));
}

TEST_F(HelpTest, NothingOutsideTheBookIsOpened) {
  Obj help = Manager();
  ASSERT_TRUE(host().call<bool>(help, kRegister, Bundle("Manual.bundle")));
  struct Case {
    const char *anchor, *book;
  };
  const Case cases[] = {
      {"secret", "Manual Help"},   // only in a page linked from outside the book
      {"notes", "Manual Help"},    // only in a file that is no page
      {"missing", "Manual Help"},  // in no page
      {"intro", "Other Book"},     // a book nobody registered
      {"", "Manual Help"},
      {"x\" onload=\"", "Manual Help"},
  };
  for (const Case &c : cases) host().call(help, kOpenAnchor, c.anchor, c.book);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(HelpTest, SearchingOpensAPageOfTheMatchingPages) {
  Obj help = Manager();
  ASSERT_TRUE(host().call<bool>(help, kRegister, Bundle("Manual.bundle")));
  host().call(help, kFind, "WIDGET", "Manual Help");
  const auto opened = Opened();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(opened[0].size(), 1u);
  const std::string url = opened[0][0];
  ASSERT_EQ(url.rfind("file://", 0), 0u) << url;
  const std::string results = ReadFile([[[NSURL URLWithString:[NSString stringWithUTF8String:url.c_str()]] path] UTF8String]);
  const std::string book = root_ + "/Manual.bundle/Resources/Help";
  EXPECT_NE(results.find(FileURL(book + "/pages/widgets.html")), std::string::npos) << results;
  EXPECT_NE(results.find("Using Widgets"), std::string::npos) << results;
  // Markup is not text: the class name "widgets" on the index page does not match.
  EXPECT_EQ(results.find("index.html"), std::string::npos) << results;
  EXPECT_EQ(results.find("secret"), std::string::npos) << results;
  EXPECT_EQ(results.find("notes.txt"), std::string::npos) << results;

  host().call(help, kFind, "<nothing like this>", "Manual Help");
  const auto again = Opened();
  ASSERT_EQ(again.size(), 2u);
  const std::string none =
      ReadFile([[[NSURL URLWithString:[NSString stringWithUTF8String:again[1][0].c_str()]] path] UTF8String]);
  EXPECT_NE(none.find("No pages found."), std::string::npos) << none;
  EXPECT_NE(none.find("&lt;nothing like this&gt;"), std::string::npos) << none;
}

TEST_F(HelpTest, SearchingAnUnknownBookOpensNothing) {
  Obj help = Manager();
  host().call(help, kFind, "widget", "Manual Help");  // not registered yet
  host().call(help, kFind, "", "Manual Help");
  EXPECT_TRUE(Opened().empty());
}

TEST_F(HelpTest, ContextHelpModeOnAndOff) {
  auto &h = host();
  EXPECT_FALSE(h.call_shared<bool>("NSHelpManagerZRV", "isContextHelpModeActive as boolean"));
  h.call_shared("NSHelpManagerZRV", "setContextHelpModeActive(active as boolean)", true);
  EXPECT_TRUE(h.call_shared<bool>("NSHelpManagerZRV", "isContextHelpModeActive as boolean"));
  h.call_shared("NSHelpManagerZRV", "setContextHelpModeActive(active as boolean)", false);
  EXPECT_FALSE(h.call_shared<bool>("NSHelpManagerZRV", "isContextHelpModeActive as boolean"));
  EXPECT_EQ(h.utf8(h.call_shared<Str>("NSHelpManagerZRV", "NSContextHelpModeDidActivateNotification as string")),
            "NSContextHelpModeDidActivateNotification");
  EXPECT_EQ(h.utf8(h.call_shared<Str>("NSHelpManagerZRV", "NSContextHelpModeDidDeactivateNotification as string")),
            "NSContextHelpModeDidDeactivateNotification");
}

TEST_F(HelpTest, InstancesShareTheHelpManager) {
  Obj first = Manager();
  Obj second = Manager();
  const int64_t handle = host().get<int64_t>(first, "Handle");
  EXPECT_NE(handle, 0);
  EXPECT_EQ(host().get<int64_t>(second, "Handle"), handle);
  EXPECT_HOST_EXCEPTION(host().call(first, "Constructor"), "UnsupportedOperationException",
                        "Constructor called too often. Object is already initialized.");
  first = Obj();
  // The second is still the registered wrapper: the bundle's help manager answers through it.
  EXPECT_TRUE(host().call<bool>(second, kRegister, Bundle("Manual.bundle")));
}

TEST_F(HelpTest, NeverConstructedManagerDoesNothing) {
  Obj help = host().new_object("NSHelpManagerZRV");
  EXPECT_FALSE(host().call<bool>(help, kRegister, Bundle("Manual.bundle")));
  host().call(help, kOpenAnchor, "intro", "Manual Help");
  EXPECT_TRUE(Opened().empty());
}

}  // namespace
