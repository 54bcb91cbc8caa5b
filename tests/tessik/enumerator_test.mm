// NSEnumeratorZRV and NSDirectoryEnumeratorZRV through the host, over a small
// folder tree built for each test:
//   top.txt  a/  a/f2.txt  a/b/  a/b/f1.txt  c/  c/g.txt
#include "plugin_test.h"
#include "temp_folder.h"

#import <Foundation/Foundation.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

const char *const kWalk = "NSDirectoryEnumeratorZRV";

class EnumeratorTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_FALSE(root_.empty());
    for (const auto &[entry, text] : kFiles) xhost_test::WriteFile(root_ + "/" + entry, text);
  }

  // Every entry of the tree, relative to its root, with its depth.
  const std::map<std::string, int64_t> kEntries = {{"top.txt", 1}, {"a", 1},   {"a/f2.txt", 2}, {"a/b", 2},
                                                   {"a/b/f1.txt", 3}, {"c", 1}, {"c/g.txt", 2}};
  const std::map<std::string, std::string> kFiles = {
      {"top.txt", "top"}, {"a/f2.txt", "f2"}, {"a/b/f1.txt", "f1 text"}, {"c/g.txt", "g"}};

  Obj Walk() { return host().construct(kWalk, "Constructor(path as string)", root_); }

  std::string NextObject(const Obj &walk) { return variant_string(host().call<Obj>(walk, "nextObject")); }

  // The next entry through nextFile, relative to the root; "" at the end.
  std::string NextFile(const Obj &walk) {
    Obj file = host().call<Obj>(walk, "nextFile");
    if (!file) return "";
    std::string path = host().native_path(file);
    EXPECT_EQ(path.rfind(root_ + "/", 0), 0u) << path;
    return path.substr(root_.size() + 1);
  }

  int64_t Handle(const Obj &o) { return host().get<int64_t>(o, "Handle"); }

  xhost_test::TempFolder folder_{"tessik-walk"};
  const std::string root_ = folder_.path();
};

TEST_F(EnumeratorTest, NextObjectAndNextFileShareOneWalk) {
  Obj walk = Walk();
  EXPECT_EQ(host().call<std::string>(walk, "Path"), root_);
  std::vector<std::string> seen;
  for (bool byFile = false;; byFile = !byFile) {
    std::string entry = byFile ? NextFile(walk) : NextObject(walk);
    if (entry.empty()) break;
    seen.push_back(entry);
    ASSERT_LE(seen.size(), kEntries.size());
  }
  std::set<std::string> unique(seen.begin(), seen.end());
  EXPECT_EQ(unique.size(), seen.size());  // no entry twice
  std::set<std::string> expected;
  for (auto &[entry, level] : kEntries) expected.insert(entry);
  EXPECT_EQ(unique, expected);
  EXPECT_FALSE(host().call<Obj>(walk, "nextFile"));
  EXPECT_FALSE(host().call<Obj>(walk, "nextObject"));
}

TEST_F(EnumeratorTest, LevelAndAttributesFollowTheEntry) {
  Obj walk = Walk();
  EXPECT_EQ(host().call<int64_t>(walk, "level"), 0);
  const std::string typeKey = host().call_shared<std::string>(kWalk, "NSFileType");
  const std::string sizeKey = host().call_shared<std::string>(kWalk, "NSFileSize");
  const std::string directoryType = host().call_shared<std::string>(kWalk, "NSFileTypeDirectory");
  const std::string regularType = host().call_shared<std::string>(kWalk, "NSFileTypeRegular");
  size_t count = 0;
  for (std::string entry; !(entry = NextObject(walk)).empty(); count++) {
    EXPECT_EQ(host().call<int64_t>(walk, "level"), kEntries.at(entry)) << entry;
    Obj attributes = host().call<Obj>(walk, "fileAttributes");
    ASSERT_TRUE(attributes) << entry;
    auto file = kFiles.find(entry);
    EXPECT_EQ(variant_string(dictionary_value(attributes, typeKey)), file == kFiles.end() ? directoryType : regularType)
        << entry;
    if (file != kFiles.end()) {
      Obj size = dictionary_value(attributes, sizeKey);
      EXPECT_EQ(variant_integer(size), int64_t(file->second.size()))
          << entry;
    }
    Obj folder = host().call<Obj>(walk, "directoryAttributes");
    ASSERT_TRUE(folder) << entry;
    EXPECT_EQ(variant_string(dictionary_value(folder, typeKey)), directoryType) << entry;
  }
  EXPECT_EQ(count, kEntries.size());
}

TEST_F(EnumeratorTest, SkipDescendents) {
  Obj walk = Walk();
  std::vector<std::string> seen;
  for (std::string entry; !(entry = NextObject(walk)).empty();) {
    seen.push_back(entry);
    if (entry == "a") host().call(walk, "skipDescendents");
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "c/g.txt", "top.txt"}));
}

