// Registration of Tessik's class records as the host sees them.
#include "plugin_test.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

using xhost::ClassInfo;
using xhost::MemberKind;

namespace {

// The fixed registration order of the plug-in's classes.
const std::vector<std::string> kOrder = {
    "NSEnumeratorZRV",     "NSDirectoryEnumeratorZRV", "NSCoderZRV",
    "NSKeyedArchiverZRV",  "NSKeyedUnarchiverZRV",     "NSUserDefaultsZRV",
    "NSCharacterSetZRV",   "NSMutableCharacterSetZRV", "NSLocaleZRV",
    "NSLocaleNumberZRV",   "NSLocaleDateZRV",          "NSBundleZRV",
    "NSHelpManagerZRV",    "NSUUIDZRV",                "NSStreamZRV",
    "NSInputStreamZRV",    "NSOutputStreamZRV",        "NSKeyValueObserverZRV",
    "NSIndexSetZRV",       "NSMutableIndexSetZRV",     "NSProcessInfoZRV",
    "NSProcessInfoActivityZRV", "NSSoundDelegateZRV",  "NSSoundZRV"};

// Picks the classes one plug-in registered out of everything the host knows, matching on the
// plug-in's path. The order of host.classes() is kept, and the order tests below depend on that.
// The result holds pointers to the host's entries, not copies.
std::vector<const ClassInfo *> ClassesOf(const xhost::Host &host, const std::string &plugin) {
  std::vector<const ClassInfo *> found;
  for (const ClassInfo *cls : host.classes())
    if (cls->plugin == plugin) found.push_back(cls);
  return found;
}

// Loads the plain plug-in alone. Suites that need a particular host version derive from this and
// override settings().
class TessikTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TESSIK_PLUGIN}; }
};

class ProbeTest : public xhost_test::PluginTest {
 protected:
  // The probe plug-in carries real classes such as NSCoderZRV and NSUUIDZRV beside the FrameProbe
  // ones, so one host can check both.
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
  uint32_t flags(const char *cls, MemberKind kind, const char *name) {
    return host().member(cls, kind, name).flags;
  }
};

// ---- record versions

struct VersionCase {
  // The host version a case runs under, followed by the record version expected for it.
  double host;
  uint32_t record;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the host version for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.host; }

class RecordVersionTest : public TessikTest, public ::testing::WithParamInterface<VersionCase> {
 protected:
  xhost::Settings settings() override { return xhost_test::at_version(GetParam().host); }
};

// The version announced to the host and the version stored in each record must agree. The check
// for an empty list comes first because the loop would otherwise pass without looking at a single
// record.
TEST_P(RecordVersionTest, AnnouncedAndWrittenIntoEveryRecord) {
  EXPECT_EQ(host().announced_version(), GetParam().record);
  const auto classes = ClassesOf(host(), XHOST_TESSIK_PLUGIN);
  ASSERT_FALSE(classes.empty());
  for (const ClassInfo *cls : classes) EXPECT_EQ(cls->record->version, GetParam().record) << cls->name;
}

// The values sit on both sides of the steps: 2012.9 gives 10 and 2013.0 gives 11, 2013.035 still
// gives 12 and 2013.04 gives 13. 2023.0 shows that 13 is kept for later hosts. Ordered comparisons
// with NAN are false, and the expected result is the lowest version, 9, as for 2011.9.
INSTANTIATE_TEST_SUITE_P(HostVersions, RecordVersionTest,
                         ::testing::Values(VersionCase{2013.04, 13}, VersionCase{2013.035, 12},
                                           VersionCase{2013.03, 12}, VersionCase{2013.0, 11},
                                           VersionCase{2012.9, 10}, VersionCase{2012.0, 10},
                                           VersionCase{2011.9, 9}, VersionCase{2023.0, 13},
                                           VersionCase{NAN, 9}));

// ---- order and sizes

