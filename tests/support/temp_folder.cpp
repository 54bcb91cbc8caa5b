/*
 * Makes a uniquely named scratch folder whose lifetime follows its object, and writes test files
 * along with their parent folders.
 */
#include "temp_folder.h"

#include <stdlib.h>

#include <fstream>
#include <system_error>
#include <vector>

namespace xhost_test {

TempFolder::TempFolder(const std::string &prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp rewrites the X's in place, so it needs a writable, NUL-terminated buffer.
  name.push_back('\0');
  if (!mkdtemp(name.data())) return;
  std::error_code error;
  path_ = std::filesystem::canonical(name.data(), error).string();
  if (error) path_ = name.data();
}

TempFolder::~TempFolder() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

void WriteFile(const std::filesystem::path &path, const std::string &text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace xhost_test