TEST_F(EnumeratorTest, AllObjectsAnswersTheRestAsVariants) {
  Obj walk = Walk();
  const std::string first = NextObject(walk);
  Obj rest = host().call<Obj>(walk, "allObjects");
  ASSERT_TRUE(rest);
  std::set<std::string> entries = {first};
  for (const Obj &variant : host().objects_of(rest)) entries.insert(variant_string(variant));
  EXPECT_EQ(host().ubound(rest), int64_t(kEntries.size()) - 2);
  EXPECT_EQ(entries.size(), kEntries.size());
  EXPECT_EQ(host().ubound(host().call<Obj>(walk, "allObjects")), -1);
}

TEST_F(EnumeratorTest, ConstructorFromFolderItem) {
  Obj folder = host().folderitem(root_ + "/c");
  Obj walk = host().construct(kWalk, "Constructor(folder as folderitem)", folder);
  EXPECT_EQ(host().call<std::string>(walk, "Path"), root_ + "/c");
  EXPECT_EQ(NextFile(walk), "c/g.txt");
  EXPECT_EQ(NextFile(walk), "");
}

// A path that names no folder, and a nil base path, give a walk with nothing in it.
TEST_F(EnumeratorTest, NoFolderGivesAnEmptyWalk) {
  struct Case {
    const char *what;
    Obj walk;
    std::string path;
  };
  const std::string absent = root_ + "/absent";
  Case cases[] = {
      {"absent path", host().construct(kWalk, "Constructor(path as string)", absent), absent},
      {"empty path", host().construct(kWalk, "Constructor(path as string)", ""), ""},
      {"nil folderitem", host().construct(kWalk, "Constructor(folder as folderitem)", nullptr), ""},
  };
  for (Case &c : cases) {
    EXPECT_EQ(Handle(c.walk), 0) << c.what;
    EXPECT_EQ(host().call<std::string>(c.walk, "Path"), c.path) << c.what;
    EXPECT_FALSE(host().call<Obj>(c.walk, "nextObject")) << c.what;
    EXPECT_FALSE(host().call<Obj>(c.walk, "nextFile")) << c.what;
    EXPECT_EQ(host().call<int64_t>(c.walk, "level"), 0) << c.what;
    EXPECT_FALSE(host().call<Obj>(c.walk, "fileAttributes")) << c.what;
    EXPECT_FALSE(host().call<Obj>(c.walk, "directoryAttributes")) << c.what;
    EXPECT_EQ(host().ubound(host().call<Obj>(c.walk, "allObjects")), -1) << c.what;
    host().call(c.walk, "skipDescendents");
  }
}

// A walk handed over through Handle, without a base path: nextFile answers
// nil but still takes one entry per call.
TEST_F(EnumeratorTest, NilBasePathStillAdvancesTheWalk) {
  NSString *root = [NSString stringWithUTF8String:root_.c_str()];
  NSArray *order = [[[NSFileManager defaultManager] enumeratorAtPath:root] allObjects];
  ASSERT_EQ([order count], kEntries.size());
  NSEnumerator *platformWalk = [[[NSFileManager defaultManager] enumeratorAtPath:root] retain];
  Obj walk = host().new_object(kWalk);
  host().set(walk, "Handle", (int64_t)(intptr_t)platformWalk);  // the field owns the retain
  EXPECT_EQ(host().call<std::string>(walk, "Path"), "");
  EXPECT_FALSE(host().call<Obj>(walk, "nextFile"));
  EXPECT_FALSE(host().call<Obj>(walk, "nextFile"));
  EXPECT_EQ(NextObject(walk), [[order objectAtIndex:2] UTF8String]);
}

TEST_F(EnumeratorTest, EnumeratorOverAnArray) {
  NSArray *values = [NSArray arrayWithObjects:@"one", [NSNumber numberWithInt:2], @"three", nil];
  Obj list = host().new_object("NSEnumeratorZRV");
  host().set(list, "Handle", (int64_t)(intptr_t)[[values objectEnumerator] retain]);
  Obj first = host().call<Obj>(list, "nextObject");
  EXPECT_EQ(variant_string(first), "one");
  Obj rest = host().call<Obj>(list, "allObjects");
  std::vector<Obj> variants = host().objects_of(rest);
  ASSERT_EQ(variants.size(), 2u);
  EXPECT_EQ(variant_integer(variants[0]), 2);
  EXPECT_EQ(variant_string(variants[1]), "three");
  EXPECT_FALSE(host().call<Obj>(list, "nextObject"));
}

