// Host exceptions raised by the plug-in, the per-call guard and the debug log.
#include "debug_log.h"
#include "plugin_test.h"

#include <string>
#include <vector>

using tessik_test::DebugLog;
using xhost::LogCapture;

namespace {

// Makes the probe class raise host, C++ and platform exceptions and checks the class and message
// that reach the host, the value the guarded call returns and the lines it logs. The fixtures
// build on one another: the base loads the probe alone, a derived one adds the core plug-in, and
// others hide host entry points to see what still works. Tests of the log start their capture
// before the call that writes to it. Debugging is off at first, so tests that need the debug lines
// switch it on.
class FailureTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
  void debugging(bool on) { host().set_shared("NSKeyedArchiverZRV", "Debugging", on); }
  int64_t raisePlatform(const char *name, const char *reason) {
    // When an exception is delivered, this throws and returns nothing, so the number is seen only
    // if none was raised.
    return host().call_shared<int64_t>("FrameProbe", "RaisePlatform", name, reason);
  }
  // The lines of the capture that start with the text.
  static std::vector<std::string> linesStarting(const LogCapture &log, const std::string &start) {
    // Matches the start alone, because the ends vary from run to run, such as an address or the
    // details after "Info: ".
    std::vector<std::string> found;
    for (const std::string &line : log.lines())
      if (line.compare(0, start.size(), start) == 0) found.push_back(line);
    return found;
  }
};

class FailureWithCoreTest : public FailureTest {
 protected:
  // With the core plug-in loaded, a platform exception can arrive as NSExceptionZRV and no longer
  // as a RuntimeException.
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, TESSIK_PROBE_PATH}; }
};

