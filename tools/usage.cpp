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
// numbers left out (as kString and kNumber), comments dropped.
const char kString[] = "\"";
const char kNumber[] = "0";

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
        if (i + 1 < line.size() && line[i + 1] == '"') ++i;  // "" inside a string
        else break;
      }
      ++i;
      out.push_back(kString);
    } else if (ident_start(c)) {
      size_t b = i;
      while (i < line.size() && ident_char(line[i])) ++i;
      out.push_back(line.substr(b, i - b));
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '&') {
      ++i;
      while (i < line.size() && ident_char(line[i])) ++i;
      out.push_back(kNumber);
    } else {
      out.push_back(std::string(1, c));
      ++i;
    }
  }
  if (!out.empty() && lower(out[0]) == "rem") out.clear();
  return out;
}

std::string trimmed(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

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

  // What an argument is, where the line shows it: "string", "number", a
  // class name (lower case), or "" when it does not.
  std::string argument_type(const std::vector<std::string> &t, size_t begin, size_t end) {
    if (end == begin + 1) {
      if (t[begin] == kString) return "string";
      if (t[begin] == kNumber) return "number";
      auto v = variable_types.find(lower(t[begin]));
      if (v != variable_types.end()) return lower(v->second);
      std::string l = lower(t[begin]);
      if (l == "true" || l == "false") return "boolean";
    }
    if (end > begin + 1 && lower(t[begin]) == "new") return lower(t[begin + 1]);
    return "";
  }

  // The arguments of a call: inside the parentheses at i, else (a Sub called
  // without them) the rest of the line; none before an operator or the end.
  std::vector<std::string> arguments(const std::vector<std::string> &t, size_t i) {
    std::vector<std::string> out;
    size_t begin = i, end = t.size();
    if (i < t.size() && t[i] == "(") {
      begin = i + 1;
      end = after_parentheses(t, i) - 1;
    } else if (i >= t.size() || !(ident_start(t[i][0]) || t[i] == kString || t[i] == kNumber)) {
      return out;
    }
    int depth = 0;
    size_t start = begin;
    for (size_t j = begin; j <= end && j <= t.size(); ++j) {
      bool last = j == end || j == t.size();
      if (!last && t[j] == "(") ++depth;
      if (!last && t[j] == ")") --depth;
      if (last || (depth == 0 && t[j] == ",")) {
        if (j > start || !out.empty() || !last) out.push_back(argument_type(t, start, j));
        start = j + 1;
      }
    }
    return out;
  }

  // How well a parameter type takes an argument: 2 it does, 0 unknown, -1 it does not.
  int fit(const std::string &parameter, const std::string &argument) {
    if (argument.empty()) return 0;
    std::string p = lower(parameter);
    static const std::set<std::string> kNumbers = {"integer", "int8", "int16", "int32", "int64", "uinteger",
                                                  "uint8", "uint16", "uint32", "uint64", "byte", "single",
                                                  "double", "currency"};
    if (p == argument || p == "variant") return 2;
    if (argument == "number") return kNumbers.count(p) ? 2 : -1;
    if (argument == "string") return p == "string" || p == "text" ? 2 : -1;
    for (const ClassInfo *c = host.find_class(argument); c; c = c->super)
      if (lower(c->name) == p) return 2;
    return host.find_class(argument) || kNumbers.count(argument) || argument == "boolean" ? -1 : 0;
  }

  // The visible member of that name in the class or a superclass that best
  // takes the arguments; with none given, the first of that name.
  const Member *member(const ClassInfo *c, const std::string &name, const std::vector<std::string> *args = nullptr) {
    const Member *best = nullptr;
    int best_score = -1000;
    for (; c; c = c->super)
      for (const Member &m : c->members) {
        if (reference::hidden(m) || lower(m.decl.name) != lower(name)) continue;
        if (!args) return &m;
        size_t required = 0;
        for (auto &p : m.decl.params) required += p.has_default ? 0 : 1;
        int score = args->size() >= required && args->size() <= m.decl.params.size() ? 100 : 0;
        for (size_t a = 0; a < args->size() && a < m.decl.params.size(); ++a)
          score += fit(m.decl.params[a].type, (*args)[a]);
        if (score > best_score) best = &m, best_score = score;
      }
    return best;
  }

  void note(const Member &m, const Use &use) {
    std::vector<Use> &list = uses[&m];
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
      std::vector<std::string> args = arguments(t, i + 2);
      if (const Member *ctor = member(type, "Constructor", &args)) note(*ctor, use);
      return;
    }
    auto v = variable_types.find(lower(t[i]));
    type = v != variable_types.end() ? plugin_class(v->second) : plugin_class(t[i]);
    size_t next = after_parentheses(t, i + 1);
    while (type && next + 1 < t.size() && t[next] == "." && ident_start(t[next + 1][0])) {
      std::vector<std::string> args = arguments(t, next + 2);
      const Member *m = member(type, t[next + 1], &args);
      if (!m) return;
      note(*m, use);
      const std::string &result = m->decl.result;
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
          if (m->kind == xhost::MemberKind::Event) note(*m, use);
    declarations(t);
    for (size_t i = 0; i < t.size(); ++i)
      if (ident_start(t[i][0]) && (i == 0 || t[i - 1] != ".")) chain(t, i, use);
  }
};
}  // namespace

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
