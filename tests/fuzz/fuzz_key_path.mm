// Key paths from random bytes given to NSKeyValueObserverZRV: each input is
// observed on a small platform object graph, the graph changed, the
// observation removed, the graph changed again, and the observer dropped
// while one more observation of the same path stands. Any crash, freed
// memory touched (sanitized builds), host reference left behind, value of
// the graph kept once the input is done, or a notification that names
// another key path than the one observed is a finding. The first byte of an
// input is the options; the rest the key path.
#include "fuzz.h"

#include "xhost/host.h"

#import <Foundation/Foundation.h>

#include <algorithm>
#include <string>
#include <type_traits>

// Objective-C defines Nil as a macro; Value::Nil is an enumerator.
#undef Nil

// An observed object: a scalar, a text and a link to another of its kind.
@interface FuzzGauge : NSObject {
  double level;
  NSString *label;
  FuzzGauge *next;
}
- (double)level;
- (void)setLevel:(double)value;
- (NSString *)label;
- (void)setLabel:(NSString *)value;
- (FuzzGauge *)next;
- (void)setNext:(FuzzGauge *)value;
@end

static int gGaugesAlive = 0;

@implementation FuzzGauge
- (id)init {
  if ((self = [super init])) gGaugesAlive++;
  return self;
}
- (double)level { return level; }
- (void)setLevel:(double)value { level = value; }
- (NSString *)label { return label; }
- (void)setLabel:(NSString *)value {
  [label autorelease];
  label = [value copy];
}
- (FuzzGauge *)next { return next; }
- (void)setNext:(FuzzGauge *)value {
  [next autorelease];
  next = [value retain];
}
- (void)dealloc {
  [label release];
  [next release];
  gGaugesAlive--;
  [super dealloc];
}
@end

namespace {

using xhost::Host;
using xhost::Obj;

constexpr const char *kObserve = "addObserver(keyPath as string, options as integer = 5, context as variant = nil)";
constexpr const char *kRemove = "removeObserver(keyPath as string, context as variant = nil)";

std::string gObservedPath;
std::string gWrongPath;  // a key path heard that is not the one observed

bool Handler(REALobject, REALstring keyPath, REALvariant, REALobject, REALobject, int64_t) {
  std::string heard = Host::get().utf8(keyPath);
  if (heard != gObservedPath && gWrongPath.empty()) gWrongPath = heard;
  return false;
}

FuzzGauge *Gauge(double level, NSString *label) {
  FuzzGauge *gauge = [[[FuzzGauge alloc] init] autorelease];
  [gauge setLevel:level];
  [gauge setLabel:label];
  return gauge;
}

extern "C" BOOL FuzzChangeRaised(void (*change)(void *), void *context);

// Changes every value of the graph, the links included. A change may raise
// where the path names no key of a value it reaches, as on macOS; the
// platform's exception is caught in Objective-C (fuzz_key_path_changes.m).
void Stir(FuzzGauge *root, int round) {
  xhost::AutoreleasePool pool;
  auto change = [](auto &&set) {
    using Set = std::remove_reference_t<decltype(set)>;
    FuzzChangeRaised([](void *context) { (*static_cast<Set *>(context))(); }, &set);
  };
  change([&] { [root setLevel:round + 0.5]; });
  change([&] { [root setLabel:[NSString stringWithFormat:@"label %d", round]]; });
  change([&] { [[root next] setLevel:round + 1.5]; });
  change([&] { [root setNext:Gauge(round + 2.5, @"linked")]; });
  change([&] { [[root next] setNext:round % 2 ? Gauge(round, nil) : nil]; });
}

// Each member call may be refused; a refusal is no finding.
template <class F>
void Try(F &&call) {
  try {
    call();
  } catch (const xhost::HostException &) {
  }
}

void run(const std::string &input) {
  Host &host = Host::get();
  const int64_t options = input.empty() ? 0 : uint8_t(input[0]) & 0x0F;
  gObservedPath = input.size() > 1 ? input.substr(1) : std::string();
  gWrongPath.clear();
  const int aliveBefore = gGaugesAlive;
  FuzzGauge *root = [[FuzzGauge alloc] init];
  {
    xhost::AutoreleasePool pool;
    [root setNext:Gauge(1, @"first")];
  }
  {
    Obj observer = host.construct("FuzzObserver", "Constructor(TargetHandle as integer)",
                                  static_cast<int64_t>(reinterpret_cast<intptr_t>(root)));
    Obj context = host.variant_string("fuzz");
    xhost::Str path = host.str(gObservedPath);
    Try([&] { host.call(observer, kObserve, path, options, context.get()); });
    Stir(root, 1);
    Try([&] { host.call(observer, kRemove, path, context.get()); });
    Stir(root, 2);
    // Left for the Destructor to remove.
    Try([&] { host.call(observer, kObserve, path, options, REALobject(nullptr)); });
    Stir(root, 3);
  }
  Stir(root, 4);  // the observer is gone: nothing may reach it
  {
    xhost::AutoreleasePool pool;
    [root release];
  }
  if (!gWrongPath.empty()) throw fuzz::Finding("observed \"" + gObservedPath + "\", heard \"" + gWrongPath + "\"");
  if (gGaugesAlive != aliveBefore)
    throw fuzz::Finding("observed \"" + gObservedPath + "\": " + std::to_string(gGaugesAlive - aliveBefore) +
                        " values kept");
}

}  // namespace

int main(int argc, char **argv) {
  Host &host = Host::start();
  host.load(QUORVELCORE_PATH);
  host.load(TESSIK_PATH);
  if (!host.find_class("NSKeyValueObserverZRV")) {
    std::printf("fuzz_key_path: Skipped\nNSKeyValueObserverZRV is not registered\n[  SKIPPED ] fuzz_key_path\n");
    return 77;
  }
  host.define_subclass("FuzzObserver", "NSKeyValueObserverZRV",
                       {{"observedValueForKeyPathChanged", reinterpret_cast<void *>(&Handler)}});
  fuzz::Harness h;
  h.name = "fuzz_key_path";
  // Options byte, then the key path: plain keys, paths through objects,
  // through a scalar and a text, and paths that end or break off early.
  for (const char *path : {"level", "label", "next", "next.level", "next.label.length", "level.doubleValue",
                           "next.next.label", "label.", ".level", "next..level", "next.missing", "self.level"})
    for (char options : {'\x01', '\x03', '\x05', '\x0B', '\x0F'}) h.seeds.push_back(std::string(1, options) + path);
  h.tokens = {".", "..", "level", "label", "next", "doubleValue", "length", "self", "@count", "@",
              "\xC3\xA9", "\xF0\x9F\x98\x80", " "};
  h.run = run;
  return fuzz::main(argc, argv, std::move(h));
}
