// Loading and registration: offsets, record versions, event keys, members.
#include "plugin_test.h"

namespace {
using xhost::MemberKind;

// Checks what the host holds after loading the test plug-in: where class data lies, the agreed
// record version, event keys, member lists and lookups by name. Values the host writes back, such
// as dataOffset, are compared both in its own class info and in the plug-in's record. OldHost
// loads the same plug-in under a lower host version to get the older event key layout. The
// Declarations test calls the parser directly and needs no plug-in.
class Registration : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

TEST_F(Registration, FirstClassDataStartsAt48AndSubclassDataFollows) {
  const auto &base = host().cls("TPBase");
  const auto &derived = host().cls("TPDerived");
  EXPECT_EQ(base.data_offset, 48u);
  EXPECT_EQ(base.record->dataOffset, 48u);
  EXPECT_EQ(derived.super, &base);
  // TPBase asks for 32 bytes, so the subclass data begins at 48 + 32 = 80.
  EXPECT_EQ(derived.data_offset, 48u + 32u);
  EXPECT_EQ(derived.record->dataOffset, 80u);
  EXPECT_TRUE(host().record_errors().empty());
}

TEST_F(Registration, ClassesKeepRegistrationOrderAndLookupIgnoresCase) {
  std::vector<std::string> plugin_classes;
  // The host lists its built-in classes as well, so they are filtered out before the order is
  // compared.
  for (auto *c : host().classes())
    if (!c->builtin) plugin_classes.push_back(c->name);
  EXPECT_EQ(plugin_classes, (std::vector<std::string>{"TPBase", "TPDerived", "TPHost"}));
  EXPECT_EQ(host().find_class("tpbase"), &host().cls("TPBase"));
  EXPECT_EQ(host().find_class("NoSuchClass"), nullptr);
  // find_class answers null for an unknown name, whereas cls reports an error that contains it.
  EXPECT_HOST_ERROR(host().cls("NoSuchClass"), "NoSuchClass");
}

// Names are compared over their full length: a shorter prefix, a trailing space and a trailing
// zero byte all miss, and the six-character view must not read on into the text behind it.
TEST_F(Registration, ClassLookupFoldsLettersOnly) {
  const xhost::ClassInfo *base = &host().cls("TPBase");
  struct Case {
    std::string_view name;
    const xhost::ClassInfo *found;
  } cases[] = {
      {"TPBASE", base},
      {"tPbAsE", base},
      {std::string_view("TPBaseTPDerived", 6), base},  // a view, not a C string
      {"TPBas", nullptr},
      {"TPBase ", nullptr},
      {std::string_view("TPBase\0", 7), nullptr},
      {"TP_ase", nullptr},
      {"", nullptr},
  };
  for (const auto &c : cases) EXPECT_EQ(host().find_class(c.name), c.found) << '"' << c.name << '"';
}

TEST_F(Registration, AnnouncedVersionMatchesRecords) {
  // The announced number, the record field and the plug-in's own answer all come from one
  // variable, so they have to agree.
  EXPECT_EQ(host().announced_version(), 13u);
  EXPECT_EQ(host().cls("TPBase").record->version, 13u);
  EXPECT_EQ(host().call_shared<int64_t>("TPBase", "RecordVersion"), 13);
}

TEST_F(Registration, EventKeyIsWrittenIntoTheRecord) {
  const auto &ev = host().member("TPBase", MemberKind::Event, "Ping");
  ASSERT_NE(ev.event, nullptr);
  // The plug-in leaves the key null, so a value here was written by the host.
  EXPECT_NE(ev.event->key, nullptr);
  EXPECT_EQ(ev.decl.params.size(), 1u);
  EXPECT_EQ(ev.decl.result, "Integer");
}

TEST_F(Registration, MembersKeepRecordOrderAndDetails) {
  const auto &base = host().cls("TPBase");
  ASSERT_GE(base.members.size(), 3u);
  EXPECT_EQ(base.members[0].kind, MemberKind::Property);
  EXPECT_EQ(base.members[0].decl.name, "Handle");
  EXPECT_TRUE(base.members[0].direct_field());
  // Counter has accessor functions, unlike Handle, so it does not count as a direct field.
  EXPECT_FALSE(host().member("TPBase", MemberKind::Property, "Counter").direct_field());
  const auto &shared = host().member("TPBase", MemberKind::SharedProperty, "Shared");
  EXPECT_EQ(shared.flags, 0x26u);
  ASSERT_EQ(shared.attributes.size(), 1u);
  EXPECT_STREQ(shared.attributes[0].name, "Hidden");
  EXPECT_STREQ(shared.attributes[0].value, "");
  EXPECT_EQ(host().constant("TPBase", "kAnswer"), "42");
  EXPECT_EQ(host().constant("TPBase", "kMask"), "&h10");
  // The shared methods come last in the list, after the instance members, constants and shared
  // properties.
  EXPECT_EQ(base.members.back().kind, MemberKind::SharedMethod);
}

TEST_F(Registration, OverloadsAreFoundByDeclarationAndNamesMustBeUnique) {
  EXPECT_EQ(host().member("TPBase", MemberKind::Method, "Echo(n as Integer) as String").decl.params[0].type, "Integer");
  // Case and spacing do not matter when a full declaration picks an overload; a bare name works
  // only while it is unique.
  EXPECT_EQ(host().member("TPBase", MemberKind::Method, "echo( S AS string ) AS string").decl.params[0].type, "String");
  EXPECT_HOST_ERROR(host().member("TPBase", MemberKind::Method, "Echo"), "overloaded");
  // An inherited method is found through the subclass but still belongs to the class that declared
  // it.
  EXPECT_EQ(host().member("TPDerived", MemberKind::Method, "Add").owner, &host().cls("TPBase"));
  EXPECT_HOST_ERROR(host().member("TPBase", MemberKind::Method, "Missing"), "has no method");
}

class OldHost : public Registration {
 protected:
  // 2011.5 lies below 2012.0, so the plug-in picks record version 9.
  xhost::Settings settings() override { return xhost_test::at_version(2011.5); }
};

TEST_F(OldHost, RecordVersion9GetsTheEventKeyInABlock) {
  EXPECT_EQ(host().cls("TPBase").record->version, 9u);
  const auto &ev = host().member("TPBase", MemberKind::Event, "Ping");
  void *const *block = static_cast<void *const *>(ev.event->key);
  ASSERT_NE(block, nullptr);
  // The second entry is the one Fire uses for its lookup under this version.
  EXPECT_NE(block[1], nullptr);
  // The unary plus turns the lambda into a plain function pointer, which can be cast to void
  // pointer. Firing 41 then gives 42 only if the key from the block finds this handler.
  host().define_subclass("OldPinger", "TPBase", {{"Ping", reinterpret_cast<void *>(+[](REALobject, int64_t n) -> int64_t { return n + 1; })}});
  auto o = host().new_object("OldPinger");
  EXPECT_EQ(host().call<int64_t>(o, "Fire", 41), 42);
  // The log is a global of the plug-in, so the constructor note is taken out of it here.
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST(Declarations, ParseTheHostSyntax) {
  struct Case {
    const char *text;
    const char *name;
    size_t params;
    const char *result;
  } cases[] = {
      {"copy as NSUUIDZRV", "copy", 0, "NSUUIDZRV"},
      {"Constructor", "Constructor", 0, ""},
      {"Constructor()", "Constructor", 0, ""},
      {"isEqual(other as NSUUIDZRV) as boolean", "isEqual", 1, "boolean"},
      {"Constructor(url as string, ByReference as boolean)", "Constructor", 2, ""},
      {"LenB( s as string ) as integer", "LenB", 1, "integer"},
      {"list(a as String(), b as Integer = &h10) as String()", "list", 2, "String()"},
      {"m(p As FolderItem.PathModes)", "m", 1, ""},
  };
  for (auto &c : cases) {
    auto d = xhost::parse_declaration(c.text);
    EXPECT_EQ(d.name, c.name) << c.text;
    EXPECT_EQ(d.params.size(), c.params) << c.text;
    EXPECT_EQ(d.result, c.result) << c.text;
  }
  // The comma inside the quoted default must not split the parameter, and the quotes stay part of
  // the value.
  auto d = xhost::parse_declaration("f(ByRef Major as Integer, s as String = \"a, b\")");
  EXPECT_TRUE(d.params[0].byref);
  EXPECT_EQ(d.params[0].name, "Major");
  EXPECT_EQ(d.params[1].default_value, "\"a, b\"");
  // ByRef counts only as a whole word, so a parameter named ByReference is passed by value.
  EXPECT_FALSE(xhost::parse_declaration("c(ByReference as Boolean)").params[0].byref);
  // Parentheses after the parameter name mark an array too and move to its type.
  EXPECT_EQ(xhost::parse_declaration("set(key as string, values() as string)").params[1].type, "string()");
  // Covers empty text, missing types, an unclosed list, text after the result type and a name that
  // starts with a digit.
  for (const char *bad : {"", "f(", "f(a)", "f(a as)", "f(a as Integer", "f as", "f() as Integer extra", "1f"})
    EXPECT_THROW(xhost::parse_declaration(bad), std::invalid_argument) << bad;
}

}  // namespace
