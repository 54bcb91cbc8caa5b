// NSUserDefaultsZRV as Xojo code uses it, in the test defaults folder that
// GNUSTEP_CONFIG_FILE names.
#include "plugin_test.h"

#import <Foundation/Foundation.h>
#include <objc/runtime.h>

#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

extern char **environ;

using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;

namespace {

const char *const kAlreadyInitialized = "Constructor called too often. Object is already initialized.";
const char *const kCrossProcessVariable = "TESSIK_DEFAULTS_WRITTEN_BY";
// Keys and values that a fresh process reads back whole: characters above
// U+FFFF in both, and the empty key.
const std::pair<std::string, std::string> kKeptAcrossProcesses[] = {
    {"cross.process.emoji", "hi \xF0\x9F\x98\x80 there"},
    {"key \xF0\x9F\x98\x80", "under a key with an emoji"},
    {"", "under the empty key"},
    {"cross.process.plane1", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
};

class UserDefaultsTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  Obj standard() { return host().call_shared<Obj>("NSUserDefaultsZRV", "standardUserDefaults"); }
  // The platform object a host object wraps.
  void *wrapped(const Obj &o) { return *static_cast<void **>(host().instance_data(o.get(), "NSUserDefaultsZRV")); }

  Obj dictionary_of(std::initializer_list<std::pair<const char *, Obj>> pairs) {
    Obj d = host().dictionary();
    for (auto &pair : pairs) dictionary_set(d, pair.first, pair.second);
    return d;
  }
  // What the key holds, as the Variant the platform object converts to.
  Obj stored(const Obj &d, const char *key) { return host().call<Obj>(d, "variantForKey", key); }
  std::vector<std::string> strings(const Obj &d, const char *declaration) {
    Obj array = host().call<Obj>(d, declaration);
    return host().strings_of(array);
  }
};

BOOL RespondsExceptToDoubles(id self, SEL, SEL selector) {
  if (sel_isEqual(selector, @selector(doubleForKey:)) || sel_isEqual(selector, @selector(setDouble:forKey:)))
    return NO;
  return class_respondsToSelector(object_getClass(self), selector);
}

// Platform calls made by the test itself run in a pool of their own.
using Pool = xhost::AutoreleasePool;

bool contains(const std::vector<std::string> &names, const std::string &name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(UserDefaultsTest, RecordReadsLikeItsMemberTable) {
  const xhost::ClassInfo &cls = host().cls("NSUserDefaultsZRV");
  EXPECT_EQ(cls.super, nullptr);
  EXPECT_EQ(cls.record->mFlags, 0x4u);
  EXPECT_EQ(cls.record->dataSize, 16u);
  EXPECT_EQ(cls.record->propertyCount, 0u);
  EXPECT_EQ(cls.record->constantCount, 0u);
  const char *const assignable[] = {
      "integerForKey(key as string) as integer",   "floatForKey(key as string) as single",
      "doubleForKey(key as string) as double",     "boolForKey(key as string) as boolean",
      "stringForKey(key as string) as string",     "dataForKey(key as string) as memoryblock",
      "variantForKey(key as string) as variant",   "fileForKey(key as string) as folderitem",
      "URLForKey(key as string) as string",        "dictionaryForKey(key as string) as dictionary",
  };
  for (const char *declaration : assignable) {
    const xhost::Member &m = host().member("NSUserDefaultsZRV", MemberKind::Method, declaration);
    EXPECT_NE(m.setter, nullptr) << declaration;
  }
  // Each set...Value method calls the setter of its assignable form.
  const std::pair<const char *, const char *> same_setter[] = {
      {"setIntegerValue(key as string, value as integer)", "integerForKey(key as string) as integer"},
      {"setFloatValue(key as string, value as single)", "floatForKey(key as string) as single"},
      {"setDoubleValue(key as string, value as double)", "doubleForKey(key as string) as double"},
      {"setBoolValue(key as string, value as boolean)", "boolForKey(key as string) as boolean"},
      {"setStringValue(key as string, value as string)", "stringForKey(key as string) as string"},
      {"setDataValue(key as string, value as memoryblock)", "dataForKey(key as string) as memoryblock"},
      {"setVariantValue(key as string, value as variant)", "variantForKey(key as string) as variant"},
      {"setFileValue(key as string, value as folderitem)", "fileForKey(key as string) as folderitem"},
      {"setURLValue(key as string, value as string)", "URLForKey(key as string) as string"},
      {"setDictionaryValue(key as string, value as dictionary)", "dictionaryForKey(key as string) as dictionary"},
  };
  for (auto &pair : same_setter) {
    const xhost::Member &method = host().member("NSUserDefaultsZRV", MemberKind::Method, pair.first);
    const xhost::Member &assignable_form = host().member("NSUserDefaultsZRV", MemberKind::Method, pair.second);
    EXPECT_EQ(method.function, assignable_form.setter) << pair.first;
    EXPECT_EQ(method.setter, nullptr) << pair.first;
  }
  size_t methods = 0, shared = 0;
  for (const xhost::Member &m : cls.members) {
    EXPECT_EQ(m.flags, 0x4u) << m.text;
    methods += m.kind == MemberKind::Method;
    shared += m.kind == MemberKind::SharedMethod;
  }
  EXPECT_EQ(methods, 42u);
  EXPECT_EQ(shared, 6u);
  EXPECT_EQ(cls.members.front().text, "Constructor");
  EXPECT_EQ(cls.members.back().text, "standardUserDefaults as NSUserDefaultsZRV");
}

TEST_F(UserDefaultsTest, EveryValueKindIsWrittenAndReadBack) {
  Obj d = standard();
  host().assign(d, "integerForKey", int64_t(-9007199254740993), "kinds.integer");
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "kinds.integer"), -9007199254740993);
  host().assign(d, "floatForKey", 1.25f, "kinds.single");
  EXPECT_EQ(host().call<float>(d, "floatForKey", "kinds.single"), 1.25f);
  host().assign(d, "doubleForKey", 0.1, "kinds.double");
  EXPECT_EQ(host().call<double>(d, "doubleForKey", "kinds.double"), 0.1);
  host().assign(d, "boolForKey", true, "kinds.boolean");
  EXPECT_TRUE(host().call<bool>(d, "boolForKey", "kinds.boolean"));
  host().assign(d, "stringForKey", "Grüße, 世界", "kinds.string");
  EXPECT_EQ(host().call<std::string>(d, "stringForKey", "kinds.string"), "Grüße, 世界");

