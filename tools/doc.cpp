// plughost doc OUTDIR: a browsable HTML reference of the registered classes,
// one page per class with its declarations as `plughost list` groups them,
// an index, and under each member the lines of the example scripts that use it.
#include "commands.h"
#include "reference.h"
#include "usage.h"

#include "xhost/host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>

namespace {
using reference::ClassReference;
using reference::Members;
using xhost::ClassInfo;

// Makes text fit for element content and double-quoted attributes. Going character by character
// keeps the ampersands it adds from being escaped again: a<b & c gives a&lt;b &amp; c.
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

// Copied into the head of each page by page_start, so a page needs no stylesheet file beside it.
// The pre rule keeps the spacing inside quoted script lines.
const char kStyle[] = R"(
body { font: 15px/1.45 system-ui, sans-serif; margin: 0 auto; max-width: 62em; padding: 1em 2em; color: #222; }
nav { font-size: 13px; margin-bottom: 1em; }
h1 { font-size: 26px; margin: .2em 0; }
h2 { font-size: 19px; border-bottom: 1px solid #ddd; margin-top: 1.6em; }
h3 { font-size: 16px; margin: 1.2em 0 .4em; }
.facts { color: #555; }
.member { margin: .35em 0; }
code { font: 14px/1.4 "DejaVu Sans Mono", monospace; }
code.decl { background: #f4f6f9; border-left: 3px solid #5b7fb8; padding: .15em .5em; display: inline-block; }
.comment { color: #6a737d; }
ul.uses { margin: .2em 0 .6em 1.5em; padding: 0; list-style: none; font-size: 13px; }
ul.uses li { margin: .1em 0; }
ul.uses code { white-space: pre; }
.where { color: #6a737d; margin-right: .5em; }
a { color: #2457a6; text-decoration: none; }
a:hover { text-decoration: underline; }
table.classes td { padding: .15em 1em .15em 0; vertical-align: top; }
)";

// Leaves the body open; the caller must finish with page_end.
void page_start(std::ostream &out, const std::string &title) {
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << escape(title)
      << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
}

void page_end(std::ostream &out) { out << "</body>\n</html>\n"; }

// Renders pages from data it only refers to, so host and uses must outlive it. page_names has to
// be complete before the first page is rendered: a class added later would appear as plain text on
// the pages already made.
struct Writer {
  const xhost::Host &host;
  const usage::Uses &uses;
  std::set<std::string> page_names;  // classes with a page of their own

  // The link target must match the file name doc_command gives the page, NAME.html. The lookup is
  // case-sensitive and relies on names already being in their registered casing. A name without a
  // page, such as a built-in type, becomes escaped text.
  std::string class_link(const std::string &name) const {
    return page_names.count(name) ? "<a href=\"" + name + ".html\">" + name + "</a>" : escape(name);
  }

  // A declaration line with its class names linked and its comment set apart.
  std::string declaration(const std::string &text) const {
    // Two spaces and slashes start the comment, as in "Property hostName As String  // read-only".
    // A line that begins with "//" has no such spaces and is treated as code.
    size_t comment = text.find("  //");
    std::string code = comment == std::string::npos ? text : text.substr(0, comment);
    std::string out;
    // No increment in the loop header, since both branches move i forward. Words are taken whole
    // before the lookup, so a class name that is merely part of a longer identifier is not linked.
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

  void members(std::ostream &out, const Members &m, const char *heading) const {
    // Overloads share a key, and so do the Function and the "Assigns value" Sub of an assignable
    // method. Their uses therefore appear once, under the first of these lines.
    std::set<std::string> shown;  // uses go under the first line of a name
    for (const reference::Group &g : m.groups) {
      out << "<" << heading << ">" << g.title << "</" << heading << ">\n";
      for (const reference::Line &l : g.lines) {
        std::string key = usage::use_key(*m.owner, l.member->decl.name);
        out << "<div class=\"member\"><code class=\"decl\">" << declaration(l.text) << "</code>";
        auto found = uses.find(key);
        // insert answers true only for a key not yet seen. Because it comes after the test of
        // found, keys without uses are not recorded.
        if (found != uses.end() && shown.insert(key).second) {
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

  // The class's own groups get h2 headings. Each ancestor gets an h2 of its own with its groups
  // one level lower, at h3, so the outline shows where a member comes from.
  void class_page(std::ostream &out, const ClassReference &r) const {
    const ClassInfo &c = *r.cls;
    page_start(out, c.name);
    out << "<nav><a href=\"index.html\">Classes</a> &rsaquo; " << escape(c.name) << "</nav>\n";
    out << "<h1>Class " << escape(c.name) << "</h1>\n<p class=\"facts\">";
    if (!r.super_name.empty()) out << "Inherits " << class_link(r.super_name) << " &middot; ";
    out << "from " << escape(reference::plugin_file(c)) << "</p>\n";
    if (r.own.groups.empty()) out << "<p>This class declares no members of its own.</p>\n";
    members(out, r.own, "h2");
    for (const Members &m : r.inherited) {
      out << "<h2>Inherited from " << class_link(m.owner->name) << "</h2>\n";
      members(out, m, "h3");
    }
    page_end(out);
  }

  void index_page(std::ostream &out, const std::vector<ClassReference> &classes) const {
    page_start(out, "Class reference");
    out << "<h1>Class reference</h1>\n<p class=\"facts\">Every class the plug-ins register, as Xojo code "
           "declares and uses it. Under each member, the lines of the example scripts that use it.</p>\n";
    std::string plugin;
    // Expects the classes of one plug-in to be adjacent. A change of plug-in closes the open table
    // and starts another: classes from A, A, B give a table of two rows and a table of one. The
    // last table is closed after the loop, if there was one.
    for (const ClassReference &r : classes) {
      if (r.cls->plugin != plugin) {
        if (!plugin.empty()) out << "</table>\n";
        plugin = r.cls->plugin;
        out << "<h2>" << escape(reference::plugin_file(*r.cls)) << "</h2>\n<table class=\"classes\">\n";
      }
      out << "<tr><td>" << class_link(r.cls->name) << "</td><td>"
          << (r.super_name.empty() ? "" : "Inherits " + class_link(r.super_name)) << "</td></tr>\n";
    }
    if (!plugin.empty()) out << "</table>\n";
    page_end(out);
  }
};

// A folder that cannot be opened gives an empty list, so the reference is still written, without
// uses. Subfolders are not searched.
std::vector<std::string> scripts_in(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string name = e->d_name;
      // The length test keeps the subtraction from wrapping on short names and leaves out a file
      // called just ".xs".
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".xs") == 0) out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  // readdir promises no order; sorting gives the scripts a fixed one from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

bool write_file(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return bool(f);
}

int usage_error() {
  std::fprintf(stderr, "usage: plughost doc OUTDIR [--examples DIR] [--plugin PLUGIN.so ...]\n");
  return 64;
}
}  // namespace

// Exit codes: 64 for a wrong command line, 2 when a plug-in does not load or a page cannot be
// written, 1 when the reference was written but the host reported broken records, otherwise 0.
int doc_command(const std::vector<std::string> &args, const std::string &lib_dir) {
  std::string outdir, examples = TESSIK_EXAMPLES_DIR;
  std::vector<std::string> plugins;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option in last place has no value; it then matches none of the first three branches,
    // because a folder may not start with "--", and ends as a usage error. So does a second folder
    // name.
    bool has_value = i + 1 < args.size();
    if (args[i] == "--examples" && has_value) examples = args[++i];
    else if (args[i] == "--plugin" && has_value) plugins.push_back(args[++i]);
    else if (outdir.empty() && args[i].rfind("--", 0) != 0) outdir = args[i];
    else return usage_error();
  }
  if (outdir.empty()) return usage_error();
  // Naming even one plug-in replaces both defaults instead of adding to them.
  if (plugins.empty()) plugins = {lib_dir + "/QuorvelCore.so", lib_dir + "/Tessik.so"};

  xhost::Host *started = start_with_plugins(plugins);
  if (!started) return 2;
  xhost::Host &host = *started;
  for (auto &e : host.record_errors()) std::fprintf(stderr, "plughost: broken record: %s\n", e.c_str());
  // The result is not checked because the folder may exist already. If it could not be made, for
  // instance because its parent is missing, opening the pages fails and that is reported below.
  mkdir(outdir.c_str(), 0777);

  usage::Uses uses = usage::find_uses(host, scripts_in(examples));
  Writer writer{host, uses, {}};
  std::vector<ClassReference> classes;
  // A first pass over the classes collects all page names, so the second can link to classes that
  // come later in the list.
  for (const ClassInfo *c : reference::plugin_classes(host)) {
    classes.push_back(reference::describe(host, *c));
    writer.page_names.insert(c->name);
  }
  // One failed write does not stop the others; it is remembered here and reported once at the end.
  bool written = true;
  for (const ClassReference &r : classes) {
    std::ostringstream page;
    writer.class_page(page, r);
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
