// NSKeyValueObserverZRV through the host: observations of a platform object
// the test makes, the event's arguments, options, several key paths,
// removal, user defaults, and the lifetimes of observer and observed object
// (no event after free, also when the handler drops the last reference).
#include "plugin_test.h"

#import <Foundation/Foundation.h>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

// A platform object with two observable properties; counts its deallocs.
static int gThermometersFreed = 0;

@interface Thermometer : NSObject {
  double degrees;
  NSString *unit;
}
- (double)degrees;
- (void)setDegrees:(double)value;
- (NSString *)unit;
- (void)setUnit:(NSString *)value;
@end

@implementation Thermometer
- (double)degrees { return degrees; }
- (void)setDegrees:(double)value { degrees = value; }
- (NSString *)unit { return unit; }
- (void)setUnit:(NSString *)value {
  [unit autorelease];
  unit = [value copy];
}
- (void)dealloc {
  [unit release];
  gThermometersFreed++;
  [super dealloc];
}
@end

// A link of a chain of platform objects, for key paths through several.
@interface Relay : NSObject {
  Relay *next;
  double degrees;
}
- (Relay *)next;
- (void)setNext:(Relay *)value;
- (double)degrees;
- (void)setDegrees:(double)value;
@end

@implementation Relay
- (Relay *)next { return next; }
- (void)setNext:(Relay *)value {
  [next autorelease];
  next = [value retain];
}
- (double)degrees { return degrees; }
- (void)setDegrees:(double)value { degrees = value; }
// No key of its own is unknown: a key path names whatever it names.
- (id)valueForUndefinedKey:(NSString *)key {
  (void)key;
  return nil;
}
- (void)dealloc {
  [next release];
  [super dealloc];
}
@end

// A link of a chain that knows no key but its own, and counts the links alive.
static int gLinksAlive = 0;

@interface CountedLink : NSObject {
  CountedLink *next;
}
- (CountedLink *)next;
- (void)setNext:(CountedLink *)value;
@end

@implementation CountedLink
- (id)init {
  if ((self = [super init])) gLinksAlive++;
  return self;
}
- (CountedLink *)next { return next; }
- (void)setNext:(CountedLink *)value {
  [next autorelease];
  next = [value retain];
}
- (void)dealloc {
  [next release];
  gLinksAlive--;
  [super dealloc];
}
@end

// Values under keys of any text, each change announced as setValue:forKey: does.
@interface KeyedValues : NSObject {
  NSMutableDictionary *values;
}
@end

@implementation KeyedValues
- (id)init {
  if ((self = [super init])) values = [[NSMutableDictionary alloc] init];
  return self;
}
- (id)valueForUndefinedKey:(NSString *)key { return [values objectForKey:key]; }
- (void)setValue:(id)value forUndefinedKey:(NSString *)key { [values setObject:value forKey:key]; }
- (void)dealloc {
  [values release];
  [super dealloc];
}
@end