  const std::string bytes("\x00\x01\xfe\xff", 4);
  host().assign(d, "dataForKey", block(bytes), "kinds.data");
  Obj data = host().call<Obj>(d, "dataForKey", "kinds.data");
  ASSERT_TRUE(data);
  EXPECT_EQ(host().memoryblock_bytes(data), bytes);

  host().assign(d, "variantForKey", host().variant_integer(77), "kinds.variant");
  Obj variant = stored(d, "kinds.variant");
  EXPECT_EQ(variant_integer(variant), 77);

  Obj file = host().folderitem("/tmp/tessik defaults/report.txt");
  host().assign(d, "fileForKey", file, "kinds.file");
  Obj file_back = host().call<Obj>(d, "fileForKey", "kinds.file");
  ASSERT_TRUE(file_back);
  EXPECT_EQ(host().native_path(file_back), "/tmp/tessik defaults/report.txt");
  // The URL text of the same value is the URL's absolute text.
  EXPECT_EQ(host().call<std::string>(d, "URLForKey", "kinds.file"), "file:///tmp/tessik%20defaults/report.txt");

  host().assign(d, "URLForKey", "https://example.com/a/b?c=1#d", "kinds.url");
  EXPECT_EQ(host().call<std::string>(d, "URLForKey", "kinds.url"), "https://example.com/a/b?c=1#d");

  host().call(d, "setStringArrayValue", "kinds.strings", host().string_array({"one", "two", "three"}));
  Obj names = host().call<Obj>(d, "stringArrayForKey", "kinds.strings");
  EXPECT_EQ(host().strings_of(names), (std::vector<std::string>{"one", "two", "three"}));

  Obj dictionary = dictionary_of({{"name", host().variant_string("tessik")}, {"count", host().variant_integer(3)}});
  host().assign(d, "dictionaryForKey", dictionary, "kinds.dictionary");
  Obj dictionary_back = host().call<Obj>(d, "dictionaryForKey", "kinds.dictionary");
  ASSERT_TRUE(dictionary_back);
  EXPECT_EQ(dictionary_count(dictionary_back), 2);
  EXPECT_EQ(variant_string(dictionary_value(dictionary_back, "name")), "tessik");
  EXPECT_EQ(variant_integer(dictionary_value(dictionary_back, "count")), 3);

