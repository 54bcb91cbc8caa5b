// Tokens of a Xojo script: names, literals, operators and line ends.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xscript {

// A fault in the script itself: the line and what was expected.
struct ScriptError : std::runtime_error {
  ScriptError(int line, const std::string &message)
      : std::runtime_error(message), line(line) {}
  int line;
};

// A construct the runner does not run: "<what> is not supported by plughost".
[[noreturn]] void unsupported(int line, const std::string &what);

enum class Tok { Name, Integer, Double, String, Symbol, LineEnd, End };

struct Token {
  Tok kind;
  std::string text;   // as written; Symbol: the operator; String: the contents
  std::string lower;  // Name: lowercased, for case-insensitive keywords
  int64_t integer = 0;
  double real = 0;
  int line = 0;
};

std::string lowercase_ascii(std::string_view text);

// Splits source into tokens; a "_" at the end of a line joins it to the next.
// Throws ScriptError for a character or literal it cannot read.
std::vector<Token> tokenize(std::string_view source);

// How a token reads in a message: 'Then', a string, the end of the line.
std::string describe(const Token &t);

}  // namespace xscript
