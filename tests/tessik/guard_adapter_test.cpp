// The guard on members through the adapter: a platform exception and a C++
// exception inside a member become host exceptions, and the member answers
// its neutral result, for every kind of result.
#include "plugin_test.h"

#include <string>
#include <vector>

using xhost::MemberKind;
using xhost::Obj;

namespace {

constexpr int64_t kAnswer = 0, kPlatformFailure = 1, kCxxFailure = 2, kUnnamedCxxFailure = 3;

class GuardAdapterTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {TESSIK_PROBE_PATH}; }
  Obj probe() { return host().construct("GuardProbeZRV", "Constructor(UUID as String)", kUUID); }
  template <class Fn>
  Fn method(const char *name) {
    return reinterpret_cast<Fn>(host().member("GuardProbeZRV", MemberKind::Method, name).function);
  }
  // Calls the member's function as compiled code does, takes the exception it
  // raised and answers the member's own result.
  template <class R, class... A>
  R resultAfterRaising(const char *name, A... args) {
    R result{};
    host().invoke([&] {
      result = method<R (*)(A...)>(name)(args...);
      EXPECT_TRUE(host().take_pending_exception()) << name;
    });
    return result;
  }
  static constexpr const char *kUUID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
};

TEST_F(GuardAdapterTest, MembersAnswerWhenNothingFails) {
  Obj o = probe();
  EXPECT_TRUE(host().call<bool>(o, "boolAnswer", kAnswer));
  EXPECT_EQ(host().call<int64_t>(o, "integerAnswer", kAnswer), 7);
  EXPECT_EQ(host().call<double>(o, "doubleAnswer", kAnswer), 2.5);
  EXPECT_EQ(host().call<std::string>(o, "textAnswer", kAnswer), "text");
  EXPECT_EQ(host().strings_of(host().call<Obj>(o, "listAnswer", kAnswer)), (std::vector<std::string>{"a", "b"}));
  host().call(o, "nothingAnswer", kAnswer);
  EXPECT_EQ(host().call_shared<int64_t>("GuardProbeZRV", "sharedAnswer", kAnswer), 7);
}

// The array result (listAnswer) is seen in the next test: the host's call
// drops the result of a call that raised, and an array result always holds
// a reference.
TEST_F(GuardAdapterTest, FailuresBecomeHostExceptionsForEveryKindOfResult) {
  struct Failure {
    int64_t how;
    const char *cls, *message;
  };
  const std::vector<Failure> failures = {
      {kPlatformFailure, "RuntimeException", "A Cocoa NSInvalidArgumentException was not handled: platform failure"},
      {kCxxFailure, "OutOfBoundsException", "C++ reports range error: cxx failure"},
      {kUnnamedCxxFailure, "RuntimeException", "Sorry, but there was an unnamed C++ Exception."},
  };
  Obj o = probe();
  for (const Failure &f : failures) {
    SCOPED_TRACE(f.message);
    EXPECT_HOST_EXCEPTION(host().call<bool>(o, "boolAnswer", f.how), f.cls, f.message);
    EXPECT_HOST_EXCEPTION(host().call<int64_t>(o, "integerAnswer", f.how), f.cls, f.message);
    EXPECT_HOST_EXCEPTION(host().call<double>(o, "doubleAnswer", f.how), f.cls, f.message);
    EXPECT_HOST_EXCEPTION(host().call<std::string>(o, "textAnswer", f.how), f.cls, f.message);
    EXPECT_HOST_EXCEPTION(host().call(o, "nothingAnswer", f.how), f.cls, f.message);
    EXPECT_HOST_EXCEPTION(host().call_shared<int64_t>("GuardProbeZRV", "sharedAnswer", f.how), f.cls, f.message);
  }
}

TEST_F(GuardAdapterTest, FailedMembersAnswerTheirNeutralResult) {
  Obj o = probe();
  for (int64_t how : {kPlatformFailure, kCxxFailure, kUnnamedCxxFailure}) {
    SCOPED_TRACE(how);
    EXPECT_FALSE((resultAfterRaising<bool, REALobject, int64_t>("boolAnswer", o.get(), how)));
    EXPECT_EQ((resultAfterRaising<int64_t, REALobject, int64_t>("integerAnswer", o.get(), how)), 0);
    EXPECT_EQ((resultAfterRaising<double, REALobject, int64_t>("doubleAnswer", o.get(), how)), 0.0);
    EXPECT_EQ((resultAfterRaising<REALstring, REALobject, int64_t>("textAnswer", o.get(), how)), nullptr);
    // An array result is never nil: the neutral result is an empty array.
    Obj list = Obj::adopt((REALobject)resultAfterRaising<REALarrayString, REALobject, int64_t>("listAnswer", o.get(), how));
    ASSERT_TRUE(list);
    EXPECT_TRUE(host().strings_of(list).empty());
  }
}

// A platform exception is named in a handler of the platform's own, after
// the C++ handler of the member took it: the C++ runtime must not count it
// as still in flight afterwards, however many were reported.
TEST_F(GuardAdapterTest, ReportedFailuresLeaveNoExceptionInFlight) {
  Obj o = probe();
  for (int i = 0; i < 500; i++)
    for (int64_t how : {kPlatformFailure, kCxxFailure, kUnnamedCxxFailure})
      resultAfterRaising<int64_t, REALobject, int64_t>("integerAnswer", o.get(), how);
  EXPECT_EQ(host().call_shared<int64_t>("GuardProbeZRV", "uncaughtExceptions"), 0);
}

}  // namespace
