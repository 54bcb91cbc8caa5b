// Subcommands of plughost; each takes the arguments after its name.
#pragma once

#include <string>
#include <vector>

namespace xhost {
class Host;
}

// descriptions_dir: where the prose of the reference is, unless --descriptions says.
int list_command(const std::vector<std::string> &args, const std::string &descriptions_dir);
int descriptions_command(const std::vector<std::string> &args, const std::string &descriptions_dir);
// lib_dir: where the family and Tessik are built, the plug-ins loaded by default.
int doc_command(const std::vector<std::string> &args, const std::string &lib_dir, const std::string &descriptions_dir);

// Starts the host and loads the plug-ins in order; on a failure prints it
// and answers null (the command then exits 2).
xhost::Host *start_with_plugins(const std::vector<std::string> &plugins);