  Obj values = host().new_array(kREALArrayOfObject);
  auto insert = entry<void (*(*)(REALobject))(REALobject, int64_t, REALobject)>("PluginObjectArrayInsertProc");
  Obj first = host().variant_integer(1), second = host().variant_string("two");
  insert(values.get())(values.get(), 0, first.get());
  insert(values.get())(values.get(), 1, second.get());
  host().call(d, "setArrayValue", "kinds.array", values);
  Obj array = host().call<Obj>(d, "arrayForKey", "kinds.array");
  std::vector<Obj> elements = host().objects_of(array);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(variant_integer(elements[0]), 1);
  EXPECT_EQ(variant_string(elements[1]), "two");
}

TEST_F(UserDefaultsTest, MissingKeysAnswerThePlatformsEmptyValues) {
  Obj d = standard();
  const char *key = "missing.never.written";
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", key), 0);
  EXPECT_EQ(host().call<float>(d, "floatForKey", key), 0.0f);
  EXPECT_EQ(host().call<double>(d, "doubleForKey", key), 0.0);
  EXPECT_FALSE(host().call<bool>(d, "boolForKey", key));
  Str text = host().call<Str>(d, "stringForKey", key);
  EXPECT_FALSE(text);
  EXPECT_FALSE(host().call<Obj>(d, "dataForKey", key));
  EXPECT_FALSE(stored(d, key));
  EXPECT_FALSE(host().call<Obj>(d, "fileForKey", key));
  EXPECT_EQ(host().call<std::string>(d, "URLForKey", key), "");
  EXPECT_FALSE(host().call<Obj>(d, "dictionaryForKey", key));
  for (const char *declaration : {"stringArrayForKey", "arrayForKey"}) {
    Obj array = host().call<Obj>(d, declaration, key);
    ASSERT_TRUE(array) << declaration;
    EXPECT_EQ(host().ubound(array), -1) << declaration;
  }
}

// Data that is no archived URL reads as no file and no URL, without an exception.
TEST_F(UserDefaultsTest, DataThatIsNoURLReadsAsNoURL) {
  Obj d = standard();
  const char *key = "kinds.not-a-url";
  Obj bytes = host().memoryblock(4);
  host().call(d, "setDataValue(key as string, value as memoryblock)", key, bytes);
  EXPECT_FALSE(host().call<Obj>(d, "fileForKey", key));
  EXPECT_EQ(host().call<std::string>(d, "URLForKey", key), "");
  host().call(d, "removeObjectForKey", key);
}

TEST_F(UserDefaultsTest, AssignableFormsAndSetValueMethodsAgree) {
  Pool pool;
  Obj d = standard();
  host().assign(d, "integerForKey", int64_t(5), "agree.integer.a");
  host().call(d, "setIntegerValue", "agree.integer.b", int64_t(5));
  host().assign(d, "floatForKey", 2.5f, "agree.single.a");
  host().call(d, "setFloatValue", "agree.single.b", 2.5f);
  host().assign(d, "doubleForKey", 1e300, "agree.double.a");
  host().call(d, "setDoubleValue", "agree.double.b", 1e300);
  host().assign(d, "boolForKey", true, "agree.boolean.a");
  host().call(d, "setBoolValue", "agree.boolean.b", true);
  host().assign(d, "stringForKey", "text", "agree.string.a");
  host().call(d, "setStringValue", "agree.string.b", "text");
  host().assign(d, "dataForKey", block("abc"), "agree.data.a");
  host().call(d, "setDataValue", "agree.data.b", block("abc"));
  host().assign(d, "variantForKey", host().variant_string("v"), "agree.variant.a");
  host().call(d, "setVariantValue", "agree.variant.b", host().variant_string("v"));
  host().assign(d, "fileForKey", host().folderitem("/tmp/agree.txt"), "agree.file.a");
  host().call(d, "setFileValue", "agree.file.b", host().folderitem("/tmp/agree.txt"));
  host().assign(d, "URLForKey", "http://example.org/", "agree.url.a");
  host().call(d, "setURLValue", "agree.url.b", "http://example.org/");
  host().assign(d, "dictionaryForKey", dictionary_of({{"k", host().variant_integer(1)}}), "agree.dictionary.a");
  host().call(d, "setDictionaryValue", "agree.dictionary.b", dictionary_of({{"k", host().variant_integer(1)}}));

  // Both keys hold the same platform value.
  NSUserDefaults *platform = (NSUserDefaults *)wrapped(d);
  for (const char *kind : {"integer", "single", "double", "boolean", "string", "data", "variant", "file", "url",
                           "dictionary"}) {
    NSString *a = [NSString stringWithFormat:@"agree.%s.a", kind];
    NSString *b = [NSString stringWithFormat:@"agree.%s.b", kind];
    id value = [platform objectForKey:a];
    EXPECT_NE(value, nil) << kind;
    EXPECT_TRUE([value isEqual:[platform objectForKey:b]]) << kind;
  }
  EXPECT_EQ([platform integerForKey:@"agree.integer.b"], 5);
  EXPECT_EQ([platform doubleForKey:@"agree.double.b"], 1e300);
}

