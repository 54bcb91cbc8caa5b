// Which lines of Xojo scripts use which plug-in members. A light reading of
// the scripts, not a parse: variables get the class they are declared with
// ("Var b As New NSBundleZRV(f)", parameters, Catch, For Each), and a chain
// such as "NSBundleZRV.mainBundle.bundleIdentifier" follows the declared
// result type of each member.
#pragma once

#include "xhost/host.h"

#include <map>
#include <string>
#include <vector>

namespace usage {

struct Use {
  std::string file;  // file name without folder
  int line;
  std::string text;  // the line, trimmed
};

// Keyed by the member a line calls: of overloads, the one whose parameters
// fit the arguments the line passes (their number, and their types where a
// literal or a declared variable shows them).
using Uses = std::map<const xhost::Member *, std::vector<Use>>;

// Reads every script; lines that name a member through a typed value count.
Uses find_uses(const xhost::Host &host, const std::vector<std::string> &script_paths);

}  // namespace usage