TEST_F(TessikTest, ClassesRegisterInTheFixedOrderSuperclassesFirst) {
  std::vector<std::string> registered;
  for (const ClassInfo *cls : ClassesOf(host(), XHOST_TESSIK_PLUGIN)) registered.push_back(cls->name);
  std::vector<std::string> expected;
  // The expected list is kOrder reduced to the names that did register, so a class may be absent
  // without failing here. A name outside kOrder, a swapped pair or a class registered twice makes
  // the two lists differ.
  for (const std::string &name : kOrder)
    if (std::find(registered.begin(), registered.end(), name) != registered.end()) expected.push_back(name);
  EXPECT_EQ(registered, expected) << "a registered class is outside the fixed order";
  // The comparison above tolerates absent classes, so these three are required by name.
  for (const char *name : {"NSCoderZRV", "NSKeyedArchiverZRV", "NSUUIDZRV"})
    EXPECT_NE(std::find(registered.begin(), registered.end(), name), registered.end()) << name;
  for (const std::string &error : host().record_errors()) ADD_FAILURE() << error;
  // Compares addresses: the superclass must be resolved to the host's own entry for NSCoderZRV,
  // not merely to one with the same name.
  EXPECT_EQ(host().cls("NSKeyedArchiverZRV").super, &host().cls("NSCoderZRV"));
}

// The trailing numbers in the table are the sizes before rounding. 8 becomes 16 and 24 becomes 32,
// while 0 and 16 are multiples of sixteen already and stay as they are.
TEST_F(ProbeTest, DataSizesAreRoundedUpToSixteen) {
  const std::vector<std::pair<const char *, size_t>> cases = {
      {"NSCoderZRV", 16},          // 8
      {"NSKeyedArchiverZRV", 0},   // 0
      {"FrameProbeFlags", 16},     // 16
      {"FrameProbeNoMarker", 32},  // 24
      {"FrameProbeIndexSetZRV", 32}};
  for (const auto &[name, size] : cases) {
    // The size is checked twice, in the record the plug-in handed over and in the host's own entry
    // for the class.
    EXPECT_EQ(host().cls(name).record->dataSize, size) << name;
    EXPECT_EQ(host().cls(name).data_size, size) << name;
  }
  EXPECT_EQ(host().cls("NSCoderZRV").data_offset, 48u);
}

TEST_F(ProbeTest, ProbeClassesFollowTheRealOnes) {
  const auto classes = ClassesOf(host(), TESSIK_PROBE_PATH);
  // Turns a class name into its index in registration order, so the expectations below compare
  // places in the list.
  auto position = [&](const char *name) {
    return std::find_if(classes.begin(), classes.end(), [&](auto *c) { return c->name == name; }) -
           classes.begin();
  };
  EXPECT_LT(position("NSUUIDZRV"), position("FrameProbeFlags"));
  EXPECT_LT(position("FrameProbeFlags"), position("FrameProbe"));
}

// ---- flag rules A and B

struct FlagsCase {
  // One row per host version: first the version, then the flags expected for the class
  // FrameProbeFlags and for five of its members.
  double host;
  uint32_t classFlags, m308, m40000, s308, p30a, sp30a;
};

class FlagRulesTest : public ProbeTest, public ::testing::WithParamInterface<FlagsCase> {
 protected:
  xhost::Settings settings() override { return xhost_test::at_version(GetParam().host); }
};

