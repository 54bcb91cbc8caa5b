// Subcommands of plughost; each takes the arguments after its name.
#pragma once

#include <string>
#include <vector>

int list_command(const std::vector<std::string> &args);
