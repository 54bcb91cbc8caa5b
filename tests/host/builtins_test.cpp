// Built-in classes: MemoryBlock, FolderItem, Dictionary and Variant.
#include "plugin_test.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

// Exercises the built-in classes both by declared members and by the raw entry points plug-ins
// resolve by name. Blocks and folder items are made through plug-in methods and constructors, then
// read back through the host, which also records each folder item request. The dictionary tests go
// from basic storage to key equality, insertion order, many keys and reference cycles. Raw calls
// that return an object have the result adopted by a handle, which then releases it when it goes
// out of scope.
class Builtins : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

TEST_F(Builtins, MemoryBlockThroughItsConstructor) {
  auto mb = host().call_shared<xhost::Obj>("TPHost", "MakeBlock", 16);
  // A new block is filled with zero bytes.
  EXPECT_EQ(host().memoryblock_bytes(mb), std::string(16, '\0'));
  EXPECT_EQ(host().get<int64_t>(mb, "Size"), 16);
  auto direct = host().construct("MemoryBlock", "Constructor(bytes as Integer)", 3);
  EXPECT_EQ(host().memoryblock_bytes(direct).size(), 3u);
}

TEST_F(Builtins, FolderItemsThroughTheGlobalMethod) {
  auto f = host().call_shared<xhost::Obj>("TPHost", "FileFor", "/tmp/a b", 3);
  EXPECT_EQ(host().native_path(f), "/tmp/a b");
  EXPECT_EQ(host().call_shared<std::string>("TPHost", "PathOf", f), "/tmp/a b");
  // The native path keeps its space while the URL form escapes it as %20; the next call goes the
  // other way, with %C3%A9 decoded to é.
  EXPECT_EQ(host().get<std::string>(f, "URLPath"), "file:///tmp/a%20b");
  auto u = host().call_shared<xhost::Obj>("TPHost", "FileFor", "file:///tmp/x%C3%A9", 2);
  EXPECT_EQ(host().native_path(u), "/tmp/xé");
  // A URL that isn't a file URL yields Nil, yet the request still counts among the three recorded
  // below.
  EXPECT_FALSE(host().call_shared<xhost::Obj>("TPHost", "FileFor", "http://example.com/", 2));
  auto &requests = host().folderitem_requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].via, "global");
  EXPECT_EQ(requests[0].path, "/tmp/a b");
  EXPECT_EQ(requests[0].mode, 3);
  EXPECT_EQ(requests[1].mode, 2);
}

TEST_F(Builtins, FolderItemConstructors) {
  // The process id keeps the folders of test runs going on at once apart.
  std::string folder = testing::TempDir() + "xhost-builtins-" + std::to_string(getpid());
  std::string file = folder + "/hosts";
  mkdir(folder.c_str(), 0700);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the host looks at it.
  std::ofstream(file) << "127.0.0.1 localhost\n";
  auto f = host().construct("FolderItem", "Constructor(path As String, pathMode As Integer = 0)", file.c_str());
  EXPECT_EQ(host().native_path(f), file);
  EXPECT_TRUE(host().get<bool>(f, "Exists"));
  EXPECT_EQ(host().get<std::string>(f, "Name"), "hosts");
  // The file goes first because rmdir removes only an empty folder, and both wait until the last
  // check that needs the file.
  unlink(file.c_str());
  rmdir(folder.c_str());
  // The second signature is picked by its full declaration. The folder is passed without a
  // trailing slash and its URL comes back with one.
  auto g = host().construct("FolderItem", "Constructor(path As String, pathMode As FolderItem.PathModes, followAlias As Boolean)",
                            "file:///etc", 2, false);
  EXPECT_EQ(host().get<std::string>(g, "URLPath"), "file:///etc/");
  // Requests made by a constructor are marked differently from those of the global method, which
  // carry "global".
  EXPECT_EQ(host().folderitem_requests().back().via, "constructor");
}

