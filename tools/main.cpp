// plughost: loads REAL plug-ins into the host runtime.
//   plughost list [--records | --inherited] [--describe] A.so B.so ...
//                                   print the classes they register
//   plughost descriptions A.so ...  check that every member has a description
//   plughost doc OUTDIR             write the HTML reference of the family and Tessik
//   plughost run [--plugin A.so]... [--verbose] [--check-leaks] script.xs [-- args]
//                                   run a script (with the script runner)
#include "commands.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#ifdef XHOST_HAVE_XSCRIPT
#include "xscript/script.h"
#endif

namespace {

// The lib folder beside this program's bin folder, where plug-ins are built.
std::string lib_dir() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "lib";
  std::string path(self, size_t(n));
  std::string bin = path.substr(0, path.find_last_of('/'));
  return bin.substr(0, bin.find_last_of('/')) + "/lib";
}

int usage() {
  std::fprintf(stderr,
               "usage: plughost list [--records | --inherited] [--describe] [--descriptions DIR] PLUGIN.so ...\n"
               "       plughost descriptions [--descriptions DIR] PLUGIN.so ...\n"
               "       plughost doc OUTDIR [--examples DIR] [--descriptions DIR] [--plugin PLUGIN.so ...]\n"
#ifdef XHOST_HAVE_XSCRIPT
               "       plughost run [--plugin PLUGIN.so]... [--verbose] [--check-leaks] SCRIPT [-- ARG...]\n"
#endif
  );
  return 64;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return usage();
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "list") return list_command(args, TESSIK_DESCRIPTIONS_DIR);
  if (command == "descriptions") return descriptions_command(args, TESSIK_DESCRIPTIONS_DIR);
  if (command == "doc") return doc_command(args, lib_dir(), TESSIK_DESCRIPTIONS_DIR);
#ifdef XHOST_HAVE_XSCRIPT
  if (command == "run") return xscript::run_command(args, lib_dir());
#endif
  return usage();
}
