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

// Keyed by use_key of the class that declares the member.
using Uses = std::map<std::string, std::vector<Use>>;

std::string use_key(const xhost::ClassInfo &owner, const std::string &member_name);

// Reads every script; lines that name a member through a typed value count.
Uses find_uses(const xhost::Host &host, const std::vector<std::string> &script_paths);

}  // namespace usage