// A second constructor call releases the enumerator and base path it replaces.
TEST_F(EnumeratorTest, SecondConstructorReleasesWhatItReplaces) {
  Obj walk = Walk();
  void **fields = static_cast<void **>(host().instance_data(walk.get(), "NSEnumeratorZRV"));
  id firstWalk = [(id)fields[0] retain];
  id firstPath = [(id)fields[1] retain];
  ASSERT_TRUE(firstWalk && firstPath);
  const NSUInteger walkCount = [firstWalk retainCount];
  const NSUInteger pathCount = [firstPath retainCount];

  host().call(walk, "Constructor(path as string)", root_ + "/a");
  EXPECT_EQ([firstWalk retainCount], walkCount - 1);
  EXPECT_EQ([firstPath retainCount], pathCount - 1);
  EXPECT_NE((id)fields[0], firstWalk);
  EXPECT_EQ(host().call<std::string>(walk, "Path"), root_ + "/a");
  std::set<std::string> entries;
  for (std::string entry; !(entry = NextFile(walk)).empty();) entries.insert(entry);
  EXPECT_EQ(entries, (std::set<std::string>{"a/b", "a/b/f1.txt", "a/f2.txt"}));
  [firstWalk release];
  [firstPath release];
}

TEST_F(EnumeratorTest, AttributeKeysAreThePlatformConstants) {
  const std::pair<const char *, NSString *> keys[] = {
      {"NSFileType", NSFileType},
      {"NSFileTypeDirectory", NSFileTypeDirectory},
      {"NSFileTypeRegular", NSFileTypeRegular},
      {"NSFileTypeSymbolicLink", NSFileTypeSymbolicLink},
      {"NSFileTypeSocket", NSFileTypeSocket},
      {"NSFileTypeCharacterSpecial", NSFileTypeCharacterSpecial},
      {"NSFileTypeBlockSpecial", NSFileTypeBlockSpecial},
      {"NSFileTypeUnknown", NSFileTypeUnknown},
      {"NSFileSize", NSFileSize},
      {"NSFileModificationDate", NSFileModificationDate},
      {"NSFileReferenceCount", NSFileReferenceCount},
      {"NSFileDeviceIdentifier", NSFileDeviceIdentifier},
      {"NSFileOwnerAccountName", NSFileOwnerAccountName},
      {"NSFileGroupOwnerAccountName", NSFileGroupOwnerAccountName},
      {"NSFilePosixPermissions", NSFilePosixPermissions},
      {"NSFileSystemNumber", NSFileSystemNumber},
      {"NSFileSystemFileNumber", NSFileSystemFileNumber},
      {"NSFileExtensionHidden", NSFileExtensionHidden},
      {"NSFileHFSCreatorCode", NSFileHFSCreatorCode},
      {"NSFileHFSTypeCode", NSFileHFSTypeCode},
      {"NSFileImmutable", NSFileImmutable},
      {"NSFileAppendOnly", NSFileAppendOnly},
      {"NSFileCreationDate", NSFileCreationDate},
      {"NSFileOwnerAccountID", NSFileOwnerAccountID},
      {"NSFileGroupOwnerAccountID", NSFileGroupOwnerAccountID},
      {"NSFileBusy", @"NSFileBusy"},
      {"NSFileSystemSize", NSFileSystemSize},
      {"NSFileSystemFreeSize", NSFileSystemFreeSize},
      {"NSFileSystemNodes", NSFileSystemNodes},
      {"NSFileSystemFreeNodes", NSFileSystemFreeNodes},
  };
  const auto &members = host().cls(kWalk).members;
  size_t shared = 0;
  for (const auto &m : members)
    if (m.kind == xhost::MemberKind::SharedMethod) {
      ASSERT_LT(shared, std::size(keys));
      EXPECT_EQ(m.decl.name, keys[shared].first);  // record order
      shared++;
    }
  EXPECT_EQ(shared, std::size(keys));
  for (auto &[name, constant] : keys)
    EXPECT_EQ(host().call_shared<std::string>(kWalk, name), [constant UTF8String]) << name;
}

// An object whose constructor never ran walks nothing: every member answers
// its neutral value.
TEST_F(EnumeratorTest, AnObjectNeverConstructedAnswersNeutralValues) {
  for (const char *cls : {"NSEnumeratorZRV", kWalk}) {
    SCOPED_TRACE(cls);
    Obj list = host().new_object(cls);
    EXPECT_FALSE(host().call<Obj>(list, "nextObject"));
    Obj rest = host().call<Obj>(list, "allObjects");
    ASSERT_TRUE(rest);
    EXPECT_EQ(host().ubound(rest), -1);
  }
  Obj walk = host().new_object(kWalk);
  EXPECT_EQ(host().call<std::string>(walk, "Path"), "");
  EXPECT_FALSE(host().call<Obj>(walk, "nextFile"));
  EXPECT_EQ(host().call<int64_t>(walk, "level"), 0);
  EXPECT_FALSE(host().call<Obj>(walk, "fileAttributes"));
  EXPECT_FALSE(host().call<Obj>(walk, "directoryAttributes"));
  host().call(walk, "skipDescendents");
}

}  // namespace
