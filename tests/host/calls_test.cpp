// Calls by declaration: argument and result types, ByRef, defaults,
// assignables, shared members, exceptions and events.
#include "plugin_test.h"

namespace {
using xhost::Host;
using xhost::MemberKind;

// Calls plug-in members through their declarations and checks how arguments, results and errors
// cross the border. Typed calls take C++ values directly; the last test passes tagged values whose
// types are known only at run time. Misuse by the caller shows up as a host error, while an
// exception raised by the plug-in arrives as a host exception. Event tests define subclasses with
// handlers and let the plug-in's Fire method call them.
class Calls : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

TEST_F(Calls, ScalarsPassAtTheirDeclaredWidths) {
  auto o = host().new_object("TPBase");
  // 1 << 40 doesn't fit in 32 bits, so the sum is right only if the integer passes at full width.
  EXPECT_EQ(host().call<int64_t>(o, "Add", int64_t(1) << 40, 2), (int64_t(1) << 40) + 2);
  EXPECT_DOUBLE_EQ(host().call<double>(o, "Mix", -3, 0.5, 0.25f, true), 997.75);
  EXPECT_TRUE(host().call<bool>(o, "Negate", false));
  EXPECT_EQ(host().call<std::string>(o, "Echo(s as String) as String", "héllo"), "héllo");
  // Two methods share the name Echo, so the full declaration selects one; the integer version
  // answers with "#5".
  EXPECT_EQ(host().call<std::string>(o, "Echo(n as Integer) as String", 5), "#5");
  // Takes the log text that creating and destroying plug-in objects leaves behind, so that it
  // doesn't carry over.
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, ByRefAndDefaults) {
  auto o = host().new_object("TPBase");
  int64_t n = 10;
  // A pointer stands for a ByRef argument. The omitted second argument defaults to 1, giving 11;
  // the explicit 5 then gives 16.
  host().call(o, "Bump", &n);
  EXPECT_EQ(n, 11);
  host().call(o, "Bump", &n, 5);
  EXPECT_EQ(n, 16);
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, AssignableAndSharedMembers) {
  auto o = host().new_object("TPBase");
  // The assigned value comes before the index, as in Item("k") = 9.
  host().assign(o, "Item", 9, "k");
  EXPECT_EQ(host().call<int64_t>(o, "Item", "k"), 9);
  host().set_shared("TPBase", "Shared", 77);
  EXPECT_EQ(host().get_shared<int64_t>("TPBase", "Shared"), 77);
  EXPECT_DOUBLE_EQ(host().call_shared<double>("TPBase", "HostVersion"), 2023.0);
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, TypesThatDoNotFitAreHostErrorsNamingTheMember) {
  auto o = host().new_object("TPBase");
  EXPECT_HOST_ERROR(host().call<int64_t>(o, "Add", "one", 2),
                    "TPBase.Add(a as Integer, b as Integer) as Integer: argument 1 must be Integer, not String");
  // Add has no default values, so leaving out an argument is an error here, unlike with Bump.
  EXPECT_HOST_ERROR(host().call<int64_t>(o, "Add", 1), "takes 2 arguments, got 1");
  // The result type asked for is checked against the declared one, not converted.
  EXPECT_HOST_ERROR(host().call<std::string>(o, "Add", 1, 2), "result is not a String");
  auto h = host().new_object("TPHost");
  // Objects are checked by class as well: a TPBase can't stand in for a FolderItem.
  EXPECT_HOST_ERROR(host().call_shared<std::string>("TPHost", "PathOf", o), "must be FolderItem, not TPBase");
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, RaisedExceptionsAreDeliveredWhenTheFunctionReturns) {
  auto o = host().new_object("TPBase");
  // The class the plug-in asks to raise and the one that must arrive. They differ only for an
  // unknown name, which falls back to RuntimeException.
  struct Case {
    const char *cls, *expected_cls;
  } cases[] = {
      {"OutOfBoundsException", "OutOfBoundsException"},
      {"NilObjectException", "NilObjectException"},
      {"OutOfMemoryException", "OutOfMemoryException"},
      {"UnsupportedOperationException", "UnsupportedOperationException"},
      {"IllegalCastException", "IllegalCastException"},
      {"RuntimeException", "RuntimeException"},
      {"NoSuchException", "RuntimeException"},
  };
  for (auto &c : cases)
    EXPECT_HOST_EXCEPTION(host().call(o, "Fail", c.cls, "went wrong"), c.expected_cls, "went wrong");
  EXPECT_EQ(host().call<int64_t>(o, "Add", 1, 1), 2);  // nothing left pending
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, ExceptionHandlerCatchesWhatTheCallbackRaised) {
  EXPECT_EQ(host().call_shared<std::string>("TPHost", "CatchRaise", "caught here"), "caught here");
  // An exception handled inside the plug-in must not stay pending, or a later call would deliver
  // it.
  EXPECT_FALSE(host().take_pending_exception());
}

TEST_F(Calls, EventsOfSubclassesAreFound) {
  // The plus sign turns the lambda into a plain function pointer. The cast to void* drops its
  // signature, so the parameters and result must match the event's by hand.
  host().define_subclass("Pinger", "TPBase",
                         {{"Ping", reinterpret_cast<void *>(+[](REALobject, int64_t n) -> int64_t { return n * 2; })}});
  host().define_subclass("QuietPinger", "TPBase");
  auto p = host().new_object("Pinger");
  auto q = host().new_object("QuietPinger");
  auto b = host().new_object("TPBase");
  EXPECT_EQ(host().call<int64_t>(p, "Fire", 21), 42);
  // Without a handler, in a subclass or in the base class itself, Fire answers -1.
  EXPECT_EQ(host().call<int64_t>(q, "Fire", 21), -1);
  EXPECT_EQ(host().call<int64_t>(b, "Fire", 21), -1);
  EXPECT_TRUE(host().is_a(p.get(), "TPBase"));
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, EventHandlersAreFoundWhateverTheCaseOfTheirName) {
  host().define_subclass("LowerPinger", "TPBase",
                         {{"ping", reinterpret_cast<void *>(+[](REALobject, int64_t n) -> int64_t { return n * 3; })}});
  auto p = host().new_object("LowerPinger");
  EXPECT_EQ(host().call<int64_t>(p, "Fire", 7), 21);
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, AnEventFilterDecidesPerObject) {
  host().define_subclass("Pinger", "TPBase",
                         {{"Ping", reinterpret_cast<void *>(+[](REALobject, int64_t n) -> int64_t { return n * 2; })}});
  auto bound = host().new_object("Pinger");
  auto unbound = host().new_object("Pinger");
  // The filter compares addresses, so the object must stay alive for as long as the filter is set.
  REALobject wanted = bound.get();
  host().set_event_filter([wanted](REALobject o, const std::string &event) { return o == wanted && event == "Ping"; });
  EXPECT_EQ(host().call<int64_t>(bound, "Fire", 21), 42);
  EXPECT_EQ(host().call<int64_t>(unbound, "Fire", 21), -1);
  // Removing the filter lets the second object's handler answer again, which shows that filtering
  // left the handler itself in place.
  host().set_event_filter(nullptr);
  EXPECT_EQ(host().call<int64_t>(unbound, "Fire", 21), 42);
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

TEST_F(Calls, DynamicValuesConvertByDeclaredTypes) {
  auto o = host().new_object("TPBase");
  const auto &add = host().member("TPBase", MemberKind::Method, "Add");
  std::vector<Host::Value> args(2);
  args[0].kind = Host::Value::Integer;
  args[0].i = 40;
  // A double is accepted for an Integer parameter when it is whole: 40 and 2.0 give 42, while 2.5
  // below is refused.
  args[1].kind = Host::Value::Double;
  args[1].d = 2.0;
  Host::Value r = host().call_member(add, &o, args);
  EXPECT_EQ(r.kind, Host::Value::Integer);
  EXPECT_EQ(r.i, 42);
  args[1].d = 2.5;
  EXPECT_HOST_ERROR(host().call_member(add, &o, args), "argument 2 must be Integer, not Double");

  const auto &bump = host().member("TPBase", MemberKind::Method, "Bump");
  // Receives the ByRef result: the input 1 plus the default step of 1 leaves 2 here. It must
  // outlive the call, as the argument only points to it.
  Host::Value target;
  std::vector<Host::Value> by(1);
  by[0].kind = Host::Value::Integer;
  by[0].i = 1;
  by[0].ref = &target;
  host().call_member(bump, &o, by);
  EXPECT_EQ(target.i, 2);
  // The arguments still hold the unfit 2.5, so the missing object has to be noticed before the
  // arguments are converted.
  EXPECT_HOST_ERROR(host().call_member(add, nullptr, args), "needs an object");
  host().call_shared<xhost::Str>("TPBase", "TakeLog");
}

}  // namespace
