// plughost doc OUTDIR: a browsable HTML reference of the registered classes,
// one page per class with its overview and its declarations as `plughost
// list` groups them, each with its description and the lines of the example
// scripts that call it, and an index with a search box.
#include "commands.h"
#include "descriptions.h"
#include "reference.h"
#include "usage.h"

#include "xhost/host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {
using reference::ClassReference;
using reference::Members;
using xhost::ClassInfo;

// Works one character at a time, so the '&' of an entity it has just written is not escaped again.
// The quote is covered because index_row puts escaped text inside double-quoted attributes.
std::string escape(const std::string &s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The class selectors here match the class attributes that Writer puts out, so a rename has to be
// made in both places.
const char kStyle[] = R"(
body { font: 15px/1.45 system-ui, sans-serif; margin: 0 auto; max-width: 62em; padding: 1em 2em; color: #222; }
nav { font-size: 13px; margin-bottom: 1em; }
h1 { font-size: 26px; margin: .2em 0; }
h2 { font-size: 19px; border-bottom: 1px solid #ddd; margin-top: 1.6em; }
h3 { font-size: 16px; margin: 1.2em 0 .4em; }
.facts { color: #555; }
.member { margin: .35em 0; }
code { font: 14px/1.4 "DejaVu Sans Mono", monospace; }
code.decl { background: #f4f6f9; border-left: 3px solid #5b7fb8; padding: .15em .5em; display: block;
            width: fit-content; white-space: pre-wrap; overflow-wrap: anywhere; max-width: 100%;
            box-sizing: border-box; }
.about { margin: .3em 0 .5em 1.2em; }
.about p { margin: .25em 0; }
pre { font: 14px/1.4 "DejaVu Sans Mono", monospace; background: #f7f7f7; padding: .4em .7em; margin: .4em 0;
      white-space: pre-wrap; overflow-wrap: anywhere; }
.comment { color: #6a737d; }
ul.uses { margin: .2em 0 .6em 1.5em; padding: 0; list-style: none; font-size: 13px; }
ul.uses li { margin: .1em 0; }
ul.uses code { white-space: pre-wrap; overflow-wrap: anywhere; }
.where { color: #6a737d; margin-right: .5em; }
a { color: #2457a6; text-decoration: none; }
a:hover { text-decoration: underline; }
table.classes td { padding: .15em 1em .15em 0; vertical-align: top; }
#search { font-size: 15px; padding: .3em .5em; width: 24em; max-width: 100%; }
.found { font-size: 13px; }
.found a { margin-right: .8em; }
)";

// Escapes the title itself, so callers pass the plain name. The style sheet is copied into the
// page, which therefore needs no other file to look right.
void page_start(std::ostream &out, const std::string &title) {
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << escape(title)
      << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
}

void page_end(std::ostream &out) { out << "</body>\n</html>\n"; }

// The search of the index: rows whose class, sentence or member names hold
// every word typed stay, with links to the members that match. The page's
// address may carry the words: index.html?q=trimming.
const char kSearchScript[] = R"(
var box = document.getElementById('search');
function filter() {
  var words = box.value.toLowerCase().split(/\s+/).filter(function (w) { return w; });
  document.querySelectorAll('tr.class').forEach(function (row) {
    var text = row.getAttribute('data-text');
    var shown = words.every(function (w) { return text.indexOf(w) >= 0; });
    row.hidden = !shown;
    var found = row.querySelector('.found');
    found.textContent = '';
    if (!shown || !words.length) return;
    row.getAttribute('data-members').split(' ').forEach(function (m) {
      var name = m.split('#')[0];
      if (!words.some(function (w) { return name.toLowerCase().indexOf(w) >= 0; })) return;
      var a = document.createElement('a');
      a.href = row.getAttribute('data-page') + '#' + m.split('#')[1];
      a.textContent = name;
      found.appendChild(a);
    });
  });
  // A plug-in's heading goes with its last shown class.
  var any = false;
  document.querySelectorAll('table.classes').forEach(function (table) {
    var shown = table.querySelector('tr.class:not([hidden])') !== null;
    table.hidden = !shown;
    table.previousElementSibling.hidden = !shown;
    any = any || shown;
  });
  document.getElementById('nothing').hidden = any;
}
box.addEventListener('input', filter);
var asked = new URLSearchParams(location.search).get('q');
if (asked) box.value = asked;
filter();
)";

// A member's anchor on its class page: "m-" and its name, and the
// overload's place among members of that name from the second on.
std::string anchor(const std::string &name, int overload) {
  // `overload` counts from zero: "Open" with 0 gives "m-open", with 1 gives "m-open-2". Both
  // members and index_row build their anchors here, which keeps the links of the index in step
  // with the ids on the class pages.
  std::string out = "m-";
  for (char c : name) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return overload ? out + "-" + std::to_string(overload + 1) : out;
}

// Holds references, so the uses and the library must outlive it. `page_names` has to be complete
// before the first page is written, or a link to a class described later would come out as plain
// text.
struct Writer {
  const xhost::Host &host;
  const usage::Uses &uses;
  const descriptions::Library &library;
  std::set<std::string> page_names;  // classes with a page of their own

  // The link target must agree with the file name doc_command gives the page, the class name plus
  // ".html".
  std::string class_link(const std::string &name) const {
    return page_names.count(name) ? "<a href=\"" + name + ".html\">" + name + "</a>" : escape(name);
  }

  // A declaration line with its class names linked and its comment set apart.
  std::string declaration(const std::string &text) const {
    // Two spaces before the slashes mark the comment. It is cut off first so that words in it are
    // not turned into links.
    size_t comment = text.find("  //");
    std::string code = comment == std::string::npos ? text : text.substr(0, comment);
    std::string out;
    // Takes whole identifiers, so a class name that is merely part of a longer word is not linked.
    // In "&hF400" the '&' is escaped on its own and "hF400" is then looked up as one word.
    for (size_t i = 0; i < code.size();) {
      if (std::isalpha(static_cast<unsigned char>(code[i])) || code[i] == '_') {
        size_t b = i;
        while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_')) ++i;
        out += class_link(code.substr(b, i - b));
      } else {
        out += escape(std::string(1, code[i++]));
      }
    }
    if (comment != std::string::npos) out += "<span class=\"comment\">" + escape(text.substr(comment)) + "</span>";
    return out;
  }

  // Prose as paragraphs, lines indented by four spaces as code blocks (a
  // blank line inside code stays in the block).
  static std::string prose(const descriptions::Text &t) {
    // `paragraph` and `code` are never both filled, since starting one flushes the other. The
    // lines "A", "B", "    x", "", "    y" give one paragraph "A B" and one block holding x, a
    // blank line and y.
    std::string out, paragraph, code;
    auto end_paragraph = [&] {
      if (!paragraph.empty()) out += "<p>" + escape(paragraph) + "</p>\n";
      paragraph.clear();
    };
    auto end_code = [&] {
      while (!code.empty() && code.back() == '\n') code.pop_back();
      if (!code.empty()) out += "<pre>" + escape(code) + "</pre>\n";
      code.clear();
    };
    for (const std::string &l : t.lines) {
      if (l.rfind("    ", 0) == 0) {
        end_paragraph();
        code += l.substr(4) + "\n";
      } else if (l.empty()) {
        // Whether a blank line belongs to the code is not known yet, so it is added for now;
        // end_code takes it off again if no more code follows.
        if (code.empty()) end_paragraph();
        else code += "\n";
      } else {
        end_code();
        paragraph += (paragraph.empty() ? "" : " ") + l;
      }
    }
    // Flushes what the last line left open. At most one of the two has anything to write, so their
    // order does not matter.
    end_paragraph();
    end_code();
    return out;
  }

  // Writes one set of members, the class's own or those of one ancestor. The caller picks the
  // heading level, because inherited groups sit one level deeper under their "Inherited from"
  // heading.
  void members(std::ostream &out, const Members &m, const char *heading) const {
    // Counts the members seen so far by name across the groups of this call, not within one group,
    // so a second "Add" in a later group still becomes "m-add-2".
    std::map<std::string, int> overloads;
    for (const reference::Group &g : m.groups) {
      out << "<" << heading << ">" << g.title << "</" << heading << ">\n";
      for (size_t i = 0; i < g.lines.size(); ++i) {
        const xhost::Member *member = g.lines[i].member;
        // The increment comes after use: the first member of a name gets 0 and so the anchor
        // without a number, which is the one index_row links to.
        out << "<div class=\"member\" id=\"" << anchor(member->decl.name, overloads[member->decl.name]++)
            << "\">";
        // An assignable method's two lines share one description and one list of uses.
        for (; i < g.lines.size() && g.lines[i].member == member; ++i)
          out << "<code class=\"decl\">" << declaration(g.lines[i].text) << "</code>\n";
        // The inner loop stopped on the first line of the next member, and the outer loop is about
        // to step forward; without this that line would be skipped. It relies on a member's lines
        // standing next to each other in the group.
        --i;
        // Looked up under the owner of this set, so an inherited member shows the description from
        // the file of the class that declares it.
        if (const descriptions::Text *t = descriptions::find(library, *m.owner, *member))
          out << "<div class=\"about\">\n" << prose(*t) << "</div>";
        // The key is the member's address, not its name, so overloads have separate lists. It also
        // means the uses and the class references must come from the same host.
        auto found = uses.find(member);
        if (found != uses.end()) {
          out << "\n<ul class=\"uses\">\n";
          for (const usage::Use &u : found->second)
            out << "<li><span class=\"where\">" << escape(u.file) << ":" << u.line << "</span><code>"
                << escape(u.text) << "</code></li>\n";
          out << "</ul>";
        }
        out << "</div>\n";
      }
    }
  }

  // Null when the class has no description file; class_page and index_row then leave out the prose
  // and still write the rest.
  const descriptions::ClassText *text_of(const ClassInfo &c) const {
    auto found = library.find(c.name);
    return found == library.end() ? nullptr : &found->second;
  }

  void class_page(std::ostream &out, const ClassReference &r) const {
    const ClassInfo &c = *r.cls;
    const descriptions::ClassText *text = text_of(c);
    page_start(out, c.name);
    out << "<nav><a href=\"index.html\">Classes</a> &rsaquo; " << escape(c.name) << "</nav>\n";
    out << "<h1>Class " << escape(c.name) << "</h1>\n<p class=\"facts\">";
    if (text && !text->wraps.empty()) out << "Wraps <code>" << escape(text->wraps) << "</code> &middot; ";
    if (!r.super_name.empty()) out << "Inherits " << class_link(r.super_name) << " &middot; ";
    out << "from " << escape(reference::plugin_file(c)) << "</p>\n";
    if (text) out << "<div class=\"overview\">\n" << prose(text->overview) << "</div>\n";
    if (r.own.groups.empty()) out << "<p>This class declares no members of its own.</p>\n";
    members(out, r.own, "h2");
    // Own members come first, then a section for each entry of `inherited` in the order the
    // reference gives them.
    for (const Members &m : r.inherited) {
      out << "<h2>Inherited from " << class_link(m.owner->name) << "</h2>\n";
      members(out, m, "h3");
    }
    page_end(out);
  }

  // What the search looks in: the class name, its sentence, its members.
  void index_row(std::ostream &out, const ClassReference &r) const {
    std::string sentence;
    if (const descriptions::ClassText *text = text_of(*r.cls)) sentence = descriptions::first_sentence(text->overview);
    std::string names, search = r.cls->name + " " + sentence;
    std::set<std::string> seen;
    for (const reference::Group &g : r.own.groups)
      for (const reference::Line &l : g.lines) {
        const std::string &name = l.member->decl.name;
        // Overloads share one link, to the first of them.
        if (!seen.insert(name).second) continue;
        // The script splits this list at spaces and each item at '#', so the separators must
        // change in both places together.
        names += (names.empty() ? "" : " ") + name + "#" + anchor(name, 0);
        search += " " + name;
      }
    // The script lowers the words typed but not this text, so it has to be in lower case already.
    for (char &ch : search) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out << "<tr class=\"class\" data-page=\"" << escape(r.cls->name) << ".html\" data-text=\"" << escape(search)
        << "\" data-members=\"" << escape(names) << "\"><td>" << class_link(r.cls->name) << "</td><td>"
        << escape(sentence) << "<div class=\"found\"></div></td></tr>\n";
  }

  void index_page(std::ostream &out, const std::vector<ClassReference> &classes) const {
    page_start(out, "Class reference");
    out << "<h1>Class reference</h1>\n<p class=\"facts\">Every class the plug-ins register, as Xojo code "
           "declares and uses it: under each member, what it does and the lines of the example scripts that "
           "call it.</p>\n"
           "<p><input id=\"search\" type=\"search\" placeholder=\"Find a class or member\" autofocus></p>\n"
           "<p id=\"nothing\" class=\"facts\" hidden>No class or member matches.</p>\n";
    std::string plugin;
    for (const ClassReference &r : classes) {
      // Starts a new table whenever the plug-in changes, so classes of one plug-in must be
      // adjacent in `classes` to share a heading.
      if (r.cls->plugin != plugin) {
        if (!plugin.empty()) out << "</table>\n";
        plugin = r.cls->plugin;
        // The heading must stay directly before its table: the script hides a table's previous
        // sibling along with it.
        out << "<h2>" << escape(reference::plugin_file(*r.cls)) << "</h2>\n<table class=\"classes\">\n";
      }
      index_row(out, r);
    }
    if (!plugin.empty()) out << "</table>\n";
    // Placed after the search box and the tables because the script runs as soon as it is read and
    // looks them up at once.
    out << "<script>" << kSearchScript << "</script>\n";
    page_end(out);
  }
};

// A folder that cannot be opened gives no scripts, and the pages then simply have no lists of
// uses.
std::vector<std::string> scripts_in(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".xs") == 0) out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  // readdir promises no order; sorting gives the scripts the same order on every run.
  std::sort(out.begin(), out.end());
  return out;
}

// If the file cannot be opened, the write does nothing and the stream stays failed, so the one
// test at the end reports that too.
bool write_file(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return bool(f);
}

// Answers the exit code so that a caller can print and return in one statement; 64 keeps a wrong
// command line apart from the 1 and 2 of doc_command.
int usage_error() {
  std::fprintf(stderr, "usage: plughost doc OUTDIR [--examples DIR] [--descriptions DIR] [--plugin PLUGIN.so ...]\n");
  return 64;
}
}  // namespace

// Exits with 0 when the reference is written, 1 when it is written but the host found broken
// records, and 2 when the plug-ins do not start or a page cannot be written.
int doc_command(const std::vector<std::string> &args, const std::string &lib_dir, const std::string &descriptions_dir) {
  std::string outdir, examples = TESSIK_EXAMPLES_DIR, folder = descriptions_dir;
  std::vector<std::string> plugins;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option given last, without its value, matches none of the option branches. The test for
    // leading dashes keeps it from being taken as OUTDIR, so it ends in the usage message, as does
    // a second folder name.
    bool has_value = i + 1 < args.size();
    if (args[i] == "--examples" && has_value) examples = args[++i];
    else if (args[i] == "--plugin" && has_value) plugins.push_back(args[++i]);
    else if (args[i] == "--descriptions" && has_value) folder = args[++i];
    else if (outdir.empty() && args[i].rfind("--", 0) != 0) outdir = args[i];
    else return usage_error();
  }
  if (outdir.empty()) return usage_error();
  // Any --plugin replaces the default pair instead of adding to it.
  if (plugins.empty()) plugins = {lib_dir + "/QuorvelCore.so", lib_dir + "/Tessik.so"};

  xhost::Host *started = start_with_plugins(plugins);
  if (!started) return 2;
  xhost::Host &host = *started;
  // Broken records do not stop the run; they are printed here and come back as exit code 1 at the
  // end.
  for (auto &e : host.record_errors()) std::fprintf(stderr, "plughost: broken record: %s\n", e.c_str());
  // The result is not checked, since a folder that already exists is fine and a missing one shows
  // up when the pages are written. Only the last level is created, so the parent must exist.
  mkdir(outdir.c_str(), 0777);

  usage::Uses uses = usage::find_uses(host, scripts_in(examples));
  descriptions::Library library = descriptions::load(folder);
  Writer writer{host, uses, library, {}};
  std::vector<ClassReference> classes;
  // A pass of its own, before any page is written, so that pages can link to classes that come
  // later in the list.
  for (const ClassInfo *c : reference::plugin_classes(host)) {
    classes.push_back(reference::describe(host, *c));
    writer.page_names.insert(c->name);
  }
  bool written = true;
  for (const ClassReference &r : classes) {
    std::ostringstream page;
    writer.class_page(page, r);
    // `&=` does not short-circuit, so the remaining pages are still written after one has failed,
    // and the failure is reported once below.
    written &= write_file(outdir + "/" + r.cls->name + ".html", page.str());
  }
  std::ostringstream index;
  writer.index_page(index, classes);
  written &= write_file(outdir + "/index.html", index.str());
  if (!written) {
    std::fprintf(stderr, "plughost: cannot write the reference into %s\n", outdir.c_str());
    return 2;
  }
  std::printf("%zu class pages and index.html written to %s\n", classes.size(), outdir.c_str());
  return host.record_errors().empty() ? 0 : 1;
}