TEST_F(FailureTest, RaiseExceptionUsesTheClassOrFallsBackToRuntimeException) {
  struct Case {
    const char *requested, *message, *raised;
  };
  // An unknown class name changes the class to RuntimeException but keeps the message. The last
  // row checks that UTF-8 beyond ASCII survives; its literal is split because the "e" would
  // otherwise be read as a hex digit.
  const std::vector<Case> cases = {
      {"OutOfBoundsException", "out of range", "OutOfBoundsException"},
      {"NilObjectException", "nothing there", "NilObjectException"},
      {"UnsupportedOperationException", "not now", "UnsupportedOperationException"},
      {"IllegalCastException", "wrong kind", "IllegalCastException"},
      {"NoSuchExceptionClass", "unknown class", "RuntimeException"},
      {"RuntimeException", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\xa2", "RuntimeException"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.requested);
    EXPECT_HOST_EXCEPTION(host().call_shared("FrameProbe", "RaiseException", c.requested, c.message),
                          c.raised, c.message);
  }
}

TEST_F(FailureTest, RaiseExceptionWithANullMessage) {
  // A null message still raises the requested class, with an empty text.
  EXPECT_HOST_EXCEPTION(host().call_shared("FrameProbe", "RaiseNullMessage", "NilObjectException"),
                        "NilObjectException", "");
}

TEST_F(FailureTest, OutOfBoundsMessageGivesTheRangeAndTheValue) {
  struct Case {
    int64_t value, count;
    const char *message;
  };
  // The range runs from 0 to count - 1: for value 5 and count 3 that is 0 to 2, so 5 is too big.
  // An empty list gives the range 0 to -1, and 0 is then reported as too big. The last row uses
  // the extremes of 64 bits, which must be printed in full.
  const std::vector<Case> cases = {
      {5, 3, "The parameter index  is too big. Range is 0 to 2, but value is 5."},
      {-1, 4, "The parameter index  is too small. Range is 0 to 3, but value is -1."},
      {0, 0, "The parameter index  is too big. Range is 0 to -1, but value is 0."},
      {INT64_MIN, INT64_MAX,
       "The parameter index  is too small. Range is 0 to 9223372036854775806, but value is "
       "-9223372036854775808."},
  };
  for (const Case &c : cases)
    EXPECT_HOST_EXCEPTION(host().call_shared("FrameProbe", "RaiseOutOfBounds", c.value, c.count),
                          "OutOfBoundsException", c.message);
}

TEST_F(FailureTest, StandardExceptionsBecomeHostExceptionsByType) {
  struct Case {
    int64_t kind;
    const char *description, *cls, *message;
  };
  // The kind selects what the probe throws. All of these derive from std::exception, so the
  // specific types must be told apart before the general case. Running out of memory has a fixed
  // message, and an empty description ends the general message with a full stop in place of the
  // colon.
  const std::vector<Case> cases = {
      {0, "", "OutOfMemoryException", "Failed to allocate memory."},
      {1, "range", "OutOfBoundsException", "C++ reports range error: range"},
      {2, "index 7", "OutOfBoundsException", "C++ reports range error: index 7"},
      {3, "too large", "OutOfBoundsException", "C++ reports overflow error: too large"},
      {4, "too small", "OutOfBoundsException", "C++ reports underflow error: too small"},
      {6, "broken", "RuntimeException", "C++ Exception: broken"},
      {6, "", "RuntimeException", "C++ Exception."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_HOST_EXCEPTION(host().call_shared("FrameProbe", "RaiseCpp", c.kind, c.description), c.cls,
                          c.message);
  }
}

TEST_F(FailureTest, PlatformExceptionWithoutTheCorePartIsARuntimeException) {
  LogCapture log;
  int64_t result = 0;
  EXPECT_HOST_EXCEPTION(result = raisePlatform("NSInvalidArgumentException", "went wrong"),
                        "RuntimeException",
                        "A Cocoa NSInvalidArgumentException was not handled: went wrong");
  EXPECT_EQ(result, 0);  // the call threw before assigning
  // The line about the platform exception is written even with Debugging off, while the next check
  // shows that no "ZRV Debug" line comes with it.
  const auto lines = linesStarting(log, "A NSInvalidArgumentException: went wrong, Info: ");
  EXPECT_EQ(lines.size(), 1u) << log.text();
  EXPECT_TRUE(linesStarting(log, "ZRV Debug: ").empty()) << log.text();
}

TEST_F(FailureTest, PlatformExceptionWithoutTheCorePartKeepsTheWholeReason) {
  LogCapture log;
  // The length of 10 counts the zero byte between the two words. The call below goes to the host
  // directly, because raisePlatform takes a const char * and would end the reason at that zero.
  const std::string reason("went\0wrong", 10);
  EXPECT_HOST_EXCEPTION(host().call_shared<int64_t>("FrameProbe", "RaisePlatform", "NSInvalidArgumentException", reason),
                        "RuntimeException",
                        std::string("A Cocoa NSInvalidArgumentException was not handled: ") + reason);
}

TEST_F(FailureWithCoreTest, PlatformExceptionWithTheCorePartIsItsNSExceptionZRV) {
  LogCapture log;
  // Caught by hand, because the message is only searched for the reason here and not compared as a
  // whole.
  try {
    raisePlatform("NSRangeException", "index 3 beyond bounds");
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "nothing raised";
  } catch (const xhost::HostException &e) {
    EXPECT_EQ(e.class_name, "NSExceptionZRV");
    EXPECT_NE(e.message.find("index 3 beyond bounds"), std::string::npos) << e.message;
    EXPECT_EQ(e.error_number, 0);
  }
  EXPECT_EQ(linesStarting(log, "A NSRangeException: index 3 beyond bounds, Info: ").size(), 1u)
      << log.text();
}

class FailureWithCoreWithoutNewInstanceTest : public FailureWithCoreTest {
 protected:
  // The core plug-in is there, but the host cannot create the exception object for it.
  xhost::Settings settings() override { return xhost_test::hiding({"PluginNewInstance"}); }
};

TEST_F(FailureWithCoreWithoutNewInstanceTest, CorePartWithoutAnExceptionObjectRaisesNothing) {
  LogCapture log;
  // No RuntimeException steps in here: the call comes back normally with the guard's -1, and the
  // log line checked below is the sole trace of the failure.
  EXPECT_EQ(raisePlatform("NSGenericException", "unreported"), -1);
  EXPECT_EQ(linesStarting(log, "A NSGenericException: unreported, Info: ").size(), 1u) << log.text();
}

TEST_F(FailureTest, GuardReturnsTheBodysResultWhenNothingIsRaised) {
  // With an empty name and reason the probe raises nothing, and 5 is the result of the guarded
  // body. It differs from the -1 returned after a failure, so the two cannot be confused.
  EXPECT_EQ(raisePlatform("", ""), 5);
}

TEST_F(FailureTest, GuardReturnsItsNeutralValueAfterRaising) {
  // The exception is taken without delivery to see the member's own result.
  int64_t result = 0;
  host().invoke([&] {
    // The member is called through its bare function pointer, since call_shared would throw and
    // lose the return value. The compiler cannot check this cast, so the signature must be kept in
    // step with the probe's: two strings in, an int64_t out.
    auto fn = reinterpret_cast<int64_t (*)(REALstring, REALstring)>(
        host().member("FrameProbe", xhost::MemberKind::SharedMethod, "RaisePlatform").function);
    // Both strings are held in variables so that their handles stay valid during the call.
    xhost::Str name = host().str("NSGenericException"), reason = host().str("boom");
    result = fn(name.get(), reason.get());
    xhost::Obj pending = host().take_pending_exception();
    EXPECT_TRUE(pending);
  });
  EXPECT_EQ(result, -1);
}

TEST_F(FailureTest, StandardExceptionsInsideTheGuardBecomeHostExceptions) {
  // The guard turns a C++ exception into a host exception with the same wording as the range
  // errors above.
  EXPECT_HOST_EXCEPTION(host().call_shared<int64_t>("FrameProbe", "ThrowThroughGuard"),
                        "OutOfBoundsException", "C++ reports range error: through");
}

TEST_F(FailureTest, PlatformExceptionDebugLinesFrameTheConversion) {
  DebugLog log(host());
  EXPECT_THROW(raisePlatform("NSGenericException", "traced"), xhost::HostException);
  // Exactly one start line and one end line are required, and the assertions keep the [0] below
  // from reading an empty vector.
  ASSERT_EQ(linesStarting(log, "ZRV Debug: RaiseNSExceptions 0x").size(), 1u) << log.text();
  ASSERT_EQ(linesStarting(log, "ZRV Debug: RaiseNSExceptions ends 0x").size(), 1u) << log.text();
  const std::string start = linesStarting(log, "ZRV Debug: RaiseNSExceptions 0x")[0];
  const std::string end = linesStarting(log, "ZRV Debug: RaiseNSExceptions ends 0x")[0];
  // Compares the last word of both lines, the address, to make sure that start and end speak of
  // the same exception.
  EXPECT_EQ(start.substr(start.rfind(' ')), end.substr(end.rfind(' ')));
}

TEST_F(FailureTest, DebuggingSwitchAnnouncesItselfWhenTurnedOn) {
  EXPECT_FALSE(host().get_shared<bool>("NSKeyedArchiverZRV", "Debugging"));
  {
    // This capture starts before the switch is turned on and so sees the announcement, which
    // DebugLog leaves out by starting after it.
    LogCapture log;
    debugging(true);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ZRV Debug: ZRV debug logging enabled."});
  }
  EXPECT_TRUE(host().get_shared<bool>("NSKeyedArchiverZRV", "Debugging"));
  {
    LogCapture log;
    // Turning the switch off is silent, and it also leaves Debugging off at the end of the test.
    debugging(false);
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
  EXPECT_FALSE(host().get_shared<bool>("NSKeyedArchiverZRV", "Debugging"));
}

TEST_F(FailureTest, LogLinesAreCutTo4095Characters) {
  // 4095 is the longest line kept whole, and 4096 loses one character. What is cut off is dropped,
  // not carried over to a second line, hence the check for exactly one line.
  for (int64_t length : {10, 4095, 4096, 6000}) {
    LogCapture log;
    host().call_shared("FrameProbe", "Log", length);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], std::string(size_t(std::min<int64_t>(length, 4095)), 'x'));
  }
}

// ---- without host entry points: the raising step alone is skipped

struct HiddenCase {
  const char *entry;
  bool raised;
  // Looked at only when raised is true.
  const char *message;
};
void PrintTo(const HiddenCase &c, std::ostream *os) { *os << c.entry; }

class FailureHiddenEntryTest : public FailureTest, public ::testing::WithParamInterface<HiddenCase> {
 protected:
  // Hides one entry point per run, so each result can be put down to that name alone.
  xhost::Settings settings() override { return xhost_test::hiding({GetParam().entry}); }
};

TEST_P(FailureHiddenEntryTest, RaisesWhatItCanAndLeaksNothing) {
  const HiddenCase &c = GetParam();
  if (c.raised) {
    EXPECT_HOST_EXCEPTION(host().call_shared("FrameProbe", "RaiseException", "NilObjectException", "lost?"),
                          "NilObjectException", c.message);
  } else {
    // The call must simply return: no other exception may take the place of the one that could not
    // be raised.
    EXPECT_NO_THROW(host().call_shared("FrameProbe", "RaiseException", "NilObjectException", "lost?"));
  }
}

// Creating the object and raising it are both indispensable, so hiding either leaves nothing to
// deliver. Without REALSetPropValueString the exception arrives with an empty message, and without
// REALSetPropValueInteger the message is still complete.
INSTANTIATE_TEST_SUITE_P(Entries, FailureHiddenEntryTest,
                         ::testing::Values(HiddenCase{"PluginNewInstance", false, ""},
                                           HiddenCase{"RuntimeRaiseException", false, ""},
                                           HiddenCase{"REALSetPropValueString", true, ""},
                                           HiddenCase{"REALSetPropValueInteger", true, "lost?"}));

}  // namespace