namespace {

constexpr const char *kObserve = "addObserver(keyPath as string, options as integer = 5, context as variant = nil)";
constexpr const char *kRemove = "removeObserver(keyPath as string, context as variant = nil)";
constexpr const char *kConstruct = "Constructor(TargetHandle as integer)";

struct Heard {
  std::string keyPath;
  std::string newValue, oldValue;  // descriptions of the change's values; "" when absent
  int64_t kind = 0;
  bool hasNew = false, hasOld = false, isPrior = false;  // keys of the platform change
  bool hasTarget = false, hasChange = false;
  REALobject context = nullptr;
  std::string contextText;  // the text of a String Variant context, read inside the event
  bool onMainThread = false;
};
std::vector<Heard> gHeard;
// Dropped by the handler when set: the last reference to the observer.
Obj *gDropInHandler = nullptr;
// Run by the handler, once, before it reads the context.
std::function<void()> gBeforeReadingTheContext;

std::string Describe(id value) { return value ? [[value description] UTF8String] : ""; }

bool Handler(REALobject, REALstring keyPath, REALvariant target, REALobject change, REALobject context,
             int64_t changeRef) {
  NSDictionary *platformChange = reinterpret_cast<NSDictionary *>(changeRef);
  Heard h;
  h.keyPath = xhost::Host::get().utf8(keyPath);
  h.newValue = Describe([platformChange objectForKey:NSKeyValueChangeNewKey]);
  h.oldValue = Describe([platformChange objectForKey:NSKeyValueChangeOldKey]);
  h.kind = [[platformChange objectForKey:NSKeyValueChangeKindKey] integerValue];
  h.hasNew = [platformChange objectForKey:NSKeyValueChangeNewKey] != nil;
  h.hasOld = [platformChange objectForKey:NSKeyValueChangeOldKey] != nil;
  h.isPrior = [[platformChange objectForKey:NSKeyValueChangeNotificationIsPriorKey] boolValue];
  h.hasTarget = target != nullptr;
  h.hasChange = change != nullptr;
  h.context = context;
  if (gBeforeReadingTheContext) std::exchange(gBeforeReadingTheContext, nullptr)();
  if (context) {
    auto text = reinterpret_cast<REAL_ENTRY_TYPE(XHVariantString)>(xhost::Host::get().resolver()("XHVariantString"));
    h.contextText = xhost::Host::get().utf8(Str::adopt(text(context)));
  }
  h.onMainThread = [NSThread isMainThread];
  gHeard.push_back(h);
  if (gDropInHandler) {
    Obj *drop = gDropInHandler;
    gDropInHandler = nullptr;
    *drop = Obj();
  }
  return false;
}

// The message of removing what was never added, as the platform words it.
std::string NotRegistered(int64_t observerHandle, const char *keyPath, id observed) {
  return [[NSString stringWithFormat:@"A Cocoa NSRangeException was not handled: Cannot remove an observer "
                                     @"<MyNSKeyValueObserverZRV %p> for the key path \"%s\" from <%@ %p> because it "
                                     @"is not registered as an observer.",
                                     reinterpret_cast<void *>(observerHandle), keyPath,
                                     NSStringFromClass([observed class]), observed] UTF8String];
}

bool RaisingHandler(REALobject, REALstring, REALvariant, REALobject, REALobject, int64_t) {
  gHeard.push_back(Heard{});
  [NSException raise:NSInternalInconsistencyException format:@"raised inside the handler"];
  return false;
}

class KVOTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    PluginTest::SetUp();
    gHeard.clear();
    gDropInHandler = nullptr;
    gBeforeReadingTheContext = nullptr;
    gThermometersFreed = 0;
    host().define_subclass("TestObserver", "NSKeyValueObserverZRV",
                           {{"observedValueForKeyPathChanged", reinterpret_cast<void *>(&Handler)}});
    host().define_subclass("RaisingObserver", "NSKeyValueObserverZRV",
                           {{"observedValueForKeyPathChanged", reinterpret_cast<void *>(&RaisingHandler)}});
    host().define_subclass("DeafObserver", "NSKeyValueObserverZRV");
  }

  Obj Observer(id observed, const char *cls = "TestObserver") {
    return host().construct(cls, kConstruct, static_cast<int64_t>(reinterpret_cast<intptr_t>(observed)));
  }
  void Observe(const Obj &observer, const char *keyPath, int64_t options, REALobject context = nullptr) {
    host().call(observer, kObserve, keyPath, options, context);
  }
  void Remove(const Obj &observer, const char *keyPath, REALobject context = nullptr) {
    host().call(observer, kRemove, keyPath, context);
  }
};

TEST_F(KVOTest, ChangeArrivesWithTheEventsArguments) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Observe(observer, "degrees", 3);  // new and old
  [thermometer setDegrees:21.5];
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].keyPath, "degrees");
  EXPECT_EQ(gHeard[0].newValue, "21.5");
  EXPECT_EQ(gHeard[0].oldValue, "0");
  EXPECT_EQ(gHeard[0].kind, 1);  // kChangeSetting
  EXPECT_TRUE(gHeard[0].hasTarget);
  EXPECT_TRUE(gHeard[0].hasChange);
  EXPECT_EQ(gHeard[0].context, nullptr);
  EXPECT_TRUE(gHeard[0].onMainThread);
}

