// Reads a Xojo script into a Program; errors carry the line and what was expected.
#pragma once

#include "ast.h"
#include "lexer.h"

#include <string_view>

namespace xscript {

// Throws ScriptError.
Program parse(std::string_view source, const std::string &file);

}  // namespace xscript