TEST_F(UserDefaultsTest, ValuesThatConvertToNilRemoveTheKey) {
  Obj d = standard();
  struct Case {
    const char *kind;
    std::function<void(const char *key)> write_nil;
  };
  const std::vector<Case> cases = {
      {"empty string", [&](const char *k) { host().call(d, "setStringValue", k, ""); }},
      {"empty MemoryBlock", [&](const char *k) { host().call(d, "setDataValue", k, block("")); }},
      {"nil MemoryBlock", [&](const char *k) { host().assign(d, "dataForKey", nullptr, k); }},
      {"nil FolderItem", [&](const char *k) { host().call(d, "setFileValue", k, nullptr); }},
      {"empty URL text", [&](const char *k) { host().assign(d, "URLForKey", "", k); }},
      {"nil Variant", [&](const char *k) { host().call(d, "setVariantValue", k, nullptr); }},
      {"nil Dictionary", [&](const char *k) { host().call(d, "setDictionaryValue", k, nullptr); }},
      {"nil string array", [&](const char *k) { host().call(d, "setStringArrayValue", k, nullptr); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    host().call(d, "setStringValue", "nil.key", "present");
    ASSERT_TRUE(stored(d, "nil.key"));
    c.write_nil("nil.key");
    EXPECT_FALSE(stored(d, "nil.key"));
  }
  host().call(d, "setIntegerValue", "nil.removed", int64_t(1));
  host().call(d, "removeObjectForKey", "nil.removed");
  EXPECT_FALSE(stored(d, "nil.removed"));
}

TEST_F(UserDefaultsTest, DoublesFallBackToSinglesWhereThePlatformLacksThem) {
  Pool pool;
  Obj d = standard();
  host().call(d, "setDoubleValue", "narrow.before", 0.1);
  EXPECT_EQ(host().call<double>(d, "doubleForKey", "narrow.before"), 0.1);
  // The same object, for a while of a class that answers neither doubleForKey: nor setDouble:forKey:.
  Class narrow = objc_allocateClassPair([NSUserDefaults class], "TessikDefaultsWithoutDoubles", 0);
  class_addMethod(narrow, @selector(respondsToSelector:), (IMP)(void (*)(void))RespondsExceptToDoubles, "c@::");
  objc_registerClassPair(narrow);
  id platform = (id)wrapped(d);
  Class original = object_getClass(platform);
  object_setClass(platform, narrow);
  host().call(d, "setDoubleValue", "narrow.after", 0.1);
  const double after = host().call<double>(d, "doubleForKey", "narrow.after");
  const double before = host().call<double>(d, "doubleForKey", "narrow.before");
  object_setClass(platform, original);
  EXPECT_EQ(after, (double)0.1f);
  EXPECT_EQ(before, (double)0.1f);
  EXPECT_EQ([platform doubleForKey:@"narrow.after"], (double)0.1f);
}

TEST_F(UserDefaultsTest, RegistrationDefaultsAndForcedValues) {
  Obj d = standard();
  host().call(d, "registerDefaults",
              dictionary_of({{"registered.count", host().variant_integer(12)}, {"registered.name", host().variant_string("r")}}));
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "registered.count"), 12);
  EXPECT_EQ(host().call<std::string>(d, "stringForKey", "registered.name"), "r");
  Str registration = host().call_shared<Str>("NSUserDefaultsZRV", "NSRegistrationDomain");
  Obj domain = host().call<Obj>(d, "volatileDomainForName", registration);
  ASSERT_TRUE(domain);
  EXPECT_EQ(variant_integer(dictionary_value(domain, "registered.count")), 12);
  Obj everything = host().call<Obj>(d, "dictionaryRepresentation");
  ASSERT_TRUE(everything);
  EXPECT_EQ(variant_string(dictionary_value(everything, "registered.name")), "r");
  // Nothing is forced without managed preferences.
  EXPECT_FALSE(host().call<bool>(d, "objectIsForcedForKey(key as string) as boolean", "registered.count"));
  EXPECT_FALSE(host().call<bool>(d, "objectIsForcedForKey(key as string, domain as string) as boolean",
                                 "registered.count", registration));
}