TEST_F(KVOTest, OptionsDecideWhatArrives) {
  struct Case {
    int64_t options;
    size_t eventsAtAdd;
    bool hasNew, hasOld;
  };
  const Case cases[] = {{5, 1, true, false}, {1, 0, true, false}, {2, 0, false, true}, {3, 0, true, true}};
  for (const Case &c : cases) {
    gHeard.clear();
    Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
    [thermometer setDegrees:1];
    Obj observer = Observer(thermometer);
    Observe(observer, "degrees", c.options);
    EXPECT_EQ(gHeard.size(), c.eventsAtAdd) << "options " << c.options;
    [thermometer setDegrees:2];
    ASSERT_EQ(gHeard.size(), c.eventsAtAdd + 1) << "options " << c.options;
    // What was asked for is there (the platform here may add the other).
    if (c.hasNew) {
      EXPECT_EQ(gHeard.back().newValue, "2") << "options " << c.options;
    }
    if (c.hasOld) {
      EXPECT_EQ(gHeard.back().oldValue, "1") << "options " << c.options;
    }
  }
}

TEST_F(KVOTest, SeveralKeyPathsAndRemovingOne) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Observe(observer, "degrees", 1);
  Observe(observer, "unit", 1);
  [thermometer setUnit:@"C"];
  [thermometer setDegrees:3];
  ASSERT_EQ(gHeard.size(), 2u);
  EXPECT_EQ(gHeard[0].keyPath, "unit");
  EXPECT_EQ(gHeard[0].newValue, "C");
  EXPECT_EQ(gHeard[1].keyPath, "degrees");
  Remove(observer, "unit");
  [thermometer setUnit:@"F"];
  [thermometer setDegrees:4];
  ASSERT_EQ(gHeard.size(), 3u);
  EXPECT_EQ(gHeard[2].keyPath, "degrees");
}

TEST_F(KVOTest, ContextArrivesUnchanged) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Obj context = host().variant_string("the context");
  Observe(observer, "degrees", 1, context.get());
  [thermometer setDegrees:5];
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].context, context.get());
  Remove(observer, "degrees", context.get());
  [thermometer setDegrees:6];
  EXPECT_EQ(gHeard.size(), 1u);
}

TEST_F(KVOTest, NoContextArrivesAsNil) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  host().call(observer, kObserve, "degrees", int64_t(1));  // the context left at its default
  host().call(observer, kObserve, "unit");                 // options and context at theirs
  [thermometer setDegrees:5];
  [thermometer setUnit:@"C"];
  ASSERT_EQ(gHeard.size(), 3u);  // the unit's initial value, then each change
  for (const Heard &h : gHeard) EXPECT_EQ(h.context, nullptr) << h.keyPath;
}

TEST_F(KVOTest, EachContextIsARegistrationOfItsOwn) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Obj a = host().variant_string("A"), b = host().variant_string("B");
  Observe(observer, "degrees", 1, a.get());
  Observe(observer, "degrees", 1, b.get());
  auto heardContexts = [] {
    std::vector<REALobject> contexts;
    for (const Heard &h : gHeard) contexts.push_back(h.context);
    std::sort(contexts.begin(), contexts.end());
    gHeard.clear();
    return contexts;
  };
  auto sorted = [](std::vector<REALobject> contexts) {
    std::sort(contexts.begin(), contexts.end());
    return contexts;
  };
  [thermometer setDegrees:1];
  EXPECT_EQ(heardContexts(), sorted({a.get(), b.get()}));
  Remove(observer, "degrees", a.get());
  [thermometer setDegrees:2];
  EXPECT_EQ(heardContexts(), sorted({b.get()}));
  Observe(observer, "degrees", 1, a.get());
  Remove(observer, "degrees", b.get());
  [thermometer setDegrees:3];
  EXPECT_EQ(heardContexts(), sorted({a.get()}));
  Remove(observer, "degrees", a.get());
  [thermometer setDegrees:4];
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(KVOTest, ChangeHoldsWhatTheOptionsAskFor) {
  struct Case {
    int64_t options;
    bool priorHasOld, hasNew, hasOld;
  };
  // kOptionPrior (8) with new (1), old (2) or both.
  const Case cases[] = {{9, false, true, false}, {10, true, false, true}, {11, true, true, true}, {1, false, true, false}};
  for (const Case &c : cases) {
    gHeard.clear();
    Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
    Obj observer = Observer(thermometer);
    Observe(observer, "degrees", c.options);
    for (double degrees : {1.0, 2.0}) [thermometer setDegrees:degrees];  // the second has a previous change
    const bool prior = c.options & 8;
    ASSERT_EQ(gHeard.size(), prior ? 4u : 2u) << "options " << c.options;
    for (size_t i = 0; i < gHeard.size(); i++) {
      const Heard &h = gHeard[i];
      const bool isPrior = prior && i % 2 == 0;
      EXPECT_EQ(h.isPrior, isPrior) << "options " << c.options << ", notification " << i;
      EXPECT_EQ(h.kind, 1) << "options " << c.options << ", notification " << i;
      EXPECT_EQ(h.hasNew, !isPrior && c.hasNew) << "options " << c.options << ", notification " << i;
      EXPECT_EQ(h.hasOld, isPrior ? c.priorHasOld : c.hasOld) << "options " << c.options << ", notification " << i;
    }
    if (c.hasOld) {
      EXPECT_EQ(gHeard.back().oldValue, "1") << "options " << c.options;
    }
  }
}

