// Runs Xojo-syntax scripts against the plug-ins a host has loaded.
#pragma once

#include "xhost/host.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace xscript {

// Exit statuses of a run.
enum Status { kOk = 0, kScriptError = 1, kUncaughtException = 2, kUsage = 3, kLeaks = 4 };

// What a run hands the script: System.CommandLine and Args(), the script's
// path first, then `args`.
struct RunOptions {
  std::vector<std::string> args;
};

// Runs the script in the started host. Print goes to `out`; a failure is
// written to `err` as "file:line: what was expected" or
// "file:line: uncaught Class: message".
int run_source(xhost::Host &host, std::string_view source, const std::string &file, std::ostream &out,
               std::ostream &err, const RunOptions &options = {});
int run_file(xhost::Host &host, const std::string &path, std::ostream &out, std::ostream &err,
             const RunOptions &options = {});

// `plughost run [--plugin P.so]... [--verbose] [--check-leaks] script.xs [-- args]`:
// starts the host, loads the family's core part and Tessik from lib_dir,
// then the plug-ins named, and runs the script. NSLog goes to the system log
// (and stderr with --verbose); --check-leaks reports host objects and
// strings the run left alive and then exits with kLeaks.
int run_command(const std::vector<std::string> &args, const std::string &lib_dir);

}  // namespace xscript