// Rule A replaces the bits 0x308 with 0x4 on hosts before 2020.02: 0x308 becomes 0x4, and 0x30a
// keeps its 0x2 and becomes 0x6. Rule B gives M40000 the flag 0x4 from 2010.029 on; before that it
// ends as 0x0.
TEST_P(FlagRulesTest, AdjustTheFlagsOfClassAndMembers) {
  const FlagsCase &c = GetParam();
  EXPECT_EQ(host().cls("FrameProbeFlags").record->mFlags, c.classFlags);
  EXPECT_EQ(flags("FrameProbeFlags", MemberKind::Method, "M308"), c.m308);
  EXPECT_EQ(flags("FrameProbeFlags", MemberKind::Method, "M40000"), c.m40000);
  EXPECT_EQ(flags("FrameProbeFlags", MemberKind::SharedMethod, "S308"), c.s308);
  EXPECT_EQ(flags("FrameProbeFlags", MemberKind::Property, "P30a"), c.p30a);
  EXPECT_EQ(flags("FrameProbeFlags", MemberKind::SharedProperty, "SP30a"), c.sp30a);
  // Never changed.
  const std::vector<std::pair<const char *, uint32_t>> kept = {
      {"M4", 0x4}, {"M84", 0x84}, {"M200", 0x200}, {"M40004", 0x4}};
  // These values hold at each host version of the suite. 0x200 and 0x202 contain only one of the
  // bits of 0x308, so a partial match must not set off rule A.
  for (const auto &[name, value] : kept)
    EXPECT_EQ(flags("FrameProbeFlags", MemberKind::Method, name), value) << name;
  const std::vector<std::pair<const char *, uint32_t>> keptProperties = {
      {"P6", 0x6}, {"P202", 0x202}, {"P26", 0x26}};
  for (const auto &[name, value] : keptProperties)
    EXPECT_EQ(flags("FrameProbeFlags", MemberKind::Property, name), value) << name;
  // The same holds for members of the real classes: neither 0x26 nor 0x84 is touched by the rules.
  EXPECT_EQ(flags("NSKeyedArchiverZRV", MemberKind::SharedProperty, "Debugging"), 0x26u);
  EXPECT_EQ(flags("NSCoderZRV", MemberKind::Method, "Constructor"), 0x84u);
}

INSTANTIATE_TEST_SUITE_P(
    HostVersions, FlagRulesTest,
    ::testing::Values(FlagsCase{2020.01, 0x4, 0x4, 0x4, 0x4, 0x6, 0x6},
                      FlagsCase{2020.02, 0x308, 0x308, 0x4, 0x308, 0x30a, 0x30a},
                      FlagsCase{2010.029, 0x4, 0x4, 0x4, 0x4, 0x6, 0x6},
                      FlagsCase{2010.028, 0x4, 0x4, 0x0, 0x4, 0x6, 0x6}));

// ---- the hidden switch Debugging

TEST_F(TessikTest, DebuggingIsAHiddenSharedBooleanOfTheArchiver) {
  const xhost::Member &debugging =
      host().member("NSKeyedArchiverZRV", MemberKind::SharedProperty, "Debugging");
  EXPECT_EQ(debugging.decl.result, "Boolean");
  EXPECT_EQ(debugging.flags, 0x26u);
  // Has to stop the test on failure, since the next lines index attributes[0].
  ASSERT_EQ(debugging.attributes.size(), 1u);
  EXPECT_STREQ(debugging.attributes[0].name, "Hidden");
  ASSERT_NE(debugging.attributes[0].value, nullptr);
  EXPECT_STREQ(debugging.attributes[0].value, "");
  // Both accessors must be present, so the switch can be read and also set.
  EXPECT_NE(debugging.function, nullptr);
  EXPECT_NE(debugging.setter, nullptr);
}

// ---- missing entry points

class HiddenEntryTest : public TessikTest {
 protected:
  // Runs the probe plug-in in a host that hides one entry point. Only the pointer to the name is
  // stored, so callers pass a string literal or something else that outlives the fixture.
  explicit HiddenEntryTest(const char *entry, double version = 2023.0) : entry_(entry), version_(version) {}
  xhost::Settings settings() override { return xhost_test::at_version(version_, xhost_test::hiding({entry_})); }
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
  const char *entry_;
  double version_;
};

// TEST_F needs a fixture with a default constructor, so each hidden entry point gets a small type
// that passes its name on.
struct WithoutVersionQuery : HiddenEntryTest {
  WithoutVersionQuery() : HiddenEntryTest("REALGetRBVersion") {}
};
struct WithoutAnnouncement : HiddenEntryTest {
  WithoutAnnouncement() : HiddenEntryTest("RegisterPluginVersion") {}
};
struct WithoutRegistration : HiddenEntryTest {
  WithoutRegistration() : HiddenEntryTest("PluginRegisterClass") {}
};