TEST_F(KVOTest, RemovingWhatWasNotAddedRaises) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Obj a = host().variant_string("A"), other = host().variant_string("A");
  const int64_t handle = host().get<int64_t>(observer, "Handle");
  auto notRegistered = [&](const char *keyPath) { return NotRegistered(handle, keyPath, thermometer); };
  EXPECT_HOST_EXCEPTION(Remove(observer, "degrees"), "NSExceptionZRV", notRegistered("degrees"));
  Observe(observer, "degrees", 1, a.get());
  // Another context, another key path, or a second removal find nothing.
  EXPECT_HOST_EXCEPTION(Remove(observer, "degrees", other.get()), "NSExceptionZRV", notRegistered("degrees"));
  EXPECT_HOST_EXCEPTION(Remove(observer, "unit", a.get()), "NSExceptionZRV", notRegistered("unit"));
  Remove(observer, "degrees", a.get());
  EXPECT_HOST_EXCEPTION(Remove(observer, "degrees", a.get()), "NSExceptionZRV", notRegistered("degrees"));
  [thermometer setDegrees:1];
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(KVOTest, RefusedKeyPathLeavesNoRegistration) {
  Thermometer *thermometer = [[Thermometer alloc] init];
  {
    Obj observer = Observer(thermometer);
    // A key path with an empty key is refused before it is registered.
    for (const char *keyPath : {"degrees.", ".degrees", "degrees..doubleValue", "degrees.doubleValue."})
      EXPECT_HOST_EXCEPTION(Observe(observer, keyPath, 3), "NSExceptionZRV",
                            std::string("A Cocoa NSInvalidArgumentException was not handled: -[Thermometer "
                                        "addObserver:forKeyPath:options:context:]: the key path \"") +
                                keyPath + "\" has an empty key");
    // One the platform refuses part-way along, after a first registration
    // (in its own words).
    try {
      Observe(observer, "degrees.x.y", 3);
      ADD_FAILURE() << "degrees.x.y was taken";
    } catch (const xhost::HostException &e) {
      EXPECT_EQ(e.class_name, "NSExceptionZRV");
    }
    [thermometer setDegrees:1];
    [thermometer setUnit:@"C"];
    EXPECT_TRUE(gHeard.empty());
    EXPECT_HOST_EXCEPTION(Remove(observer, "degrees."), "NSExceptionZRV",
                          NotRegistered(host().get<int64_t>(observer, "Handle"), "degrees.", thermometer));
  }
  // The observer is gone; changes reach nothing, freed or not.
  [thermometer setDegrees:2];
  [thermometer setUnit:@"F"];
  EXPECT_TRUE(gHeard.empty());
  [thermometer release];
  EXPECT_EQ(gThermometersFreed, 1);
}

TEST_F(KVOTest, KeyPathThroughAScalar) {
  // The number read for the path goes with each pool; "self" is that number.
  for (const char *keyPath : {"degrees.doubleValue", "degrees.self"}) {
    gHeard.clear();
    Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
    Obj observer = Observer(thermometer);
    {
      xhost::AutoreleasePool pool;
      Observe(observer, keyPath, 3);
    }
    for (double degrees : {1.5, 2.5}) {
      xhost::AutoreleasePool pool;
      [thermometer setDegrees:degrees];
    }
    ASSERT_EQ(gHeard.size(), 2u) << keyPath;
    EXPECT_EQ(gHeard[0].keyPath, keyPath);
    EXPECT_EQ(gHeard[1].newValue, "2.5") << keyPath;
    EXPECT_EQ(gHeard[1].oldValue, "1.5") << keyPath;
    Remove(observer, keyPath);
    [thermometer setDegrees:3.5];
    EXPECT_EQ(gHeard.size(), 2u) << keyPath;
  }
}

int64_t ResidentMB() {
  long long size = 0, resident = 0;
  if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE) >> 20;
}

