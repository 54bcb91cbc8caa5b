// Files a test makes for itself.
//
//   xhost_test::TempFolder folder_{"tessik-walk"};  // a fixture member
//   void SetUp() override {
//     PluginTest::SetUp();
//     ASSERT_FALSE(folder_.path().empty());
//     xhost_test::WriteFile(folder_.path() + "/a/b.txt", "text");
//   }
#pragma once

#include <filesystem>
#include <string>

namespace xhost_test {

// A new empty folder /tmp/<prefix>-XXXXXX, removed with all it holds when the
// object goes. path() is its canonical path, or "" when none could be made.
class TempFolder {
 public:
  explicit TempFolder(const std::string &prefix);
  ~TempFolder();
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// Writes `text` as the whole file at `path`, making the folders above it.
void WriteFile(const std::filesystem::path &path, const std::string &text);

}  // namespace xhost_test