// The host is still set to 2023.0, which would otherwise give record version 13. With the query
// hidden, the plug-in must behave as under the oldest hosts.
TEST_F(WithoutVersionQuery, HostVersionStaysZero) {
  // Version 0.0: record version 9, rule A on every record, rule B adds nothing.
  EXPECT_EQ(host().announced_version(), 9u);
  EXPECT_EQ(host().cls("NSUUIDZRV").record->version, 9u);
  EXPECT_EQ(host().cls("FrameProbeFlags").record->mFlags, 0x4u);
  EXPECT_EQ(host().member("FrameProbeFlags", MemberKind::Method, "M40000").flags, 0x0u);
  EXPECT_EQ(host().member("FrameProbeFlags", MemberKind::Property, "P30a").flags, 0x6u);
}

// Announcing and registering are independent steps. The announced version stays 0 because nothing
// was announced, yet the records still carry 13, derived from host version 2023.0.
TEST_F(WithoutAnnouncement, ClassesAreStillRegistered) {
  EXPECT_EQ(host().announced_version(), 0u);
  ASSERT_NE(host().find_class("NSUUIDZRV"), nullptr);
  EXPECT_EQ(host().cls("NSUUIDZRV").record->version, 13u);
}

// The reverse case: the announcement still arrives, but no class does.
TEST_F(WithoutRegistration, NothingIsRegistered) {
  EXPECT_EQ(host().announced_version(), 13u);
  EXPECT_TRUE(ClassesOf(host(), TESSIK_PROBE_PATH).empty());
  EXPECT_EQ(host().find_class("NSUUIDZRV"), nullptr);
}

// ---- the listing command

std::string RunCommand(const std::string &command) {
  // Collects what the command prints through the shell. If the pipe can't be opened the result is
  // empty, and the caller's searches then fail.
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // Waits for the command to end. Its exit status is not used; the test judges the output alone.
  pclose(pipe);
  return output;
}

TEST(ListingCommand, ShowsTheClassesInTheirPlacesOnEveryRun) {
  const std::string plugin = XHOST_TESSIK_PLUGIN;
  // The tool is found relative to the plug-in: for /x/lib/name the path is cut at the last
  // "/lib/", which gives /x/bin/plughost.
  const std::string tool = plugin.substr(0, plugin.rfind("/lib/")) + "/bin/plughost";
  // Standard error is merged in, so the tool's complaints appear in the failure messages below.
  const std::string command = tool + " list --records " XHOST_QUORVELCORE_PLUGIN " " + plugin + " 2>&1";
  const std::string first = RunCommand(command);
  // The space after each name keeps a longer class name with the same beginning from matching.
  const size_t coder = first.find("class NSCoderZRV "), archiver = first.find("class NSKeyedArchiverZRV "),
               uuid = first.find("class NSUUIDZRV ");
  ASSERT_NE(coder, std::string::npos) << first;
  ASSERT_NE(archiver, std::string::npos) << first;
  ASSERT_NE(uuid, std::string::npos) << first;
  EXPECT_LT(coder, archiver);
  EXPECT_LT(archiver, uuid);
  // A block ends at the next blank line. If none follows, find answers npos, the count becomes
  // larger than the rest, and substr stops at the end of the text.
  const std::string archiverBlock = first.substr(archiver, first.find("\n\n", archiver) - archiver);
  EXPECT_NE(archiverBlock.find("superclass: NSCoderZRV"), std::string::npos) << archiverBlock;
  EXPECT_NE(archiverBlock.find("Debugging As Boolean    flags 0x26, attribute Hidden"), std::string::npos)
      << archiverBlock;
  const std::string uuidBlock = first.substr(uuid, first.find("\n\n", uuid) - uuid);
  EXPECT_NE(uuidBlock.find("record version 13"), std::string::npos) << uuidBlock;
  EXPECT_NE(uuidBlock.find("isEqual(other as NSUUIDZRV) as boolean"), std::string::npos) << uuidBlock;
  EXPECT_NE(uuidBlock.find("UUID as NSUUIDZRV"), std::string::npos) << uuidBlock;
  // A second run must print the same text byte for byte, so nothing that varies between runs, such
  // as an address, may enter the listing.
  EXPECT_EQ(RunCommand(command), first);
}

}  // namespace