// Ends the process once its resident memory grows past a bound: a change
// that takes memory without end never comes back to fail the test itself.
struct MemoryBound {
  int64_t limitMB;
  std::atomic<bool> done{false};
  std::thread watcher;
  explicit MemoryBound(int64_t growthMB) : limitMB(ResidentMB() + growthMB) {
    watcher = std::thread([this] {
      while (!done) {
        if (ResidentMB() > limitMB) {
          std::fprintf(stderr, "resident memory passed %lld MB\n", (long long)limitMB);
          std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~MemoryBound() {
    done = true;
    watcher.join();
  }
};

TEST_F(KVOTest, DeepKeyPathsObserveWithBoundedMemory) {
  // Paths of five keys and more, with values along them nil: each change
  // along the path arrives once, one past its end none, and memory stays
  // bounded.
  const struct {
    const char *keyPath;
    int linksOnThePath;  // of the chain below the root, whose next is read
  } cases[] = {{"next.next.next.next.degrees", 3}, {"next.next.next.next.next.next.degrees", 5}};
  for (const auto &c : cases) {
    const char *keyPath = c.keyPath;
    SCOPED_TRACE(keyPath);
    gHeard.clear();
    MemoryBound bound(128);
    Relay *root = [[[Relay alloc] init] autorelease];
    Relay *links[6];
    for (Relay *&link : links) link = [[[Relay alloc] init] autorelease];
    [root setNext:links[0]];
    Obj observer = Observer(root);
    Observe(observer, keyPath, 3);
    size_t expected = 0;
    for (int i = 0; i + 1 < 6; ++i) {
      xhost::AutoreleasePool pool;
      [links[i] setNext:links[i + 1]];
      if (i < c.linksOnThePath) ++expected;
      EXPECT_EQ(gHeard.size(), expected) << "link " << i;
    }
    {
      xhost::AutoreleasePool pool;
      [root setNext:nil];
      [root setNext:links[0]];
      [links[1] setNext:nil];
    }
    expected += 3;
    ASSERT_EQ(gHeard.size(), expected);
    for (const Heard &h : gHeard) EXPECT_EQ(h.keyPath, keyPath);
    Remove(observer, keyPath);
    [links[1] setNext:links[2]];
    EXPECT_EQ(gHeard.size(), expected);
  }
}

TEST_F(KVOTest, KeyPathsKeepU0000) {
  // The event names the key path whole; so do the refusal and its log line.
  xhost::LogCapture log;
  Relay *relay = [[[Relay alloc] init] autorelease];
  Obj observer = Observer(relay);
  const std::string keyPath("deg\0rees", 8);
  host().call(observer, kObserve, host().str(keyPath), int64_t(3), REALobject(nullptr));
  NSString *key = [NSString stringWithCharacters:(const unichar[]){'d', 'e', 'g', 0, 'r', 'e', 'e', 's'} length:8];
  [relay willChangeValueForKey:key];
  [relay didChangeValueForKey:key];
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].keyPath, keyPath);

  const std::string refused = keyPath + ".";
  const std::string reason = "-[Relay addObserver:forKeyPath:options:context:]: the key path \"" + refused +
                             "\" has an empty key";
  EXPECT_HOST_EXCEPTION(host().call(observer, kObserve, host().str(refused), int64_t(3), REALobject(nullptr)),
                        "NSExceptionZRV", "A Cocoa NSInvalidArgumentException was not handled: " + reason);
  EXPECT_NE(log.text().find(reason), std::string::npos) << log.text();
}

TEST_F(KVOTest, ChangeRefusedAlongTheKeyPathKeepsNothing) {
  // A value the path reaches lacks the key: the change raises, as on macOS,
  // and once observer and chain are gone nothing of the change is kept.
  const struct {
    const char *keyPath;
    bool changeSecondLink;  // the change replaces the second link, else the first
  } cases[] = {{"next.missing", false}, {"next.next.missing", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.keyPath);
    gLinksAlive = 0;
    int raised = 0;
    for (int round = 0; round < 20; round++) {
      xhost::AutoreleasePool pool;
      CountedLink *root = [[[CountedLink alloc] init] autorelease];
      [root setNext:[[[CountedLink alloc] init] autorelease]];
      [[root next] setNext:[[[CountedLink alloc] init] autorelease]];
      Obj observer = Observer(root);
      Observe(observer, c.keyPath, 3);
      CountedLink *changed = c.changeSecondLink ? [root next] : root;
      try {
        [changed setNext:[[[CountedLink alloc] init] autorelease]];
      } catch (...) {  // the platform's exception, as a foreign one
        raised++;
      }
    }
    EXPECT_EQ(raised, 20);
    EXPECT_EQ(gLinksAlive, 0);
    EXPECT_TRUE(gHeard.empty());
  }
}

TEST_F(KVOTest, ChangeRefusedAlongTheKeyPathLeavesTheObservationsWorking) {
  // Every change of the link raises for the path that names a missing key,
  // not the first one only; once that path is removed, the link's own
  // observation hears the next change.
  CountedLink *root = [[[CountedLink alloc] init] autorelease];
  [root setNext:[[[CountedLink alloc] init] autorelease]];
  Obj observer = Observer(root);
  Observe(observer, "next", 1);
  Observe(observer, "next.missing", 1);
  int raised = 0;
  auto change = [&] {
    xhost::AutoreleasePool pool;
    try {
      [root setNext:[[[CountedLink alloc] init] autorelease]];
    } catch (...) {  // the platform's exception, as a foreign one
      raised++;
    }
  };
  for (int round = 0; round < 3; round++) change();
  EXPECT_EQ(raised, 3);
  Remove(observer, "next.missing");
  gHeard.clear();
  change();
  EXPECT_EQ(raised, 3);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].keyPath, "next");
}

TEST_F(KVOTest, KeysOfAnyTextAreObserved) {
  // Keys beyond ASCII, alone and along a path, are observed as any other.
  const char *const keyPaths[] = {"\xC3\xA9", "temp\xC3\xA9rature", "\xE5\x90\x8D\xE5\x89\x8D",
                                  "\xF0\x9F\x98\x80", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87.\xC3\xA9"};
  for (const char *keyPath : keyPaths) {
    SCOPED_TRACE(keyPath);
    gHeard.clear();
    KeyedValues *values = [[[KeyedValues alloc] init] autorelease];
    NSArray *keys = [[NSString stringWithUTF8String:keyPath] componentsSeparatedByString:@"."];
    KeyedValues *last = values;
    if ([keys count] > 1) {
      last = [[[KeyedValues alloc] init] autorelease];
      [values setValue:last forKey:[keys objectAtIndex:0]];
    }
    Obj observer = Observer(values);
    Observe(observer, keyPath, 3);
    [last setValue:@"first" forKey:[keys lastObject]];
    [last setValue:@"second" forKey:[keys lastObject]];
    ASSERT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(gHeard[1].keyPath, keyPath);
    EXPECT_EQ(gHeard[1].newValue, "second");
    EXPECT_EQ(gHeard[1].oldValue, "first");
    Remove(observer, keyPath);
    [last setValue:@"third" forKey:[keys lastObject]];
    EXPECT_EQ(gHeard.size(), 2u);
  }
}

TEST_F(KVOTest, EmptyKeyPathIsRefused) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  EXPECT_HOST_EXCEPTION(Observe(observer, "", 5), "NilObjectException", "keyPath is empty");
  EXPECT_HOST_EXCEPTION(Remove(observer, ""), "NilObjectException", "keyPath is empty");
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(KVOTest, ConstructorChecks) {
  EXPECT_HOST_EXCEPTION(host().construct("TestObserver", kConstruct, int64_t(0)), "NilObjectException",
                        "TargetHandle is nil");
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  const int64_t handle = host().get<int64_t>(observer, "Handle");
  EXPECT_NE(handle, 0);
  EXPECT_HOST_EXCEPTION(host().call(observer, kConstruct, static_cast<int64_t>(reinterpret_cast<intptr_t>(thermometer))),
                        "UnsupportedOperationException", "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(host().get<int64_t>(observer, "Handle"), handle);
}

TEST_F(KVOTest, NeverConstructedObserverDoesNothing) {
  Obj observer = host().new_object("TestObserver");
  Observe(observer, "degrees", 5);
  Remove(observer, "degrees");
  EXPECT_EQ(host().get<int64_t>(observer, "Handle"), 0);
  EXPECT_TRUE(gHeard.empty());
}

TEST_F(KVOTest, ObserverDestroyedBeforeTheObservedObjectHearsNothing) {
  Thermometer *thermometer = [[Thermometer alloc] init];
  {
    Obj observer = Observer(thermometer);
    Observe(observer, "degrees", 1);
    Observe(observer, "unit", 1);
  }
  [thermometer setDegrees:7];
  [thermometer setUnit:@"K"];
  EXPECT_TRUE(gHeard.empty());
  [thermometer release];
  EXPECT_EQ(gThermometersFreed, 1);
}

TEST_F(KVOTest, ObservedObjectLetGoFirstStaysUntilTheObserverGoes) {
  Obj observer;
  {
    Thermometer *thermometer = [[Thermometer alloc] init];
    observer = Observer(thermometer);
    Observe(observer, "degrees", 1);
    [thermometer release];  // the observer holds it now
    EXPECT_EQ(gThermometersFreed, 0);
    [thermometer setDegrees:8];
  }
  EXPECT_EQ(gHeard.size(), 1u);
  observer = Obj();  // removes its observation, then lets the object go
  EXPECT_EQ(gThermometersFreed, 1);
}

TEST_F(KVOTest, HandlerDroppingTheLastReferenceEndsTheObservation) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Observe(observer, "degrees", 1);
  gDropInHandler = &observer;
  [thermometer setDegrees:9];
  EXPECT_FALSE(observer);
  EXPECT_EQ(host().live_objects().count("TestObserver"), 0u);
  [thermometer setDegrees:10];
  EXPECT_EQ(gHeard.size(), 1u);
}

TEST_F(KVOTest, SubclassWithoutTheEventMakesNoHostValues) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer, "DeafObserver");
  Observe(observer, "degrees", 5);
  const int64_t strings = host().live_strings();
  const auto objects = host().live_objects();
  [thermometer setDegrees:11];
  EXPECT_EQ(host().live_strings(), strings);
  EXPECT_EQ(host().live_objects(), objects);
}

