/*
 * Runs a script from the command line, a file or text in memory, and turns each outcome into an
 * exit status. run_command sorts the arguments, loads the plug-ins into the host and calls
 * run_file, which reads the whole script and passes it to run_source to parse and interpret.
 * Script output goes to `out` and diagnostics to `err`. Plug-ins must be loaded before the script
 * runs, and the leak check compares counts taken on either side of it.
 */
#include "xscript/script.h"

#include "interpreter.h"
#include "log.h"
#include "parser.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace xscript {

int run_source(xhost::Host &host, std::string_view source, const std::string &file, std::ostream &out,
               std::ostream &err, const RunOptions &options) {
  Program program;
  try {
    program = parse(source, file);
  } catch (ScriptError &e) {
    err << file << ":" << e.line << ": " << e.what() << "\n";
    return kScriptError;
  }
  RunOptions given = options;
  if (given.args.empty() || given.args.front() != file) given.args.insert(given.args.begin(), file);
  Interpreter in(host, program, out, given);
  // Flushes first, so that what the script printed comes before the message when both streams
  // share a terminal.
  auto uncaught = [&](const Thrown &t) {
    out.flush();
    const ExceptionData &e = *t.exception.e;
    err << file << ":" << t.line << ": uncaught " << e.cls << ": " << e.message << "\n";
    return kUncaughtException;
  };
  try {
    in.run();
  } catch (Thrown &t) {
    return uncaught(t);
  } catch (ScriptError &e) {
    out.flush();
    err << file << ":" << e.line << ": " << e.what() << "\n";
    return kScriptError;
  } catch (const std::bad_alloc &) {
    // Running out of memory is reported as an uncaught script exception. This handler and the next
    // must stay above the std::exception one, which would otherwise catch both.
    return uncaught(in.out_of_memory());
  } catch (const std::length_error &) {
    return uncaught(in.out_of_memory());
  } catch (std::exception &e) {  // the host refusing something
    out.flush();
    // A host exception carries no script line, so the interpreter's current one is used.
    err << file << ":" << in.line << ": stopped: " << e.what() << "\n";
    return kScriptError;
  }
  out.flush();
  return kOk;
}

int run_file(xhost::Host &host, const std::string &path, std::ostream &out, std::ostream &err,
             const RunOptions &options) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err << path << ": cannot read the script\n";
    return kUsage;
  }
  std::ostringstream text;
  text << f.rdbuf();
  return run_source(host, text.str(), path, out, err, options);
}

namespace {
int usage() {
  std::cerr << "usage: plughost run [--plugin PLUGIN.so]... [--verbose] [--check-leaks] SCRIPT [-- ARG...]\n";
  return kUsage;
}
}  // namespace

int run_command(const std::vector<std::string> &args, const std::string &lib_dir) {
  std::vector<std::string> plugins;
  // These two are optional: one missing from lib_dir is skipped silently, while a --plugin path
  // that fails to load ends the run.
  for (const char *name : {"QuorvelCore.so", "Tessik.so"}) {
    std::string path = lib_dir + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) plugins.push_back(path);
  }
  std::string script;
  RunOptions options;
  bool verbose = false, check_leaks = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Tested before the script check, so `s -- -v` gives the script `-v` and drops the `--`.
    if (a == "--") {
      options.args.insert(options.args.end(), args.begin() + long(i) + 1, args.end());
      break;
    }
    if (!script.empty()) {  // after the script: its arguments
      options.args.push_back(a);
      continue;
    }
    if (a == "--plugin" || a == "-p") {
      if (i + 1 >= args.size()) return usage();
      plugins.push_back(args[++i]);
    } else if (a.rfind("--plugin=", 0) == 0) {
      plugins.push_back(a.substr(9));
    } else if (a == "--verbose" || a == "-v") {
      verbose = true;
    } else if (a == "--check-leaks") {
      check_leaks = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "plughost run: unknown option " << a << "\n";
      return usage();
    } else {
      script = a;
    }
  }
  if (script.empty()) return usage();
  route_platform_log(verbose);
  xhost::Host &host = xhost::Host::start();
  try {
    for (const std::string &p : plugins) host.load(p);
  } catch (std::exception &e) {
    std::cerr << "plughost run: " << e.what() << "\n";
    return kUsage;
  }
  for (const std::string &e : host.record_errors()) std::cerr << "plughost run: warning: broken record: " << e << "\n";
  // Counted after loading, so references the plug-ins took while loading are not reported. The
  // interpreter is local to run_source and is gone before the second count.
  const xhost::Host::LiveCounts before = host.live_counts();
  int status = run_file(host, script, std::cout, std::cerr, options);
  if (check_leaks) {
    std::string report = host.leaks_since(before);
    if (!report.empty()) {
      if (report.back() != '\n') report += '\n';
      std::cerr << "plughost run: host references still alive when the script ended:\n" << report;
      // A leak changes only a successful status; a script's own failure code is kept.
      if (status == kOk) status = kLeaks;
    }
  }
  return status;
}

}  // namespace xscript
