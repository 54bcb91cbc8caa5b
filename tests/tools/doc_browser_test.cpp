// plughost doc: the reference it writes, opened in a real headless browser.
// Every class page must load and show exactly the declarations `plughost
// list` prints for the class; the index must link every page.
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// Exit code and captured output of one shell command. A status of -1 means there is no exit code:
// the pipe did not open, or the command did not exit normally.
struct Result {
  std::string out;
  int status;
};

Result run(const std::string &command) {
  // The shell runs the string, so callers can add redirections: output on stderr reaches out only
  // where the command says 2>&1.
  FILE *p = popen(command.c_str(), "r");
  Result r{"", -1};
  if (!p) return r;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  // Closing waits for the command to end and must follow the read loop, which drains the pipe
  // first. WEXITSTATUS has a meaning only after a normal exit, so a command killed by a signal
  // gives -1, not a number that looks like an exit code.
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives the first of the two paths that this user may execute. An empty answer makes the browser
// test skip itself instead of failing.
std::string browser() {
  for (const char *path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

// The page's DOM after loading, as the browser serialises it. Each run gets
// a profile folder of its own.
Result dump_dom(const std::string &browser, const std::string &page, const std::string &profile) {
  std::string command = "timeout 60 " + browser +
                        " --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --user-data-dir=" + profile;
  if (geteuid() == 0) command += " --no-sandbox";  // the sandbox refuses to run as root
  return run(command + " --dump-dom file://" + page + " 2>/dev/null");
}

// Turns the serialised HTML of a declaration back into plain text in one pass, so decoded text is
// not decoded again: "&amp;lt;" becomes "&lt;", not "<". Tags vanish but the text between them
// stays, which makes a linked class name compare equal to the plain name in the listing.
std::string unescape(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {  // a tag inside the code: a link
      i = s.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (s[i] == '&') {
      static const std::pair<const char *, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
      bool found = false;
      for (auto &e : kEntities)
        if (s.compare(i, std::char_traits<char>::length(e.first), e.first) == 0) {
          out += e.second;
          // Stops on the entity's last character, since the loop's own increment steps past it.
          i += std::char_traits<char>::length(e.first) - 1;
          found = true;
          break;
        }
      if (found) continue;
    }
    out += s[i];
  }
  return out;
}

// The text of every <code class="decl"> element, in page order.
std::vector<std::string> declarations_in(const std::string &dom) {
  std::vector<std::string> out;
  const std::string open = "<code class=\"decl\">";
  // If a closing tag is absent, end is npos: the rest of the page becomes the last entry and the
  // next find ends the loop.
  for (size_t at = dom.find(open); at != std::string::npos; at = dom.find(open, at)) {
    at += open.size();
    // Declarations hold links and a comment span, never a nested <code>.
    size_t end = dom.find("</code>", at);
    out.push_back(unescape(dom.substr(at, end - at)));
    at = end;
  }
  return out;
}

// Class name -> the declaration lines of the IDE listing, own and inherited.
std::map<std::string, std::vector<std::string>> listing_by_class(const std::string &listing) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(listing);
  std::string line, current;
  while (std::getline(in, line)) {
    // Indexing the map here creates the entry even if no member follows, so a class without
    // members still gets its page checked, against an empty list.
    if (line.rfind("Class ", 0) == 0) current = line.substr(6), out[current];
    else if (line == "End Class") current.clear();
    else if (!current.empty() && line.rfind("  ", 0) == 0 && line.rfind("  Inherits ", 0) != 0 &&
             line.rfind("  // Inherited from ", 0) != 0)
      out[current].push_back(line.substr(2));
  }
  return out;
}

// Writes the reference and the listing from the same two plug-ins, loads the pages in parallel,
// then compares them. Exit code 0 from both commands also means that the host found no broken
// record.
TEST(PlughostDoc, EveryClassPageLoadsInABrowserWithItsMembers) {
  std::string chromium = browser();
  if (chromium.empty()) GTEST_SKIP() << "no chromium to open the pages in (scripts/install-deps installs it)";
  xhost_test::TempFolder folder("tessik-doc");
  ASSERT_FALSE(folder.path().empty());
  std::string plugins = std::string(" --plugin ") + XHOST_QUORVELCORE_PLUGIN + " --plugin " + XHOST_TESSIK_PLUGIN;
  std::string outdir = folder.path() + "/reference";
  Result doc = run(std::string(XHOST_PLUGHOST) + " doc " + outdir + plugins + " 2>&1");
  ASSERT_EQ(doc.status, 0) << doc.out;
  // Here stderr is not merged into the output, because the text is parsed as a listing.
  Result list = run(std::string(XHOST_PLUGHOST) + " list " + XHOST_QUORVELCORE_PLUGIN + " " + XHOST_TESSIK_PLUGIN);
  ASSERT_EQ(list.status, 0) << list.out;
  auto expected = listing_by_class(list.out);
  ASSERT_GT(expected.size(), 1u);

  // Slot 0 is the index, and the result at position i belongs to the page at position i.
  std::vector<std::string> pages{"index"};
  for (auto &c : expected) pages.push_back(c.first);
  std::vector<Result> doms(pages.size());
  // Workers draw page numbers from this counter, so no two load the same page. Each writes just
  // its own slot of a vector sized beforehand, so the results need no lock.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  // hardware_concurrency may answer 0 when it cannot tell; the bounds keep the number of browsers
  // between 2 and 8.
  for (unsigned w = 0; w < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++w)
    workers.emplace_back([&, w] {
      for (size_t i; (i = next++) < pages.size();)
        doms[i] = dump_dom(chromium, outdir + "/" + pages[i] + ".html",
                           folder.path() + "/profile-" + std::to_string(w) + "-" + std::to_string(i));
    });
  // The results may be read only once the workers have finished.
  for (auto &t : workers) t.join();

  ASSERT_EQ(doms[0].status, 0);
  for (size_t i = 1; i < pages.size(); ++i) {
    const std::string &cls = pages[i];
    EXPECT_NE(doms[0].out.find("<a href=\"" + cls + ".html\">" + cls + "</a>"), std::string::npos)
        << "index has no link to " << cls;
    EXPECT_EQ(doms[i].status, 0) << cls;
    EXPECT_NE(doms[i].out.find("<h1>Class " + cls + "</h1>"), std::string::npos) << cls << " did not load:\n"
                                                                                  << doms[i].out;
    // Comparing whole vectors checks order and count as well as text, so a missing, doubled or
    // misplaced declaration fails too.
    EXPECT_EQ(declarations_in(doms[i].out), expected[cls]) << "members of " << cls;
  }
}

TEST(PlughostDoc, MembersShowTheExampleLinesThatUseThem) {
  xhost_test::TempFolder folder("tessik-doc");
  ASSERT_FALSE(folder.path().empty());
  std::string examples = folder.path() + "/examples";
  xhost_test::WriteFile(examples + "/sample.xs",
                        "Var id As New NSUUIDZRV\n"
                        "Print id.UUIDString // the text\n"
                        "Print NSProcessInfoZRV.processInfo.hostName\n"
                        "Var s As String = \"id.copy\"\n"
                        "Class Listener Inherits NSSoundDelegateZRV\n"
                        "  Event SoundFinished(s As NSSoundZRV, didFinishPlaying As Boolean)\n"
                        "  End Event\n"
                        "End Class\n");
  std::string outdir = folder.path() + "/reference";
  Result doc = run(std::string(XHOST_PLUGHOST) + " doc " + outdir + " --examples " + examples + " --plugin " +
                XHOST_QUORVELCORE_PLUGIN + " --plugin " + XHOST_TESSIK_PLUGIN + " 2>&1");
  ASSERT_EQ(doc.status, 0) << doc.out;
  std::string uuid = run("cat " + outdir + "/NSUUIDZRV.html").out;
  std::string info = run("cat " + outdir + "/NSProcessInfoZRV.html").out;
  std::string delegate = run("cat " + outdir + "/NSSoundDelegateZRV.html").out;
  auto use = [](int line, const std::string &text) {
    return "<li><span class=\"where\">sample.xs:" + std::to_string(line) + "</span><code>" + text + "</code></li>";
  };
  EXPECT_NE(uuid.find(use(1, "Var id As New NSUUIDZRV")), std::string::npos) << uuid;
  EXPECT_NE(uuid.find(use(2, "Print id.UUIDString // the text")), std::string::npos) << uuid;
  EXPECT_NE(info.find(use(3, "Print NSProcessInfoZRV.processInfo.hostName")), std::string::npos) << info;
  // An event a script subclass implements.
  EXPECT_NE(delegate.find(use(6, "Event SoundFinished(s As NSSoundZRV, didFinishPlaying As Boolean)")),
            std::string::npos) << delegate;
  // A member named inside a string is not a use.
  EXPECT_EQ(uuid.find("sample.xs:4"), std::string::npos) << uuid;
}

// Exit code 64 stands for a wrong command line and 2 for a plug-in that does not load. In the
// second call "out" is taken as the folder and --bogus is then refused, before any plug-in is
// loaded.
TEST(PlughostDoc, Usage) {
  EXPECT_EQ(run(std::string(XHOST_PLUGHOST) + " doc 2>&1").status, 64);
  EXPECT_EQ(run(std::string(XHOST_PLUGHOST) + " doc out --bogus 2>&1").status, 64);
  // Loading comes before the folder is made, so this failing run does not create /tmp/never.
  Result missing = run(std::string(XHOST_PLUGHOST) + " doc /tmp/never --plugin /nonexistent/plugin.so 2>&1");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot load plug-in /nonexistent/plugin.so"), std::string::npos) << missing.out;
}

}  // namespace
