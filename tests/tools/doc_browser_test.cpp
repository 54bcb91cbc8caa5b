// plughost doc: the reference it writes, opened in a real headless browser.
// Every class page must load and show exactly the declarations `plughost
// list --inherited` prints for the class; the index must link every page and
// its search find members. And the prose the reference merges: `plughost
// descriptions` names what is missing or astray, `plughost list --describe`
// prints it.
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

// Runs the plughost program through the shell and judges it by its exit status and its text. The
// browser test reduces two sources to the same form, the declarations in a loaded page's DOM and
// the lines of the listing, so that they can be compared as plain vectors. Other tests search the
// written HTML or the command's output directly and need no browser, while the two that need
// Chromium are skipped where it is absent. Output folders, example scripts and descriptions live
// in a temporary folder that each such test makes for itself.
struct Result {
  std::string out;
  // The exit code of the command, or -1 when it could not be started or did not end by exiting.
  int status;
};

// Collects standard output only; a command that should also give its error text has to end in
// 2>&1.
Result run(const std::string &command) {
  FILE *p = popen(command.c_str(), "r");
  // Starts at -1, so a failed popen is returned as a failure without further work.
  Result r{"", -1};
  if (!p) return r;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  // Called only after the output was read to its end: closing the pipe earlier could stop a
  // command that is still writing. It also waits for the command to finish.
  int status = pclose(p);
  // The wait status is not the exit code itself. WEXITSTATUS has a meaning only after a normal
  // exit, so an end by signal is mapped to -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Both paths as plain arguments, the form that the list and descriptions commands are given here;
// doc takes each one behind its own --plugin.
const std::string kPlugins = std::string(XHOST_QUORVELCORE_PLUGIN) + " " + XHOST_TESSIK_PLUGIN;

// The text of the element with that id up to the next member.
std::string member_div(const std::string &page, const std::string &id) {
  // The closing quote belongs to the search, so "m-constructor" does not find "m-constructor-2".
  size_t at = page.find("<div class=\"member\" id=\"" + id + "\">");
  // For a missing member the empty text makes a check for a line fail, but a check for its absence
  // pass.
  if (at == std::string::npos) return "";
  // Starting one past the match keeps the search from finding the same element again. The last
  // member of a page runs to the end of the text.
  size_t end = page.find("<div class=\"member\"", at + 1);
  return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// An empty answer means that neither path holds an executable browser, and the callers then skip
// their test.
std::string browser() {
  for (const char *path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

// The page's DOM after loading, as the browser serialises it. Each run gets
// a profile folder of its own.
Result dump_dom(const std::string &browser, const std::string &page, const std::string &profile) {
  // The timeout ends a browser that hangs, and the status is then not 0, so the page counts as
  // failed instead of blocking the whole run.
  std::string command = "timeout 60 " + browser +
                        " --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --user-data-dir=" + profile;
  if (geteuid() == 0) command += " --no-sandbox";  // the sandbox refuses to run as root
  // The browser's messages are dropped, so that the output holds the DOM alone.
  return run(command + " --dump-dom file://" + page + " 2>/dev/null");
}

// Turns serialised HTML back into plain text in a single pass, dropping tags and decoding four
// entities. What was decoded is not read again: "&amp;lt;" becomes "&lt;" and not "<".
std::string unescape(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {  // a tag inside the code: a link
      // The index is left on the closing bracket, and the loop's own increment steps past it.
      i = s.find('>', i);
      // A tag that is never closed ends the text, as there is nothing after it to resume from.
      if (i == std::string::npos) break;
      continue;
    }
    if (s[i] == '&') {
      static const std::pair<const char *, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
      bool found = false;
      for (auto &e : kEntities)
        if (s.compare(i, std::char_traits<char>::length(e.first), e.first) == 0) {
          out += e.second;
          // One less than the entity's length, since the loop adds the last step: for "&lt;" the
          // index moves by 3 here and by 1 there.
          i += std::char_traits<char>::length(e.first) - 1;
          found = true;
          break;
        }
      if (found) continue;
    }
    // An ampersand that begins none of the four entities arrives here too and is kept as it
    // stands.
    out += s[i];
  }
  return out;
}

// The text of every <code class="decl"> element, in page order.
std::vector<std::string> declarations_in(const std::string &dom) {
  std::vector<std::string> out;
  const std::string open = "<code class=\"decl\">";
  for (size_t at = dom.find(open); at != std::string::npos; at = dom.find(open, at)) {
    at += open.size();
    // Declarations hold links and a comment span, never a nested <code>.
    size_t end = dom.find("</code>", at);
    out.push_back(unescape(dom.substr(at, end - at)));
    // Goes on behind this element. Were the closing tag missing, this would be npos, the next
    // search would find nothing and the loop would end.
    at = end;
  }
  return out;
}

// Class name -> the declaration lines of the IDE listing, own and inherited.
std::map<std::string, std::vector<std::string>> listing_by_class(const std::string &listing) {
  // Keeps the lines indented by two spaces inside a class, less that indent: "  Property Handle As
  // Integer" is stored as "Property Handle As Integer". The lines naming a superclass or the
  // origin of inherited members are left out, since they are no declarations.
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(listing);
  std::string line, current;
  while (std::getline(in, line)) {
    // Indexing the map creates the entry at once, so a class without any declaration still gets
    // its page checked.
    if (line.rfind("Class ", 0) == 0) current = line.substr(6), out[current];
    else if (line == "End Class") current.clear();
    else if (!current.empty() && line.rfind("  ", 0) == 0 && line.rfind("  Inherits ", 0) != 0 &&
             line.rfind("  // Inherited from ", 0) != 0)
      out[current].push_back(line.substr(2));
  }
  return out;
}

TEST(PlughostDoc, EveryClassPageLoadsInABrowserWithItsMembers) {
  std::string chromium = browser();
  if (chromium.empty()) GTEST_SKIP() << "no chromium to open the pages in (scripts/install-deps installs it)";
  xhost_test::TempFolder folder("tessik-doc");
  ASSERT_FALSE(folder.path().empty());
  std::string plugins = std::string(" --plugin ") + XHOST_QUORVELCORE_PLUGIN + " --plugin " + XHOST_TESSIK_PLUGIN;
  std::string outdir = folder.path() + "/reference";
  Result doc = run(std::string(XHOST_PLUGHOST) + " doc " + outdir + plugins + " 2>&1");
  ASSERT_EQ(doc.status, 0) << doc.out;
  // Standard error is not merged in here, because this output is parsed and a stray message must
  // not get into it.
  Result list = run(std::string(XHOST_PLUGHOST) + " list --inherited " + kPlugins);
  ASSERT_EQ(list.status, 0) << list.out;
  auto expected = listing_by_class(list.out);
  // Without this an empty listing would let the loop over the pages pass with nothing checked.
  ASSERT_GT(expected.size(), 1u);

  // The index as the search for a member leaves it, then every page.
  std::vector<std::string> pages{"index.html?q=trimming"};
  // The index page stays at position 0 and the class pages follow from 1; the checks below rely on
  // that.
  for (auto &c : expected) pages.push_back(c.first + ".html");
  // Sized before the threads start: each result goes to its own element and the vector never
  // moves, so the workers need no lock.
  std::vector<Result> doms(pages.size());
  // Shared by the workers; the atomic increment hands every page index to just one of them.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  // Between 2 and 8 workers. The hardware count may be 0 when it is unknown, which gives 2; 16
  // cores give 8.
  for (unsigned w = 0; w < std::max(2u, std::min(8u, std::thread::hardware_concurrency())); ++w)
    workers.emplace_back([&, w] {
      for (size_t i; (i = next++) < pages.size();)
        doms[i] = dump_dom(chromium, outdir + "/" + pages[i],
                           folder.path() + "/profile-" + std::to_string(w) + "-" + std::to_string(i));
    });
  // The results may be read only once all workers are done. The expectations follow here, on the
  // test's own thread.
  for (auto &t : workers) t.join();

  ASSERT_EQ(doms[0].status, 0);
  // The search keeps the class whose member matches, with a link to it, and hides the others.
  const std::string &index = doms[0].out;
  // Finds the attribute naming the page, goes back to the start of the table row around it and
  // cuts at the end of that row. An unknown class gives an empty text.
  auto row = [&index](const std::string &cls) {
    size_t at = index.find("data-page=\"" + cls + ".html\"");
    if (at == std::string::npos) return std::string();
    at = index.rfind("<tr", at);
    return index.substr(at, index.find("</tr>", at) - at);
  };
  std::string sets = row("NSCharacterSetZRV");
  ASSERT_FALSE(sets.empty()) << index;
  // Looks only into the row's opening tag, up to the first bracket, because the word could also
  // occur in the text of the row.
  EXPECT_EQ(sets.substr(0, sets.find('>')).find(" hidden"), std::string::npos) << sets;
  EXPECT_NE(sets.find("<a href=\"NSCharacterSetZRV.html#m-stringbytrimmingcharactersinset\">"
                      "stringByTrimmingCharactersInSet</a>"),
            std::string::npos)
      << sets;
  std::string uuid = row("NSUUIDZRV");
  // A row that is missing altogether fails here as well, as its empty text holds no such
  // attribute.
  EXPECT_NE(uuid.substr(0, uuid.find('>')).find(" hidden"), std::string::npos) << uuid;
  for (size_t i = 1; i < pages.size(); ++i) {
    // Takes off the five characters of ".html": "NSUUIDZRV.html" gives "NSUUIDZRV".
    const std::string cls = pages[i].substr(0, pages[i].size() - 5);
    // Searched in the index with the search still active: rows it hides remain in the DOM, so
    // every class must have its link there.
    EXPECT_NE(doms[0].out.find("<a href=\"" + cls + ".html\">" + cls + "</a>"), std::string::npos)
        << "index has no link to " << cls;
    EXPECT_EQ(doms[i].status, 0) << cls;
    EXPECT_NE(doms[i].out.find("<h1>Class " + cls + "</h1>"), std::string::npos) << cls << " did not load:\n"
                                                                                  << doms[i].out;
    // Compares whole sequences, so a missing, an additional and a misplaced declaration each fail.
    EXPECT_EQ(declarations_in(doms[i].out), expected[cls]) << "members of " << cls;
  }
}

// The screenshot of a page: a PNG of the window's size.
TEST(PlughostDoc, APageMakesAScreenshot) {
  std::string chromium = browser();
  if (chromium.empty()) GTEST_SKIP() << "no chromium to open the pages in (scripts/install-deps installs it)";
  xhost_test::TempFolder folder("tessik-doc");
  ASSERT_FALSE(folder.path().empty());
  std::string outdir = folder.path() + "/reference";
  Result doc = run(std::string(XHOST_PLUGHOST) + " doc " + outdir + " --plugin " + XHOST_QUORVELCORE_PLUGIN +
                   " --plugin " + XHOST_TESSIK_PLUGIN + " 2>&1");
  ASSERT_EQ(doc.status, 0) << doc.out;
  std::string png = folder.path() + "/page.png";
  // The script gets the page and the file to write; as with the browser above, a timeout keeps it
  // from hanging.
  Result shot = run(std::string("timeout 60 ") + XHOST_REFERENCE_SCREENSHOT + " " + outdir +
                    "/NSCharacterSetZRV.html " + png + " 2>&1");
  ASSERT_EQ(shot.status, 0) << shot.out;
  // The first 24 bytes reach up to the height: 8 of signature, 4 of chunk length, 4 of chunk type,
  // 4 of width and 4 of height. od writes them as hex, and tr joins its two lines into 48 digits.
  std::string head = run("head -c 24 " + png + " | od -An -tx1 | tr -d ' \\n'").out;
  // The PNG signature, then the header chunk: 1100 by 1400 pixels.
  EXPECT_EQ(head, "89504e470d0a1a0a0000000d494844520000044c00000578") << png;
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
                        "Var f As FolderItem = SpecialFolder.Temporary\n"
                        "Var walk As New NSDirectoryEnumeratorZRV(f)\n"
                        "Var named As New NSDirectoryEnumeratorZRV(\"/tmp\")\n"
                        "Var cs As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithContentsOfFile(f)\n"
                        "Class Listener Inherits NSSoundDelegateZRV\n"
                        "  Event SoundFinished(s As NSSoundZRV, didFinishPlaying As Boolean)\n"
                        "  End Event\n"
                        "End Class\n");
  std::string outdir = folder.path() + "/reference";
  Result doc = run(std::string(XHOST_PLUGHOST) + " doc " + outdir + " --examples " + examples + " --plugin " +
                XHOST_QUORVELCORE_PLUGIN + " --plugin " + XHOST_TESSIK_PLUGIN + " 2>&1");
  ASSERT_EQ(doc.status, 0) << doc.out;
  // Reads the written file itself rather than a browser's DOM, so this test runs without Chromium
  // and sees the HTML as generated.
  std::string uuid = run("cat " + outdir + "/NSUUIDZRV.html").out;
  std::string info = run("cat " + outdir + "/NSProcessInfoZRV.html").out;
  std::string delegate = run("cat " + outdir + "/NSSoundDelegateZRV.html").out;
  // Builds the complete list item, so that a match proves file name, line number and text
  // together.
  auto use = [](int line, const std::string &text) {
    return "<li><span class=\"where\">sample.xs:" + std::to_string(line) + "</span><code>" + text + "</code></li>";
  };
  EXPECT_NE(uuid.find(use(1, "Var id As New NSUUIDZRV")), std::string::npos) << uuid;
  EXPECT_NE(uuid.find(use(2, "Print id.UUIDString // the text")), std::string::npos) << uuid;
  EXPECT_NE(info.find(use(3, "Print NSProcessInfoZRV.processInfo.hostName")), std::string::npos) << info;
  // An event a script subclass implements.
  EXPECT_NE(delegate.find(use(10, "Event SoundFinished(s As NSSoundZRV, didFinishPlaying As Boolean)")),
            std::string::npos) << delegate;
  // A member named inside a string is not a use.
  EXPECT_EQ(uuid.find("sample.xs:4"), std::string::npos) << uuid;

  // Each line goes under the overload it calls, found by its arguments.
  std::string walker = run("cat " + outdir + "/NSDirectoryEnumeratorZRV.html").out;
  std::string sets = run("cat " + outdir + "/NSCharacterSetZRV.html").out;
  // The page is held by reference to the strings above, which outlive the table. The text is
  // compared with raw HTML, so quotes in it have to be written as &quot;.
  struct Case {
    const std::string &page;
    const char *member, *other;  // the anchor the line belongs under, and one it must not be under
    int line;
    std::string text;
  } cases[] = {
      {walker, "m-constructor-2", "m-constructor", 6, "Var walk As New NSDirectoryEnumeratorZRV(f)"},
      {walker, "m-constructor", "m-constructor-2", 7, "Var named As New NSDirectoryEnumeratorZRV(&quot;/tmp&quot;)"},
      {sets, "m-charactersetwithcontentsoffile-2", "m-charactersetwithcontentsoffile", 8,
       "Var cs As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithContentsOfFile(f)"},
  };
  for (const Case &c : cases) {
    EXPECT_NE(member_div(c.page, c.member).find(use(c.line, c.text)), std::string::npos)
        << c.member << ":\n" << member_div(c.page, c.member);
    EXPECT_EQ(member_div(c.page, c.other).find("sample.xs:" + std::to_string(c.line)), std::string::npos)
        << c.other;
  }
}

// A folder of descriptions with each kind of fault, and one entry that is right.
void write_descriptions(const std::string &dir) {
  // The entry for nextObject is right in spite of its different case and extra spaces. The faults
  // are allObjects, which is left out, and reset, which is no member of the class.
  xhost_test::WriteFile(dir + "/NSEnumeratorZRV.txt",
                        "wraps: NSEnumerator\n"
                        "# a comment\n"
                        "An enumerator hands out objects one at a time. It ends with Nil.\n"
                        "\n"
                        "    Var o As Variant = e.nextObject\n"
                        "\n"
                        "@ Handle As Integer\n"
                        "The platform object.\n"
                        "@   NextObject  as Variant\n"
                        "The next object; Nil after the last.\n"
                        "\n"
                        "    While e.nextObject <> Nil\n"
                        "@ reset\n"
                        "Starts again.\n");
  // Lacks the "wraps:" line, and has an overview but no entry for any member.
  xhost_test::WriteFile(dir + "/NSRangeZRV.txt", "A range.\n");
  // Well formed in itself, but named after a class that neither plug-in registers.
  xhost_test::WriteFile(dir + "/NSGoneZRV.txt", "wraps: NSGone\nGone.\n");
}

TEST(PlughostDescriptions, NameEachMemberWithoutOneAndEachThatIsNoMember) {
  xhost_test::TempFolder folder("tessik-descriptions");
  ASSERT_FALSE(folder.path().empty());
  std::string dir = folder.path();
  write_descriptions(dir);
  Result check = run(std::string(XHOST_PLUGHOST) + " descriptions --descriptions " + dir + " " + kPlugins);
  // Status 1 says that faults were found, as opposed to 64 for a wrong command line.
  EXPECT_EQ(check.status, 1) << check.out;
  const std::string expected[] = {
      "NSEnumeratorZRV: member `allObjects as variant()` has no description\n",
      "NSEnumeratorZRV: `reset` is described but NSEnumeratorZRV declares no such member\n",
      "NSRangeZRV: no \"wraps:\" line naming the class it wraps\n",
      "NSRangeZRV: member `MaxRange as Integer` has no description\n",
      "NSBundleZRV: no descriptions, " + dir + "/NSBundleZRV.txt is missing\n",
      "NSGoneZRV: " + dir + "/NSGoneZRV.txt describes a class that is not registered\n",
  };
  // The output may hold further lines, for other classes without a file too, so each expected line
  // is searched for and the whole is not compared.
  for (const std::string &line : expected) EXPECT_NE(check.out.find(line), std::string::npos) << line << check.out;
  // Entries that match, whatever their spacing and case, are not reported.
  for (const char *fine : {"`Handle As Integer`", "nextObject", "NSEnumeratorZRV: no \"wraps:\"", "NSEnumeratorZRV: no overview"})
    EXPECT_EQ(check.out.find(fine), std::string::npos) << fine << "\n" << check.out;
  // No plug-in is named at all, which counts as wrong usage and not as a clean result.
  EXPECT_EQ(run(std::string(XHOST_PLUGHOST) + " descriptions 2>&1").status, 64);
}

TEST(PlughostList, ShowsEachMemberOnceAndInheritedMembersAsOneLine) {
  std::string plughost = XHOST_PLUGHOST;
  Result collapsed = run(plughost + " list " + kPlugins);
  Result inherited = run(plughost + " list --inherited " + kPlugins);
  ASSERT_EQ(collapsed.status, 0);
  ASSERT_EQ(inherited.status, 0);
  // Cuts one class out of a listing. The line break after the name keeps a class from matching
  // another whose name merely begins the same way.
  auto class_text = [](const std::string &listing, const std::string &cls) {
    size_t at = listing.find("Class " + cls + "\n");
    return at == std::string::npos ? "" : listing.substr(at, listing.find("End Class", at) - at);
  };
  // Counts occurrences, so that a member listed twice is told from one listed once; a plain search
  // could not see the difference.
  auto count = [](const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  std::string mutable_set = class_text(collapsed.out, "NSMutableCharacterSetZRV");
  // The number is that of the members taken over from the superclass, so it has to be adjusted
  // here when that class gains or loses one. The same holds for the 33 below.
  EXPECT_NE(mutable_set.find("\n\n  // inherits 36 members from NSCharacterSetZRV\n"), std::string::npos) << mutable_set;
  EXPECT_EQ(mutable_set.find("characterIsMember"), std::string::npos) << mutable_set;
  std::string archiver = class_text(collapsed.out, "NSKeyedArchiverZRV");
  EXPECT_NE(archiver.find("  // inherits 33 members from NSCoderZRV\n"), std::string::npos) << archiver;
  // In full, each inherited member once, and a constructor the class declares again not at all.
  std::string full = class_text(inherited.out, "NSMutableCharacterSetZRV");
  EXPECT_NE(full.find("  // Inherited from NSCharacterSetZRV\n"), std::string::npos) << full;
  // Both classes declare this constructor, so 2 would mean that the inherited one was listed as
  // well. The line break in the search leaves out overloads with parameters.
  EXPECT_EQ(count(full, "Sub Constructor()\n"), 1u) << full;
  EXPECT_EQ(count(full, "Function characterIsMember(Character As Integer) As Boolean\n"), 1u) << full;
  // The same rule for a constructor that takes a parameter.
  EXPECT_EQ(count(class_text(inherited.out, "NSMutableIndexSetZRV"), "Sub Constructor(index As Integer)\n"), 1u);
}

TEST(PlughostList, DescribePrintsTheProseUnderEachMember) {
  xhost_test::TempFolder folder("tessik-descriptions");
  ASSERT_FALSE(folder.path().empty());
  write_descriptions(folder.path());
  Result list = run(std::string(XHOST_PLUGHOST) + " list --descriptions " + folder.path() + " " + kPlugins);
  ASSERT_EQ(list.status, 0) << list.out;
  // Prose becomes comment lines indented below the declaration, the empty line stays as a bare
  // comment, and the code keeps its own four spaces. The end of the class directly after it shows
  // that the entry for reset, which is no member, is not printed here.
  EXPECT_NE(list.out.find("  Function nextObject() As Variant\n"
                          "    // The next object; Nil after the last.\n"
                          "    //\n"
                          "    //     While e.nextObject <> Nil\n"
                          "End Class\n"),
            std::string::npos)
      << list.out;
  EXPECT_NE(list.out.find("  Property Handle As Integer\n    // The platform object.\n"), std::string::npos) << list.out;
  Result plain = run(std::string(XHOST_PLUGHOST) + " list " + kPlugins);
  // Without a descriptions folder, the listing must show none of the prose.
  EXPECT_EQ(plain.out.find("The next object"), std::string::npos);
  EXPECT_EQ(run(std::string(XHOST_PLUGHOST) + " list --bogus " + kPlugins + " 2>&1").status, 64);
}

TEST(PlughostDoc, Usage) {
  // A missing output folder and an unknown option both count as wrong usage, status 64.
  EXPECT_EQ(run(std::string(XHOST_PLUGHOST) + " doc 2>&1").status, 64);
  EXPECT_EQ(run(std::string(XHOST_PLUGHOST) + " doc out --bogus 2>&1").status, 64);
  // The command line is well formed this time, but the plug-in does not exist: status 2 tells that
  // failure from wrong usage, and the message has to name the path.
  Result missing = run(std::string(XHOST_PLUGHOST) + " doc /tmp/never --plugin /nonexistent/plugin.so 2>&1");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot load plug-in /nonexistent/plugin.so"), std::string::npos) << missing.out;
}

}  // namespace
