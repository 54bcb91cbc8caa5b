/*
 * Turns script text into a flat token list in one pass from left to right. tokenize hands the text
 * to a Lexer, whose run() looks at the character at pos and lets number(), string() or the name
 * and symbol branches consume characters and push a token. These steps share pos, line and out;
 * push stamps the current line on a token, so a line's LineEnd has to be pushed before line
 * advances. Blank lines and comments leave no tokens, and the list closes with an End token. Text
 * that fits no token throws ScriptError.
 */
#include "lexer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace xscript {

std::string lowercase_ascii(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

void unsupported(int line, const std::string &what) {
  throw ScriptError(line, what + " is not supported by plughost");
}

std::string describe(const Token &t) {
  switch (t.kind) {
    case Tok::LineEnd: return "the end of the line";
    case Tok::End: return "the end of the script";
    case Tok::String: return "a string";
    case Tok::Integer:
    case Tok::Double: return "the number " + t.text;
    default: return "'" + t.text + "'";
  }
}

namespace {

// A character for a message: 'x', or an escape for NUL and control bytes.
std::string shown(char c) {
  unsigned char u = (unsigned char)c;
  // Bytes from 0x80 up are shown as escapes too, since one byte of a UTF-8 sequence is not
  // printable text alone.
  if (u < 0x20 || u == 0x7F || u >= 0x80) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", u);
    return buf;
  }
  return std::string("'") + c + "'";
}

bool name_start(char c) { return std::isalpha((unsigned char)c) || c == '_' || (unsigned char)c >= 0x80; }
bool name_char(char c) { return name_start(c) || std::isdigit((unsigned char)c); }

struct Lexer {
  std::string_view src;
  size_t pos = 0;
  int line = 1;
  std::vector<Token> out;

  // Past the end this gives NUL, so the scanning loops stop there without a bounds check of their
  // own.
  char peek(size_t ahead = 0) const { return pos + ahead < src.size() ? src[pos + ahead] : '\0'; }

  void push(Tok kind, std::string text) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.line = line;
    if (kind == Tok::Name) t.lower = lowercase_ascii(t.text);
    out.push_back(std::move(t));
  }

  // A line ends with LF, CR LF or a lone CR.
  bool at_line_break() const { return pos < src.size() && (src[pos] == '\n' || src[pos] == '\r'); }

  void skip_to_line_end() {
    while (pos < src.size() && !at_line_break()) ++pos;
  }

  void line_end() {
    // The underscore must stand alone: "a_" is a single name and does not continue the line. A
    // comment may follow it, since comments push no token.
    if (!out.empty() && out.back().kind == Tok::Name && out.back().text == "_") {
      out.pop_back();  // continuation: the statement goes on
    } else if (!out.empty() && out.back().kind != Tok::LineEnd) {
      push(Tok::LineEnd, "");
    }
    ++line;
    // Steps over the CR of a CR LF pair so that the pair counts as one line.
    if (src[pos] == '\r' && peek(1) == '\n') ++pos;
    ++pos;
  }

  [[noreturn]] void too_big(size_t start) const {
    throw ScriptError(line, "expected an Integer of 64 bits, found " +
                                std::string(src.substr(start, pos - start)) + ", which is too large");
  }

  void number() {
    size_t start = pos;
    if (peek() == '&') {
      char base = char(std::tolower((unsigned char)peek(1)));
      // &c: a Color, RRGGBB or RRGGBBAA, kept as its Integer value
      int radix = base == 'h' || base == 'c' ? 16 : base == 'b' ? 2 : 8;
      pos += 2;
      size_t digits = pos;
      while (std::isxdigit((unsigned char)peek())) ++pos;
      // Takes any hexadecimal digits whatever the base, so that a wrong digit is reported with the
      // whole literal: "&b12" gives the text "12", strtoull stops at the 2, and the check of *end
      // fails.
      std::string text(src.substr(digits, pos - digits));
      if (text.empty()) throw ScriptError(line, std::string("expected digits after '&") + base + "'");
      char *end = nullptr;
      errno = 0;
      uint64_t v = std::strtoull(text.c_str(), &end, radix);
      if (*end) throw ScriptError(line, "expected a number in base " + std::to_string(radix) + ", found '" + text + "'");
      if (errno == ERANGE) too_big(start);
      if (base == 'c') {
        if (text.size() != 6 && text.size() != 8)
          throw ScriptError(line, "expected 6 or 8 hexadecimal digits after '&c', found '" + text + "'");
      }
      push(Tok::Integer, std::string(src.substr(start, pos - start)));
      // The sign bit is kept as it is, so &hFFFFFFFFFFFFFFFF becomes -1, while &hFF is 255.
      out.back().integer = int64_t(v);
      return;
    }
    bool real = false;
    while (std::isdigit((unsigned char)peek())) ++pos;
    // A digit must follow the dot; otherwise the dot stays a Symbol, as in a member access on a
    // number.
    if (peek() == '.' && std::isdigit((unsigned char)peek(1))) {
      real = true;
      ++pos;
      while (std::isdigit((unsigned char)peek())) ++pos;
    }
    // The exponent counts only when a digit follows, directly or after a sign. The step of 2 below
    // passes the 'e' and that sign or first digit.
    if ((peek() == 'e' || peek() == 'E') &&
        (std::isdigit((unsigned char)peek(1)) ||
         ((peek(1) == '-' || peek(1) == '+') && std::isdigit((unsigned char)peek(2))))) {
      real = true;
      pos += 2;
      while (std::isdigit((unsigned char)peek())) ++pos;
    }
    std::string text(src.substr(start, pos - start));
    if (real) {
      push(Tok::Double, text);
      errno = 0;
      out.back().real = std::strtod(text.c_str(), nullptr);
      // ERANGE is also reported for values too small for a Double; those are accepted, and only an
      // infinite result is refused.
      if (errno == ERANGE && std::isinf(out.back().real))
        throw ScriptError(line, "expected a Double, found " + text + ", which is too large");
    } else {
      errno = 0;
      uint64_t v = std::strtoull(text.c_str(), nullptr, 10);
      // 9223372036854775808 is allowed for the Integer minimum written with '-'.
      if (errno == ERANGE || v > uint64_t(1) << 63) too_big(start);
      push(Tok::Integer, text);
      out.back().integer = int64_t(v);
    }
  }

  void string() {
    ++pos;
    std::string text;
    for (;;) {
      if (pos >= src.size() || at_line_break())
        throw ScriptError(line, "expected '\"' to end the string");
      if (src[pos] == '"') {
        // A doubled quote stands for one quote inside the string: "a""b" yields a"b.
        if (peek(1) == '"') {
          text += '"';
          pos += 2;
          continue;
        }
        ++pos;
        break;
      }
      text += src[pos++];
    }
    push(Tok::String, text);
  }

  void run() {
    static const char *const two_char[] = {"<>", "<=", ">=", "+=", "-=", "*=", "/="};
    // Without this skip the mark would be read as part of a name, because name_start accepts bytes
    // from 0x80 up.
    if (src.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a UTF-8 byte order mark
    while (pos < src.size()) {
      char c = src[pos];
      if (c == '\n' || c == '\r') { line_end(); continue; }
      if (c == ' ' || c == '\t') { ++pos; continue; }
      if (c == '\'' || (c == '/' && peek(1) == '/')) { skip_to_line_end(); continue; }
      if (c == '"') { string(); continue; }
      // strchr also finds the terminating NUL, hence the separate test of peek(1). An '&' without
      // a base letter and a hexadecimal digit after it falls through to the symbols.
      if (std::isdigit((unsigned char)c) || (c == '&' && std::strchr("hHbBoOcC", peek(1)) && peek(1) &&
                                             std::isxdigit((unsigned char)peek(2)))) {
        number();
        continue;
      }
      if (c == '.' && std::isdigit((unsigned char)peek(1))) {
        size_t start = pos++;
        while (std::isdigit((unsigned char)peek())) ++pos;
        push(Tok::Double, std::string(src.substr(start, pos - start)));
        out.back().real = std::strtod(out.back().text.c_str(), nullptr);
        continue;
      }
      if (name_start(c)) {
        size_t start = pos;
        while (name_char(peek())) ++pos;
        std::string word(src.substr(start, pos - start));
        // Compared as a whole word, so "Remark" is still a name.
        if (lowercase_ascii(word) == "rem") { skip_to_line_end(); continue; }
        push(Tok::Name, word);
        continue;
      }
      bool matched = false;
      // Tried before the single characters, or "<=" would come out as '<' and '='.
      for (const char *op : two_char) {
        if (c == op[0] && peek(1) == op[1]) {
          push(Tok::Symbol, op);
          pos += 2;
          matched = true;
          break;
        }
      }
      if (matched) continue;
      // The test of c keeps a NUL byte from matching the terminator of the list.
      if (c && std::strchr("+-*/\\^=<>&(),.:#", c)) {
        push(Tok::Symbol, std::string(1, c));
        ++pos;
        continue;
      }
      throw ScriptError(line, "unexpected character " + shown(c));
    }
    // An underscore that ends the source with no line break after it has not passed through
    // line_end, so it is dropped here.
    if (!out.empty() && out.back().kind == Tok::Name && out.back().text == "_") out.pop_back();
    if (!out.empty() && out.back().kind != Tok::LineEnd) push(Tok::LineEnd, "");
    push(Tok::End, "");
    if (out.size() > 1) out.back().line = out[out.size() - 2].line;  // errors at the end name the last line
  }
};

}  // namespace

std::vector<Token> tokenize(std::string_view source) {
  Lexer lx;
  lx.src = source;
  lx.run();
  return std::move(lx.out);
}

}  // namespace xscript
