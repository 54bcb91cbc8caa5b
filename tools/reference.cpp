/*
 * Turns the classes held by the host into declaration text. describe() collects a class's visible
 * members and then those of its superclasses, and class_text() writes the result out as one block.
 * A set of signatures travels along the superclass chain, so a member declared again by a nearer
 * class is listed only there. The results point into the host's classes and members instead of
 * copying them, so the host's data has to stay in place while they are used. Names are compared
 * without regard to case throughout.
 */
#include "reference.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace reference {
namespace {
using xhost::ClassInfo;
using xhost::Member;
using xhost::MemberKind;

constexpr uint32_t kHiddenFlag = 0x80;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The host's own type names, in the casing of the language reference.
const char *const kTypeNames[] = {
    "Integer", "Int8",    "Int16",   "Int32",      "Int64",      "UInteger", "UInt8",      "UInt16",
    "UInt32",  "UInt64",  "Byte",    "Single",     "Double",     "Boolean",  "String",     "Text",
    "Color",   "Ptr",     "Variant", "MemoryBlock", "FolderItem", "Dictionary", "Object", "DateTime",
    "Date",    "Picture", "Auto",    "CString",    "WString",    "PString",  "Currency",
};

// Only these three words get a fixed casing; other values, quoted strings among them, stay as the
// record writes them.
std::string literal(const std::string &value) {
  std::string l = lower(value);
  if (l == "nil") return "Nil";
  if (l == "true") return "True";
  if (l == "false") return "False";
  return value;
}

std::string parameters(const xhost::Host &host, const std::vector<xhost::Param> &params) {
  std::string out;
  for (auto &p : params) {
    // Every parameter adds at least " As ", so a non-empty out means that one came before and a
    // comma is due.
    if (!out.empty()) out += ", ";
    if (p.byref) out += "ByRef ";
    // Array parameters are written "values() As String".
    bool array = p.type.size() > 2 && p.type.compare(p.type.size() - 2, 2, "()") == 0;
    out += p.name + (array ? "()" : "") + " As " +
           type_name(host, array ? p.type.substr(0, p.type.size() - 2) : p.type);
    if (p.has_default) out += " = " + literal(p.default_value);
  }
  return out;
}

// "Name(params)", and " As Result" when there is one.
std::string signature(const xhost::Host &host, const xhost::Declaration &d, const std::string &extra = "") {
  // The result type is left to the callers, since a Sub has none. extra goes last, after a comma
  // only if there are parameters before it.
  std::string params = parameters(host, d.params);
  if (!extra.empty()) params += (params.empty() ? "" : ", ") + extra;
  return d.name + "(" + params + ")";
}

// A constant's type: the one it declares, else the one its literal has.
std::string constant_type(const xhost::Host &host, const Member &m) {
  if (!m.decl.result.empty()) return type_name(host, m.decl.result);
  const std::string &v = m.constant_value;
  std::string l = lower(v);
  if (!v.empty() && v.front() == '"') return "String";
  if (l == "true" || l == "false") return "Boolean";
  if (l.rfind("&c", 0) == 0) return "Color";
  // Tested before the digits, as the "e" in a value like &hFE would otherwise be taken for an
  // exponent.
  if (l.rfind("&h", 0) == 0 || l.rfind("&b", 0) == 0 || l.rfind("&o", 0) == 0) return "Integer";
  bool number = !l.empty();
  bool fraction = false;
  for (size_t i = 0; i < l.size(); ++i) {
    char c = l[i];
    // "-3" gives Integer, "2.5" and "1e-5" give Double. A minus sign counts only at the start or
    // right after the "e"; an empty value is no number and ends as Variant.
    if (c == '.' || c == 'e') fraction = true;
    else if (!std::isdigit(static_cast<unsigned char>(c)) && !(c == '-' && (i == 0 || l[i - 1] == 'e')))
      number = false;
  }
  if (number) return fraction ? "Double" : "Integer";
  return "Variant";
}

std::vector<std::string> declaration_lines(const xhost::Host &host, const Member &m) {
  const xhost::Declaration &d = m.decl;
  // The host keeps a broken declaration under its name alone; show what the record says.
  if (m.kind != MemberKind::Constant) {
    // Parsed only to see whether it throws; the result is dropped, as m.decl already holds the
    // parts.
    try {
      xhost::parse_declaration(m.text);
    } catch (const std::invalid_argument &) {
      return {"// does not parse: " + m.text};
    }
  }
  std::string shared = m.kind == MemberKind::SharedMethod || m.kind == MemberKind::SharedProperty ? "Shared " : "";
  switch (m.kind) {
    case MemberKind::Property:
    case MemberKind::SharedProperty: {
      std::string line = shared + "Property " + d.name + " As " + type_name(host, d.result);
      if (!m.setter) line += "  // read-only";
      return {line};
    }
    case MemberKind::Method:
    case MemberKind::SharedMethod: {
      if (d.result.empty()) return {shared + "Sub " + signature(host, d)};
      // Both lines of an assignable method belong to one member, so it is counted once and its
      // prose is written once.
      std::vector<std::string> lines{shared + "Function " + signature(host, d) + " As " + type_name(host, d.result)};
      // An assignable method also takes a value: d.integerForKey("k") = 5.
      if (m.setter)
        lines.push_back(shared + "Sub " + signature(host, d, "Assigns value As " + type_name(host, d.result)));
      return lines;
    }
    case MemberKind::Event:
      return {"Event " + signature(host, d) + (d.result.empty() ? "" : " As " + type_name(host, d.result))};
    case MemberKind::Constant:
      return {"Const " + d.name + " As " + constant_type(host, m) + " = " + m.constant_value};
  }
  return {m.text};
}

struct Section {
  const char *title;
  MemberKind kind;
};
// members_of walks this table, so its order is the order of the groups, and a kind left out of it
// would be neither shown nor counted.
const Section kSections[] = {
    {"Properties", MemberKind::Property},
    {"Methods", MemberKind::Method},
    {"Shared properties", MemberKind::SharedProperty},
    {"Shared methods", MemberKind::SharedMethod},
    {"Events", MemberKind::Event},
    {"Constants", MemberKind::Constant},
};

// Constructors first, then by name regardless of case; overloads keep the
// order of the record.
bool shown_before(const Member *a, const Member *b) {
  // Two constructors compare as equal here, and so do overloads, which is why the caller needs a
  // stable sort.
  bool ca = lower(a->decl.name) == "constructor", cb = lower(b->decl.name) == "constructor";
  if (ca != cb) return ca;
  return lower(a->decl.name) < lower(b->decl.name);
}

// Name and parameter types: what makes two declarations the same member.
std::string signature_key(const Member &m) {
  // copy(a As String, b As Integer) ends in "copy(string,integer,". The kind in front keeps a
  // property and a method of one name apart; parameter names, ByRef and the result make no
  // difference.
  std::string key = std::to_string(int(m.kind)) + lower(m.decl.name) + "(";
  for (auto &p : m.decl.params) key += lower(p.type) + ",";
  return key;
}

// shown: signatures a nearer class already lists, left out here and added to.
Members members_of(const xhost::Host &host, const ClassInfo &c, std::set<std::string> &shown) {
  Members out{&c, {}, 0};
  // Collected apart and merged into shown only at the end, so that members of this same class
  // never push each other out.
  std::set<std::string> own;
  for (const Section &s : kSections) {
    std::vector<const Member *> found;
    for (const Member &m : c.members)
      if (m.kind == s.kind && !hidden(m) && !shown.count(signature_key(m))) found.push_back(&m);
    std::stable_sort(found.begin(), found.end(), shown_before);
    Group g{s.title, {}};
    for (const Member *m : found) {
      own.insert(signature_key(*m));
      ++out.count;
      for (std::string &text : declaration_lines(host, *m)) g.lines.push_back(Line{std::move(text), m});
    }
    if (!g.lines.empty()) out.groups.push_back(std::move(g));
  }
  shown.insert(own.begin(), own.end());
  return out;
}

// Groups apart by a blank line; a heading keeps its group beside it. With
// descriptions, each member's prose follows its first line as comments.
void append_members(std::string &out, const Members &m, bool after_heading,
                    const descriptions::Library *library) {
  for (const Group &g : m.groups) {
    if (!after_heading) out += "\n";
    after_heading = false;
    const Member *previous = nullptr;
    for (const Line &l : g.lines) {
      out += "  " + l.text + "\n";
      // Lines of one member stand next to each other, so comparing with the previous line's member
      // is enough to write the prose once.
      if (!library || l.member == previous) continue;
      previous = l.member;
      if (const descriptions::Text *t = descriptions::find(*library, *m.owner, *l.member))
        for (const std::string &line : t->lines) out += line.empty() ? "    //\n" : "    // " + line + "\n";
    }
  }
}
}  // namespace

