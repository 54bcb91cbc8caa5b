/*
 * Reads scripts line by line and records where each visible plug-in member is used. Every line is
 * cut into tokens, which first update what is known about classes and variable types, and are then
 * followed as member chains whose matches land in the shared result map. Because a line only sees
 * what earlier lines of the same script, or its own declarations, have established, lines must be
 * fed in file order. Names are compared in lower case.
 */
#include "usage.h"

#include "reference.h"

#include <cctype>
#include <fstream>
#include <set>

namespace usage {
namespace {
using xhost::ClassInfo;
using xhost::Member;

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Identifiers and single punctuation characters of one line, strings and
// numbers left out (as "0"), comments dropped.
std::vector<std::string> tokens(const std::string &line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\'' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) {
      break;
    } else if (c == '"') {
      for (++i; i < line.size(); ++i) {
        if (line[i] != '"') continue;
        // A doubled quote is stepped over as a pair, so "a""b" stays one literal and yields a
        // single "0". An unterminated literal runs to the end of the line.
        if (i + 1 < line.size() && line[i + 1] == '"') ++i;  // "" inside a string
        else break;
      }
      ++i;
      out.push_back("0");
    } else if (ident_start(c)) {
      size_t b = i;
      while (i < line.size() && ident_char(line[i])) ++i;
      out.push_back(line.substr(b, i - b));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '&') {
      ++i;
      while (i < line.size() && ident_char(line[i])) ++i;
      out.push_back("0");
    } else {
      out.push_back(std::string(1, c));
      ++i;
    }
  }
  // Checked on the finished tokens, so Rem counts only as a whole first word; a name such as
  // "remove" is kept.
  if (!out.empty() && lower(out[0]) == "rem") out.clear();
  return out;
}

