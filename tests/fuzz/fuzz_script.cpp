// The script runner on mutated scripts, the examples as seeds. Each input
// runs in a child process with a time limit: a mutated loop may never end.
#include "fuzz.h"

#include "xhost/host.h"
#include "xscript/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argc, char **argv) {
  xhost::Host &host = xhost::Host::start();
  host.load(QUORVELCORE_PATH);
  host.load(TESSIK_PATH);
  fuzz::Harness h;
  h.name = "fuzz_script";
  std::vector<std::string> examples;
  for (auto &e : std::filesystem::directory_iterator(EXAMPLES_DIR))
    if (e.path().extension() == ".xs") examples.push_back(e.path().string());
  std::sort(examples.begin(), examples.end());
  for (auto &path : examples) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    h.seeds.push_back(text.str());
  }
  h.tokens = {"If ", "Then", "Else", "End If\n", "While True\n", "Wend\n", "For i As Integer = 0 To 3\n", "Next\n",
              "Try\n", "Catch e As RuntimeException\n", "End Try\n", "Raise New RuntimeException\n", "Var x As ",
              "Nil", "New ", "As ", " = ", "(", ")", "\"", "\"\"", "&h", "&hFFFFFFFFFFFFFFFF", "1e999", "-0.0",
              "9223372036854775808", "_\n", "//", "'", "\xEF\xBB\xBF", "\r", "\r\n", std::string(1, '\0'),
              "\x01", "\xC3\x28", "Sub S()\nS\nEnd Sub\n", "Function F() As Integer\nReturn F\nEnd Function\n",
              "ReDim", "Dictionary", "MemoryBlock(", "Print ", ".", ",", "Me", "Self", "AddHandler "};
  h.child_seconds = 2;
  h.max_mutations = 2;  // more rarely parse
  // FUZZ_VERBOSE=1: each run's status, output size and error line.
  static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
  h.run = [&](const std::string &source) {
    std::ostringstream out, err;
    int status = xscript::run_source(host, source, "fuzz.xs", out, err);
    if (verbose) std::fprintf(stderr, "fuzz_script: status %d, %zu bytes printed: %s", status, out.str().size(),
                              err.str().substr(0, 200).c_str());
  };
  return fuzz::main(argc, argv, std::move(h));
}