bool hidden(const Member &m) {
  if (m.flags & kHiddenFlag) return true;
  // The attribute's name decides; its value is not looked at.
  for (auto &a : m.attributes)
    if (a.name && lower(a.name) == "hidden") return true;
  return false;
}

std::string type_name(const xhost::Host &host, const std::string &type) {
  // Takes off the brackets, settles the element type and puts them back: "string()" becomes
  // "String()". A bare "()" is too short to count as an array.
  if (type.size() > 2 && type.compare(type.size() - 2, 2, "()") == 0)
    return type_name(host, type.substr(0, type.size() - 2)) + "()";
  std::string l = lower(type);
  for (const char *name : kTypeNames)
    if (l == lower(name)) return name;
  // Asked after the host's own names, so those win over a class of the same name. An unknown type
  // keeps its spelling.
  if (const ClassInfo *c = host.find_class(type)) return c->name;
  return type;
}

std::vector<const ClassInfo *> plugin_classes(const xhost::Host &host) {
  std::vector<const ClassInfo *> out;
  for (const ClassInfo *c : host.classes())
    if (!c->builtin && c->record) out.push_back(c);
  return out;
}

// Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole name is kept.
std::string plugin_file(const ClassInfo &c) { return c.plugin.substr(c.plugin.find_last_of('/') + 1); }