TEST_F(Builtins, DictionaryAndVariantEntryPoints) {
  // Each name is resolved to a bare address and given its type here, so a signature that differs
  // from the host's would only show as a bad call.
  auto new_dict = entry<REALobject (*)()>("XHNewDictionary");
  auto set = entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue");
  auto value = entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue");
  auto key = entry<REALobject (*)(REALobject, int64_t)>("XHDictionaryKey");
  auto count = entry<int64_t (*)(REALobject)>("XHDictionaryCount");
  auto type = entry<int32_t (*)(REALobject)>("XHVariantType");
  auto as_integer = entry<int64_t (*)(REALobject)>("XHVariantInteger");
  auto as_string = entry<REALstring (*)(REALobject)>("XHVariantString");
  auto as_object = entry<REALobject (*)(REALobject)>("XHVariantObject");
  auto date = entry<REALobject (*)(double)>("XHNewVariantDate");
  auto class_name = entry<const char *(*)(REALobject)>("XHObjectClassName");

  xhost::Obj d = xhost::Obj::adopt(new_dict());
  auto k1 = host().variant_string("one");
  auto k2 = host().variant_integer(2);
  set(d.get(), k1.get(), host().variant_integer(1).get());
  set(d.get(), k2.get(), host().variant_double(2.5).get());
  set(d.get(), host().variant_string("ONE").get(), host().variant_integer(11).get());  // replaces: keys ignore case
  // Three stores leave two entries, since "ONE" and "one" are the same key.
  EXPECT_EQ(count(d.get()), 2);
  // Replacing a value keeps the key as first stored: entry 0 is still spelled "one" although its
  // value is now 11.
  xhost::Obj first_key = xhost::Obj::adopt(key(d.get(), 0));
  xhost::Str first_text = xhost::Str::adopt(as_string(first_key.get()));
  EXPECT_EQ(host().utf8(first_text), "one");
  xhost::Obj v = xhost::Obj::adopt(value(d.get(), k1.get()));
  EXPECT_EQ(as_integer(v.get()), 11);
  // The raw lookup answers a missing key with null and no exception, unlike the Value method
  // checked at the end of this test.
  EXPECT_EQ(value(d.get(), host().variant_string("missing").get()), nullptr);
  // The double 2.0 finds the entry stored under the integer 2. The type checked is that of its
  // value, 2.5, not that of the key.
  xhost::Obj by_double_key = xhost::Obj::adopt(value(d.get(), host().variant_double(2.0).get()));
  EXPECT_EQ(type(by_double_key.get()), kREALVariantDouble);

  // Pairs a variant with the type code expected for it. An array's code is the array constant plus
  // that of its element type. Order matters: the object case is fetched by index 5 below.
  struct Case {
    xhost::Obj v;
    int32_t type;
  } cases[] = {
      {host().variant_string("s"), kREALVariantString},  {host().variant_integer(1), kREALVariantInt64},
      {host().variant_double(1), kREALVariantDouble},    {host().variant_boolean(true), kREALVariantBoolean},
      {xhost::Obj::adopt(date(0)), kREALVariantDate},    {host().variant_object(d), kREALVariantObject},
      {host().variant_object(xhost::Obj()), kREALVariantNil},
      {host().variant_object(host().string_array({"a"})), kREALVariantArray + kREALVariantString},
  };
  for (auto &c : cases) EXPECT_EQ(type(c.v.get()), c.type) << host().class_of(c.v.get());
  // A null reference counts as Nil, just like a variant made from an empty handle.
  EXPECT_EQ(type(nullptr), kREALVariantNil);
  // Unwrapping gives back the very object that was wrapped, not a copy.
  xhost::Obj inner = xhost::Obj::adopt(as_object(cases[5].v.get()));
  EXPECT_EQ(inner.get(), d.get());
  EXPECT_STREQ(class_name(d.get()), "Dictionary");
  EXPECT_EQ(host().get<int64_t>(d, "Count"), 2);
  EXPECT_TRUE(host().call<bool>(d, "HasKey", "one"));
  EXPECT_TRUE(host().call<bool>(d, "HasKey", "One"));
  auto as_boolean = entry<int (*)(REALobject)>("XHVariantBoolean");
  EXPECT_EQ(as_boolean(host().variant_boolean(true).get()), 1);
  // 0x100 has a zero low byte, so a conversion that kept only one byte would wrongly give 0.
  EXPECT_EQ(as_boolean(host().variant_integer(0x100).get()), 1);
  EXPECT_EQ(as_boolean(host().variant_double(0).get()), 0);
  EXPECT_HOST_EXCEPTION(host().call<xhost::Obj>(d, "Value", "nope"), "KeyNotFoundException",
                        "The key was not found in the Dictionary");
}