TEST_F(KVOTest, FailureInsideTheEventIsLoggedAndGivesBackItsValues) {
  xhost::LogCapture log;
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer, "RaisingObserver");
  Observe(observer, "degrees", 1);
  [thermometer setDegrees:12];
  EXPECT_EQ(gHeard.size(), 1u);
  EXPECT_NE(log.text().find("raised inside the handler"), std::string::npos) << log.text();
  // The fixture finds the key path, change and target values given back.
}

void *ChangeOnAnotherThread(void *thermometer) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  [static_cast<Thermometer *>(thermometer) setDegrees:13];
  [pool release];
  return nullptr;
}

TEST_F(KVOTest, ChangeOnAnotherThreadArrivesOnTheHostsThread) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  [NSThread class];  // the platform's threads are set up before one starts
  [[[NSThread alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Observe(observer, "degrees", 1);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, ChangeOnAnotherThread, thermometer), 0);
  pthread_join(thread, nullptr);
  EXPECT_TRUE(gHeard.empty());
  for (int i = 0; i < 50 && gHeard.empty(); i++) host().run_loop(0.02);
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_TRUE(gHeard[0].onMainThread);
  EXPECT_EQ(gHeard[0].newValue, "13");
}

// Each cycle's context is the test's only while it adds the observation.
TEST_F(KVOTest, ContextGoesWithItsLastObservation) {
  const struct {
    const char *name;
    std::vector<const char *> keyPaths;  // observed with one context, then removed in this order
  } cases[] = {{"one observation", {"degrees"}}, {"two key paths", {"degrees", "unit"}}};
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Obj observer = Observer(thermometer);
    xhost::Host::LiveCounts afterTheFirst;  // the observer keeps what its first events made
    for (int cycle = 0; cycle < 2000; cycle++) {
      Obj context = host().variant_string("cycle");
      REALobject held = context.get();
      for (const char *keyPath : c.keyPaths) Observe(observer, keyPath, 1, held);
      context = Obj();  // the observations hold it now
      for (const char *keyPath : c.keyPaths) {
        gHeard.clear();
        [thermometer setDegrees:cycle];
        [thermometer setUnit:@"K"];
        ASSERT_FALSE(gHeard.empty()) << "cycle " << cycle << ", before removing " << keyPath;
        for (const Heard &h : gHeard) EXPECT_EQ(h.contextText, "cycle") << h.keyPath;
        Remove(observer, keyPath, held);
      }
      if (cycle == 0) afterTheFirst = host().live_counts();
    }
    EXPECT_EQ(host().leaks_since(afterTheFirst), "");
  }
}

