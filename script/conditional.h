// Conditional compilation: the lines #If leaves in.
#pragma once

#include "lexer.h"

#include <vector>

namespace xscript {

// The tokens without the lines of branches not taken and without the
// directive lines; throws ScriptError for unbalanced or unknown directives.
std::vector<Token> apply_conditionals(const std::vector<Token> &toks);

}  // namespace xscript