// Keys that are the same entry and keys that are not, as a Xojo Dictionary
// compares them.
TEST_F(Builtins, DictionaryKeysCompareAsXojoCompares) {
  auto set = entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue");
  auto value = entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue");
  auto date = entry<REALobject (*)(double)>("XHNewVariantDate");
  xhost::Obj other = host().dictionary();
  // Holds the key's letters in UTF-16, so the lookup must bridge both the encoding and the letter
  // case.
  xhost::Str utf16 = host().str("KEY", kREALEncodingUTF16);
  auto variant_of = entry<REALobject (*)(REALstring)>("XHNewVariantString");
  // One key to store, one to look up, and whether the two must meet in the same entry.
  struct Case {
    const char *what;
    xhost::Obj stored, looked_up;
    bool same;
  } cases[] = {
      {"ASCII case", host().variant_string("Key"), host().variant_string("kEY"), true},
      {"other encoding", host().variant_string("Key"), xhost::Obj::adopt(variant_of(utf16.get())), true},
      {"non-ASCII case", host().variant_string("\xC3\xA9t\xC3\xA9"), host().variant_string("\xC3\x89T\xC3\x89"), false},
      {"integer and double", host().variant_integer(3), host().variant_double(3.0), true},
      {"minus zero", host().variant_double(-0.0), host().variant_integer(0), true},
      {"integer and its text", host().variant_integer(3), host().variant_string("3"), false},
      {"boolean and integer", host().variant_boolean(true), host().variant_integer(1), false},
      {"dates", xhost::Obj::adopt(date(86400)), xhost::Obj::adopt(date(86400)), true},
      {"date and number", xhost::Obj::adopt(date(5)), host().variant_double(5), false},
      {"the same object", host().variant_object(other), other, true},
      {"another object", host().variant_object(other), host().dictionary(), false},
      {"Nil", host().variant_object(xhost::Obj()), xhost::Obj(), true},
      {"NaN", host().variant_double(std::nan("")), host().variant_double(std::nan("")), false},
  };
  for (auto &c : cases) {
    // A fresh dictionary for each case, so the count below depends on this pair of keys alone.
    xhost::Obj d = host().dictionary();
    set(d.get(), c.stored.get(), host().variant_integer(1).get());
    xhost::Obj found = xhost::Obj::adopt(value(d.get(), c.looked_up.get()));
    // A miss gives null, which makes an empty handle and so false.
    EXPECT_EQ(bool(found), c.same) << c.what;
    set(d.get(), c.looked_up.get(), host().variant_integer(2).get());
    // Storing under the second key as well tests equality on the write path: equal keys replace
    // and leave 1 entry, others add and leave 2. NaN equals nothing, itself included, so it ends
    // with 2.
    EXPECT_EQ(host().get<int64_t>(d, "Count"), c.same ? 1 : 2) << c.what;
  }
}