TEST_F(KVOTest, HandlerRemovingItsObservationKeepsTheContextForTheEvent) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  Obj context = host().variant_string("removed inside");
  REALobject held = context.get();
  Observe(observer, "degrees", 1, held);
  context = Obj();  // the observation's context alone
  gBeforeReadingTheContext = [&] { Remove(observer, "degrees", held); };
  [thermometer setDegrees:3];
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].contextText, "removed inside");
  [thermometer setDegrees:4];
  EXPECT_EQ(gHeard.size(), 1u);
}

// A change on another thread is queued for the host's thread; the observation
// is removed, and the context let go by the test, before it arrives.
TEST_F(KVOTest, NotificationQueuedBeforeTheRemovalKeepsItsContext) {
  Thermometer *thermometer = [[[Thermometer alloc] init] autorelease];
  [NSThread class];  // the platform's threads are set up before one starts
  [[[NSThread alloc] init] autorelease];
  Obj observer = Observer(thermometer);
  xhost::Host::LiveCounts afterTheFirst;  // the observer keeps what its first event made
  for (bool removedFirst : {false, true}) {
    SCOPED_TRACE(removedFirst ? "removed before it arrives" : "removed after it arrived");
    gHeard.clear();
    Obj context = host().variant_string("queued");
    REALobject held = context.get();
    Observe(observer, "degrees", 1, held);
    context = Obj();
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, nullptr, ChangeOnAnotherThread, thermometer), 0);
    pthread_join(thread, nullptr);
    if (removedFirst) Remove(observer, "degrees", held);
    for (int i = 0; i < 50 && gHeard.empty(); i++) host().run_loop(0.02);
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].context, held);
    EXPECT_EQ(gHeard[0].contextText, "queued");
    if (!removedFirst) Remove(observer, "degrees", held);
    if (!removedFirst) afterTheFirst = host().live_counts();
  }
  EXPECT_EQ(host().leaks_since(afterTheFirst), "");  // the context went with the notification
}