ClassReference describe(const xhost::Host &host, const ClassInfo &c) {
  // Filled by the class itself first and then upwards from the nearest superclass; another order
  // would keep the wrong declaration of an overridden member.
  std::set<std::string> shown;
  ClassReference r{&c, "", members_of(host, c, shown), {}};
  // A record whose superclass is not registered still names it.
  if (c.super) r.super_name = c.super->name;
  else if (c.record && c.record->superName) r.super_name = c.record->superName;
  for (const ClassInfo *s = c.super; s; s = s->super) {
    // Skips a superclass without a record but still goes on to the ones above it.
    if (!s->record) continue;
    Members m = members_of(host, *s, shown);
    // A superclass whose members are all hidden or declared again lower down gets no entry, so
    // "inherits 0 members" cannot appear.
    if (!m.groups.empty()) r.inherited.push_back(std::move(m));
  }
  return r;
}

std::string class_text(const ClassReference &r, const TextOptions &options) {
  std::string out = "Class " + r.cls->name + "\n";
  if (!r.super_name.empty()) out += "  Inherits " + r.super_name + "\n";
  append_members(out, r.own, false, options.descriptions);
  // Sets the one-line summaries apart from the class's own members. The full form writes a blank
  // line before each heading instead.
  if (!r.inherited.empty() && !options.inherited) out += "\n";
  for (const Members &m : r.inherited) {
    if (!options.inherited) {
      out += "  // inherits " + std::to_string(m.count) + (m.count == 1 ? " member" : " members") + " from " +
             m.owner->name + "\n";
      continue;
    }
    out += "\n  // Inherited from " + m.owner->name + "\n";
    append_members(out, m, true, options.descriptions);
  }
  out += "End Class\n";
  return out;
}

}  // namespace reference