TEST_F(Builtins, DictionaryKeepsInsertionOrderAcrossRemovals) {
  xhost::Obj d = host().dictionary();
  auto set = entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue");
  for (int i = 0; i < 10; ++i) set(d.get(), host().variant_integer(i).get(), host().variant_integer(i * i).get());
  // Takes out the first entry, two neighbours in the middle and the last one, leaving 1, 2, 5, 6,
  // 7, 8.
  for (int i : {0, 3, 4, 9}) host().call(d, "Remove", host().variant_integer(i));
  EXPECT_HOST_EXCEPTION(host().call(d, "Remove", host().variant_integer(3)), "KeyNotFoundException",
                        "The key was not found in the Dictionary");
  set(d.get(), host().variant_integer(3).get(), host().variant_integer(-3).get());
  set(d.get(), host().variant_integer(5).get(), host().variant_integer(-5).get());  // replaces in place
  std::vector<int64_t> keys, values;
  for (int64_t i = 0; i < host().get<int64_t>(d, "Count"); ++i) {
    // Reads by position and then looks the value up by the key found there, so the order and the
    // lookup are checked against each other.
    xhost::Obj k = host().call<xhost::Obj>(d, "Key", i);
    keys.push_back(host().get<int64_t>(k, "IntegerValue"));
    values.push_back(host().get<int64_t>(host().call<xhost::Obj>(d, "Value", k), "IntegerValue"));
  }
  // Key 3 was removed and stored again, so it comes last. Key 5 was only replaced, so it keeps its
  // place and now holds -5.
  EXPECT_EQ(keys, (std::vector<int64_t>{1, 2, 5, 6, 7, 8, 3}));
  EXPECT_EQ(values, (std::vector<int64_t>{1, 4, -5, 36, 49, 64, -3}));
  // Seven entries have the indexes 0 to 6, so 7 is the first one out of range.
  EXPECT_HOST_EXCEPTION(host().call<xhost::Obj>(d, "Key", 7), "OutOfBoundsException", "Dictionary index 7 is out of range");
}

TEST_F(Builtins, ManyDictionaryKeysAreAllFound) {
  xhost::Obj d = host().dictionary();
  auto set = entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue");
  auto value = entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue");
  // Large enough that the dictionary has to grow many times its first size while filling.
  const int n = 50000;
  for (int i = 0; i < n; ++i)
    set(d.get(), host().variant_string("key" + std::to_string(i)).get(), host().variant_integer(i).get());
  EXPECT_EQ(host().get<int64_t>(d, "Count"), n);
  // Samples every 997th key, from 0 up to 49850, in upper case, so letter case must be ignored in
  // a large dictionary too.
  for (int i = 0; i < n; i += 997) {
    xhost::Obj v = xhost::Obj::adopt(value(d.get(), host().variant_string("KEY" + std::to_string(i)).get()));
    // Stops the test at the first missing key, since the next line reads from the object found.
    ASSERT_TRUE(v) << i;
    EXPECT_EQ(host().get<int64_t>(v, "IntegerValue"), i);
  }
}

// Dictionaries holding each other, directly or through Variants, are freed
// once nothing else holds them (the fixture checks that nothing is left);
// those still held from outside keep their entries.
TEST_F(Builtins, DictionariesInACycleAreFreedWhenNothingElseHoldsThem) {
  auto set = entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue");
  {
    // The dictionary holds itself first as a value and then as a key, so its own references remain
    // when this handle goes away.
    xhost::Obj d = host().dictionary();
    set(d.get(), host().variant_string("me").get(), d.get());
    set(d.get(), d.get(), host().variant_string("as a key").get());
  }
  {
    // Here the loop runs through variants: a holds b and b holds a. Both handles exist before
    // either entry is stored.
    xhost::Obj a = host().dictionary(), b = host().dictionary();
    set(a.get(), host().variant_string("b").get(), host().variant_object(b).get());
    set(b.get(), host().variant_string("a").get(), host().variant_object(a).get());
    set(b.get(), host().variant_string("text").get(), host().variant_string("kept").get());
    // Drops the outside handle; from here on b is held only by the entry in a.
    b = xhost::Obj();
    // b lives on inside a, which is still held.
    xhost::Obj inner = host().get<xhost::Obj>(host().call<xhost::Obj>(a, "Value", host().variant_string("b")), "ObjectValue");
    ASSERT_EQ(host().class_of(inner.get()), "Dictionary");
    EXPECT_EQ(host().get<std::string>(host().call<xhost::Obj>(inner, "Value", host().variant_string("text")), "StringValue"),
              "kept");
  }
  // Runs after both scopes have closed, so no handle of this test keeps a dictionary alive. A
  // class with no live objects has no entry in the map.
  EXPECT_EQ(host().live_objects().count("Dictionary"), 0u) << host().leak_report();
}

}  // namespace