TEST_F(KVOTest, UserDefaultsSetThroughTheDefaultsObjectNotify) {
  NSUserDefaults *platformDefaults = [NSUserDefaults standardUserDefaults];
  Obj observer = Observer(platformDefaults);
  Observe(observer, "TessikVolume", 3);
  Obj defaults = host().call_shared<Obj>("NSUserDefaultsZRV", "standardUserDefaults as NSUserDefaultsZRV");
  host().call(defaults, "setIntegerValue(key as string, value as integer)", "TessikVolume", int64_t(7));
  host().call(defaults, "setStringValue(key as string, value as string)", "TessikVolume", "loud");
  host().call(defaults, "removeObjectForKey(defaultName as string)", "TessikVolume");
  host().call(defaults, "setIntegerValue(key as string, value as integer)", "OtherKey", int64_t(1));
  ASSERT_EQ(gHeard.size(), 3u);
  EXPECT_EQ(gHeard[0].keyPath, "TessikVolume");
  EXPECT_EQ(gHeard[0].newValue, "7");
  EXPECT_EQ(gHeard[1].oldValue, "7");
  EXPECT_EQ(gHeard[1].newValue, "loud");
  EXPECT_EQ(gHeard[2].oldValue, "loud");
  host().call(defaults, "removeObjectForKey(defaultName as string)", "OtherKey");
}

TEST_F(KVOTest, ChangeDictionaryKeys) {
  struct Case {
    const char *member;
    NSString *key;
  };
  const Case cases[] = {{"NSKeyValueChangeKindKey", NSKeyValueChangeKindKey},
                        {"NSKeyValueChangeNewKey", NSKeyValueChangeNewKey},
                        {"NSKeyValueChangeOldKey", NSKeyValueChangeOldKey},
                        {"NSKeyValueChangeIndexesKey", NSKeyValueChangeIndexesKey},
                        {"NSKeyValueChangeNotificationIsPriorKey", NSKeyValueChangeNotificationIsPriorKey}};
  for (const Case &c : cases)
    EXPECT_EQ(host().utf8(host().call_shared<Str>("NSKeyValueObserverZRV", std::string(c.member) + " as string")),
              [c.key UTF8String]);
  EXPECT_EQ(host().constant("NSKeyValueObserverZRV", "kOptionInitial"), "4");
  EXPECT_EQ(host().constant("NSKeyValueObserverZRV", "kChangeReplacement"), "4");
}

}  // namespace