TEST_F(UserDefaultsTest, PersistentAndVolatileDomains) {
  Obj d = standard();
  host().call(d, "setPersistentDomain", dictionary_of({{"p.key", host().variant_string("kept")}}),
              "org.tessik.test.persistent");
  EXPECT_TRUE(contains(strings(d, "persistentDomainNames"), "org.tessik.test.persistent"));
  Obj persistent = host().call<Obj>(d, "persistentDomainForName", "org.tessik.test.persistent");
  ASSERT_TRUE(persistent);
  EXPECT_EQ(variant_string(dictionary_value(persistent, "p.key")), "kept");
  host().call(d, "removePersistentDomainForName", "org.tessik.test.persistent");
  EXPECT_FALSE(contains(strings(d, "persistentDomainNames"), "org.tessik.test.persistent"));
  EXPECT_FALSE(host().call<Obj>(d, "persistentDomainForName", "org.tessik.test.persistent"));

  host().call(d, "setVolatileDomain", dictionary_of({{"v.key", host().variant_integer(4)}}), "TessikVolatile");
  EXPECT_TRUE(contains(strings(d, "volatileDomainNames"), "TessikVolatile"));
  Obj volatile_domain = host().call<Obj>(d, "volatileDomainForName", "TessikVolatile");
  ASSERT_TRUE(volatile_domain);
  EXPECT_EQ(variant_integer(dictionary_value(volatile_domain, "v.key")), 4);
  host().call(d, "removeVolatileDomainForName", "TessikVolatile");
  EXPECT_FALSE(contains(strings(d, "volatileDomainNames"), "TessikVolatile"));
}

TEST_F(UserDefaultsTest, SuitesAddTheirDomainToTheSearch) {
  Obj d = standard();
  host().call(d, "setPersistentDomain", dictionary_of({{"suite.value", host().variant_integer(9)}}),
              "org.tessik.test.suite");
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "suite.value"), 0);
  host().call(d, "addSuiteNamed", "org.tessik.test.suite");
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "suite.value"), 9);
  host().call(d, "removeSuiteNamed", "org.tessik.test.suite");
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "suite.value"), 0);
  host().call(d, "removePersistentDomainForName", "org.tessik.test.suite");
}

TEST_F(UserDefaultsTest, DomainNamesAreThePlatformConstants) {
  Pool pool;
  const std::pair<const char *, NSString *> names[] = {
      {"NSGlobalDomain", NSGlobalDomain},
      {"NSArgumentDomain", NSArgumentDomain},
      {"NSRegistrationDomain", NSRegistrationDomain},
      {"NSUserDefaultsDidChangeNotification", NSUserDefaultsDidChangeNotification},
  };
  for (auto &name : names)
    EXPECT_EQ(host().call_shared<std::string>("NSUserDefaultsZRV", name.first), [name.second UTF8String]) << name.first;
}

TEST_F(UserDefaultsTest, StandardUserDefaultsSharesItsHostObject) {
  Pool pool;
  Obj first = standard();
  Obj second = standard();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(wrapped(first), (void *)[NSUserDefaults standardUserDefaults]);
  // A constructed object wraps a defaults object of its own.
  Obj made = host().construct("NSUserDefaultsZRV", "Constructor()");
  EXPECT_NE(made.get(), first.get());
  EXPECT_NE(wrapped(made), wrapped(first));

  host().call_shared("NSUserDefaultsZRV", "resetStandardUserDefaults");
  Obj after_reset = standard();
  ASSERT_TRUE(after_reset);
  EXPECT_EQ(wrapped(after_reset), (void *)[NSUserDefaults standardUserDefaults]);
  if (wrapped(after_reset) != wrapped(first)) {
    EXPECT_NE(after_reset.get(), first.get());
  }
}

