// Declarations in the host language's syntax, and what their types are.
#include "internal.h"

#include <cctype>

namespace xhost {

namespace {
// Declarations are ASCII; the checks stay inline, off the locale's tables.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word(char c) { return is_digit(c) || (fold(c) >= 'a' && fold(c) <= 'z') || c == '_'; }

struct Scanner {
  std::string_view text;
  size_t pos = 0;

  void skip() {
    while (pos < text.size() && is_space(text[pos])) ++pos;
  }
  bool at_end() {
    skip();
    return pos >= text.size();
  }
  bool peek(char c) {
    skip();
    return pos < text.size() && text[pos] == c;
  }
  bool take(char c) {
    if (!peek(c)) return false;
    ++pos;
    return true;
  }
  [[noreturn]] void fail(const std::string &what) {
    throw std::invalid_argument("expected " + what + " at position " + std::to_string(pos) + " of \"" +
                                std::string(text) + "\"");
  }
  std::string identifier(const char *what) {
    skip();
    size_t b = pos;
    while (pos < text.size() && is_word(text[pos])) ++pos;
    if (b == pos || is_digit(text[b])) fail(what);
    return std::string(text.substr(b, pos - b));
  }
  // A keyword such as "As", whole word, any case.
  bool keyword(const char *word) {
    skip();
    size_t n = std::char_traits<char>::length(word);
    if (pos + n > text.size() || !same_name(text.substr(pos, n), word)) return false;
    if (pos + n < text.size() && is_word(text[pos + n])) return false;
    pos += n;
    return true;
  }
  // Dotted name, optionally followed by "()" for an array.
  std::string type() {
    std::string t = identifier("a type name");
    while (take('.')) t += "." + identifier("a type name after \".\"");
    if (peek('(')) {
      ++pos;
      if (!take(')')) fail("\")\" after \"(\" in an array type");
      t += "()";
    }
    return t;
  }
  // A default value: everything up to the next top-level "," or ")".
  std::string literal() {
    skip();
    size_t b = pos;
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
      char c = text[pos];
      if (c == '"') quoted = !quoted;
      else if (!quoted && (c == ',' || c == ')')) break;
    }
    if (quoted) fail("a closing quote in a default value");
    size_t e = pos;
    while (e > b && is_space(text[e - 1])) --e;
    if (e == b) fail("a default value after \"=\"");
    return std::string(text.substr(b, e - b));
  }
};
}  // namespace

// Throws std::invalid_argument on a syntax error. For example, Foo(ByRef a As Integer, b() As
// String = "x") As Boolean gives two parameters, a by reference and b of type "String()" with its
// default still quoted, and the result "Boolean". Without a final "As", result stays empty.
Declaration parse_declaration(std::string_view text) {
  Scanner s{text};
  Declaration d;
  if (s.at_end()) s.fail("a declaration");
  d.name = s.identifier("a member name");
  while (s.take('.')) d.name += "." + s.identifier("a name after \".\"");
  if (s.take('(')) {
    if (!s.take(')')) {
      do {
        Param p;
        if (s.keyword("ByRef")) p.byref = true;
        else s.keyword("ByVal");
        p.name = s.identifier("a parameter name");
        // "values() as String" declares an array parameter, like "values as String()".
        bool array = s.take('(');
        if (array && !s.take(')')) s.fail("\")\" after \"(\" in parameter " + p.name);
        if (!s.keyword("As")) s.fail("\"As\" after parameter " + p.name);
        p.type = s.type();
        // The check keeps "values() as String()" from becoming "String()()".
        if (array && p.type.find("()") == std::string::npos) p.type += "()";
        if (s.take('=')) {
          p.has_default = true;
          p.default_value = s.literal();
        }
        d.params.push_back(std::move(p));
      } while (s.take(','));
      if (!s.take(')')) s.fail("\",\" or \")\"");
    }
  }
  if (s.keyword("As")) d.result = s.type();
  if (!s.at_end()) s.fail("the end of the declaration");
  return d;
}

// Lookup ignores case. A name outside the table is no error here: it is taken for an object type
// and becomes a Handle.
TypeInfo type_info(std::string_view type) {
  TypeInfo t;
  if (type.empty()) return t;
  std::string n = lower(type);
  struct Entry {
    const char *name;
    TypeKind kind;
    bool is_unsigned;
  };
  static const Entry kScalars[] = {
      {"integer", TypeKind::Int64, false}, {"int64", TypeKind::Int64, false},
      {"uinteger", TypeKind::Int64, true}, {"uint64", TypeKind::Int64, true},
      {"ptr", TypeKind::Int64, true},      {"int32", TypeKind::Int32, false},
      {"uint32", TypeKind::Int32, true},   {"color", TypeKind::Int32, true},
      {"int16", TypeKind::Int16, false},   {"uint16", TypeKind::Int16, true},
      {"int8", TypeKind::Int8, false},     {"uint8", TypeKind::Int8, true},
      {"byte", TypeKind::Int8, true},      {"single", TypeKind::Single, false},
      {"double", TypeKind::Double, false}, {"boolean", TypeKind::Boolean, false},
      {"string", TypeKind::String, false},
  };
  for (auto &e : kScalars)
    if (n == e.name) {
      t.kind = e.kind;
      t.is_unsigned = e.is_unsigned;
      return t;
    }
  t.kind = TypeKind::Handle;
  if (n == "variant") t.is_variant = true;
  // A dotted name that is not an array names an enumeration (FolderItem.PathModes).
  if (n.find('.') != std::string::npos && n.find("()") == std::string::npos) {
    // The order matters: this overrides the Handle set above, while "FolderItem.PathModes()" keeps
    // it, being an array.
    t.kind = TypeKind::Int64;
    t.is_enum = true;
  }
  return t;
}

// Bytes a value takes in an object's field or in ByRef storage; copies there use this width so
// that neighbouring data is not touched.
size_t field_width(const TypeInfo &t) {
  switch (t.kind) {
    case TypeKind::Int8:
    case TypeKind::Boolean: return 1;
    case TypeKind::Int16: return 2;
    case TypeKind::Int32:
    case TypeKind::Single: return 4;
    default: return 8;
  }
}

}  // namespace xhost
