#include "xscript/script.h"

#include "interpreter.h"
#include "parser.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>

namespace xscript {

int run_source(xhost::Host &host, std::string_view source, const std::string &file, std::ostream &out,
               std::ostream &err) {
  Program program;
  try {
    program = parse(source, file);
  } catch (ScriptError &e) {
    err << file << ":" << e.line << ": " << e.what() << "\n";
    return kScriptError;
  }
  Interpreter in(host, program, out);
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
    return uncaught(in.out_of_memory());
  } catch (const std::length_error &) {
    return uncaught(in.out_of_memory());
  } catch (std::exception &e) {  // the host refusing something
    out.flush();
    err << file << ":" << in.line << ": stopped: " << e.what() << "\n";
    return kScriptError;
  }
  out.flush();
  return kOk;
}

int run_file(xhost::Host &host, const std::string &path, std::ostream &out, std::ostream &err) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    err << path << ": cannot read the script\n";
    return kUsage;
  }
  std::ostringstream text;
  text << f.rdbuf();
  return run_source(host, text.str(), path, out, err);
}

int run_command(const std::vector<std::string> &args, const std::string &lib_dir) {
  if (args.empty()) {
    std::cerr << "usage: plughost run script.xs [plug-in.so ...]\n";
    return kUsage;
  }
  xhost::Host &host = xhost::Host::start();
  std::vector<std::string> plugins;
  for (const char *name : {"QuorvelCore.so", "Tessik.so"}) {
    std::string path = lib_dir + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) plugins.push_back(path);
  }
  plugins.insert(plugins.end(), args.begin() + 1, args.end());
  try {
    for (const std::string &p : plugins) host.load(p);
  } catch (std::exception &e) {
    std::cerr << "plughost run: " << e.what() << "\n";
    return kUsage;
  }
  for (const std::string &e : host.record_errors()) std::cerr << "plughost run: warning: broken record: " << e << "\n";
  return run_file(host, args[0], std::cout, std::cerr);
}

}  // namespace xscript