TEST_F(UserDefaultsTest, ConstructorsRefuseASecondCall) {
  Obj d = host().construct("NSUserDefaultsZRV", "Constructor()");
  void *platform = wrapped(d);
  ASSERT_NE(platform, nullptr);
  EXPECT_HOST_EXCEPTION(host().call(d, "Constructor()"), "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_HOST_EXCEPTION(host().call(d, "Constructor(username as string)", "someone"),
                        "UnsupportedOperationException", kAlreadyInitialized);
  EXPECT_EQ(wrapped(d), platform);

  Obj user = host().construct("NSUserDefaultsZRV", "Constructor(username as string)", "");
  EXPECT_NE(wrapped(user), nullptr);
  EXPECT_HOST_EXCEPTION(host().call(user, "Constructor()"), "UnsupportedOperationException", kAlreadyInitialized);
}

TEST_F(UserDefaultsTest, AnUnconstructedObjectAnswersEmptyValues) {
  Obj d = host().new_object("NSUserDefaultsZRV");
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "any"), 0);
  EXPECT_FALSE(host().call<bool>(d, "synchronize"));
  EXPECT_EQ(host().ubound(host().call<Obj>(d, "persistentDomainNames")), -1);
  host().call(d, "setIntegerValue", "any", int64_t(1));
}

// Floating-point results of an object that holds no defaults are 0 (a
// floating-point result of a message to nil is garbage here).
TEST_F(UserDefaultsTest, FloatsOfAnUnconstructedObjectAreZero) {
  Obj d = host().new_object("NSUserDefaultsZRV");
  EXPECT_EQ(host().call<float>(d, "floatForKey", "any"), 0.0f);
  EXPECT_EQ(host().call<double>(d, "doubleForKey", "any"), 0.0);
  Obj strings = host().call<Obj>(d, "stringArrayForKey", "any");
  ASSERT_TRUE(strings);
  EXPECT_EQ(host().ubound(strings), -1);
}

// Writes values, synchronizes, and has a fresh process of this test binary read them.
TEST_F(UserDefaultsTest, ASynchronizedValueIsReadByAFreshProcess) {
  const std::string writer = std::to_string(getpid());
  Obj d = standard();
  host().assign(d, "integerForKey", int64_t(getpid()), "cross.process.integer");
  host().call(d, "setStringValue", "cross.process.string", "written by " + writer);
  for (const auto &[key, value] : kKeptAcrossProcesses) host().call(d, "setStringValue", key, value);
  ASSERT_TRUE(host().call<bool>(d, "synchronize"));

  setenv(kCrossProcessVariable, writer.c_str(), 1);
  std::string self_path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", &self_path[0], self_path.size());
  ASSERT_GT(length, 0);
  self_path.resize(length);
  std::string filter = "--gtest_filter=UserDefaultsTest.DISABLED_ReadsWhatAnotherProcessWrote";
  char *argv[] = {&self_path[0], &filter[0], (char *)"--gtest_also_run_disabled_tests", nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self_path.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  unsetenv(kCrossProcessVariable);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reading process failed";

  host().call(d, "removeObjectForKey", "cross.process.integer");
  host().call(d, "removeObjectForKey", "cross.process.string");
  for (const auto &[key, value] : kKeptAcrossProcesses) host().call(d, "removeObjectForKey", key);
  host().call<bool>(d, "synchronize");
}

// Run only by the test above, in a process of its own.
TEST_F(UserDefaultsTest, DISABLED_ReadsWhatAnotherProcessWrote) {
  const char *writer = getenv(kCrossProcessVariable);
  ASSERT_NE(writer, nullptr);
  Obj d = standard();
  EXPECT_EQ(host().call<int64_t>(d, "integerForKey", "cross.process.integer"), atoll(writer));
  EXPECT_EQ(host().call<std::string>(d, "stringForKey", "cross.process.string"), std::string("written by ") + writer);
  for (const auto &[key, value] : kKeptAcrossProcesses)
    EXPECT_EQ(host().call<std::string>(d, "stringForKey", key), value) << key;
}

}  // namespace
