// Subcommands of plughost; each takes the arguments after its name.
#pragma once

#include <string>
#include <vector>

int list_command(const std::vector<std::string> &args);
// lib_dir: where the family and Tessik are built, the plug-ins loaded by default.
int doc_command(const std::vector<std::string> &args, const std::string &lib_dir);