std::string trimmed(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Holds the state of one script. Variable types have no scope: a later declaration of the same
// name replaces the earlier one for the lines that follow.
struct Reader {
  const xhost::Host &host;
  Uses &uses;
  std::map<std::string, std::string> variable_types;  // lower-case name -> class
  std::map<std::string, std::string> script_supers;   // script class -> its superclass
  std::string current_class;

  // A plug-in class by name, or the plug-in class a script class inherits.
  const ClassInfo *plugin_class(const std::string &name, int depth = 0) {
    if (const ClassInfo *c = host.find_class(name))
      if (c->record) return c;
    auto s = script_supers.find(lower(name));
    // The depth limit ends the recursion when script classes inherit from each other in a circle.
    return s != script_supers.end() && depth < 8 ? plugin_class(s->second, depth + 1) : nullptr;
  }

  // The visible member of that name in the class or the nearest superclass.
  const Member *member(const ClassInfo *c, const std::string &name) {
    for (; c; c = c->super)
      for (const Member &m : c->members)
        if (!reference::hidden(m) && lower(m.decl.name) == lower(name)) return &m;
    return nullptr;
  }

  void note(const ClassInfo &owner, const std::string &name, const Use &use) {
    std::vector<Use> &list = uses[use_key(owner, name)];
    // Comparing with the last entry is enough because lines arrive in order: "a.x = a.x + 1" lists
    // its line once for x.
    if (list.empty() || list.back().file != use.file || list.back().line != use.line) list.push_back(use);
  }

  // "a, b() As [New] T": remembers the class of each name.
  void declarations(const std::vector<std::string> &t) {
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      if (lower(t[i]) != "as") continue;
      size_t type = i + 1;
      if (lower(t[type]) == "new" && type + 1 < t.size()) ++type;
      if (!ident_start(t[type][0])) continue;
      std::string cls = t[type];
      if (type + 1 < t.size() && t[type + 1] == "(" && lower(t[type - 1]) != "new") continue;  // an array of T
      // Walks back from "As" while names are joined by commas. In "Var a, b As T" it stores b,
      // passes the comma, stores a, then stops because "Var" rather than a comma precedes a.
      for (size_t j = i; j-- > 0;) {
        const std::string &w = t[j];
        if (w == "(" || w == ")" || w == ",") continue;
        if (!ident_start(w[0])) break;
        if (j + 2 < t.size() && t[j + 1] == "(" && t[j + 2] == ")") break;  // "values() As T": an array
        variable_types[lower(w)] = cls;
        if (j == 0 || t[j - 1] != ",") break;
      }
    }
  }

  // Skips a balanced "( ... )" starting at i; returns the index after it.
  static size_t after_parentheses(const std::vector<std::string> &t, size_t i) {
    if (i >= t.size() || t[i] != "(") return i;
    int depth = 0;
    for (; i < t.size(); ++i) {
      if (t[i] == "(") ++depth;
      else if (t[i] == ")" && --depth == 0) return i + 1;
    }
    // Unbalanced parentheses give t.size(), which ends the caller's chain.
    return i;
  }

  // Follows "head.member(args).member ..." from the token at i.
  void chain(const std::vector<std::string> &t, size_t i, const Use &use) {
    const ClassInfo *type = nullptr;
    if (lower(t[i]) == "new" && i + 1 < t.size()) {
      type = plugin_class(t[i + 1]);
      if (!type) return;
      if (const Member *ctor = member(type, "Constructor")) note(*ctor->owner, "Constructor", use);
      // Members called on the new object are not lost: the class name after "New" is itself a
      // chain head when line() reaches it.
      return;
    }
    auto v = variable_types.find(lower(t[i]));
    // A variable hides a class of the same name.
    type = v != variable_types.end() ? plugin_class(v->second) : plugin_class(t[i]);
    size_t next = after_parentheses(t, i + 1);
    while (type && next + 1 < t.size() && t[next] == "." && ident_start(t[next + 1][0])) {
      const Member *m = member(type, t[next + 1]);
      if (!m) return;
      note(*m->owner, m->decl.name, use);
      const std::string &result = m->decl.result;
      // A result type containing "(" is an array, so the chain stops there instead of treating it
      // as one element.
      type = result.find('(') == std::string::npos ? plugin_class(result) : nullptr;
      next = after_parentheses(t, next + 2);
    }
  }

  void line(const std::string &text, const std::string &file, int number) {
    std::vector<std::string> t = tokens(text);
    if (t.empty()) return;
    Use use{file, number, trimmed(text)};
    std::string first = lower(t[0]);
    if (first == "class" && t.size() > 1) {
      current_class = t[1];
      // "Class Listener Inherits NSSoundDelegateZRV" on one line
      if (t.size() > 3 && lower(t[2]) == "inherits") script_supers[lower(current_class)] = t[3];
    }
    if (first == "end" && t.size() > 1 && lower(t[1]) == "class") current_class.clear();
    if (first == "inherits" && t.size() > 1 && !current_class.empty()) script_supers[lower(current_class)] = t[1];
    // An event a script subclass implements.
    if ((first == "event" || first == "sub" || first == "function") && t.size() > 1 && !current_class.empty())
      if (const ClassInfo *c = plugin_class(current_class))
        if (const Member *m = member(c, t[1]))
          if (m->kind == xhost::MemberKind::Event) note(*m->owner, m->decl.name, use);
    // Must run before the chains so that a variable declared on this line already has its type.
    declarations(t);
    // A token after "." belongs to a chain already begun. Arguments start their own: in "a.b(c.d)"
    // the chain from a skips the parentheses, and c.d is followed separately.
    for (size_t i = 0; i < t.size(); ++i)
      if (ident_start(t[i][0]) && (i == 0 || t[i - 1] != ".")) chain(t, i, use);
  }
};
}  // namespace

std::string use_key(const ClassInfo &owner, const std::string &member_name) {
  return lower(owner.name) + "." + lower(member_name);
}

Uses find_uses(const xhost::Host &host, const std::vector<std::string> &script_paths) {
  Uses uses;
  for (const std::string &path : script_paths) {
    std::ifstream in(path);
    // A new Reader per script keeps variables and script classes from leaking into the next one,
    // while uses collects across all of them.
    Reader reader{host, uses, {}, {}, {}};
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string file = path.substr(path.find_last_of('/') + 1);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) reader.line(text, file, number);
  }
  return uses;
}

}  // namespace usage
