// NSKeyValueObserverZRV: key-value observing of any platform object, each
// change raised as the host event observedValueForKeyPathChanged.
//
// The platform observer, MyNSKeyValueObserverZRV, reaches its Xojo object
// only while that object lives: the Xojo object's Destructor removes every
// observation it made and clears the observer's target before letting it go,
// so no notification arrives after free, also when Xojo code drops the last
// reference inside the event (the observer and the Xojo object are held for
// the length of the call). Notifications that arrive on another thread are
// handed to the host's thread through its run loop.
//
// A context is held while an observation made with it lives, and while a
// notification that names it waits for the host's thread; it goes with the
// last of these, so Xojo code that adds and removes observations in a loop
// keeps no contexts it no longer uses.
#include "frame/class_file.h"
#include "frame/core_part.h"
#include "frame/held_host_objects.h"

#import "TessikPlatform/NSObject+TessikKVO.h"

#include <algorithm>
#include <atomic>
#include <vector>

static const REALevent &ObservedValueEvent();

// The core part's conversion of a dictionary whose keys' Variants the caller
// keeps; cores without it get ZRV_NSDictionaryRB:.
@interface NSDictionary (ZRVKeptKeysConversion)
+ (REALobject)ZRV_NSDictionaryRB:(NSDictionary *)dictionary keptKeys:(NSMutableDictionary *)keptKeys;
@end

typedef bool (*ObservedValueHandler)(REALobject self, REALstring keyPath, REALvariant target,
                                     REALobject change, REALobject context, int64_t changeRef);

// The platform observer knows its Xojo object and the contexts its
// notifications may name; what the observations hold lives in the Xojo
// object's fields, and goes with it.
@interface MyNSKeyValueObserverZRV : NSObject <NSCopying> {
 @public
  // The Xojo object, held without a host reference; null once it goes.
  // Atomic: notifications on other threads read it while the host's thread
  // may clear it.
  std::atomic<REALobject> target;
  HeldHostObjects contexts;
}
- (id)initWithTarget:(REALobject)xojoObject;
- (void)raiseForKeyPath:(NSString *)keyPath
               ofObject:(id)object
                 change:(NSDictionary *)change
            heldContext:(void *)context;
@end

// One observation made: key path and a hold on its context, so that they
// can all be removed when the Xojo object goes.
struct Observation {
  ScopedNS<NSString *> keyPath;
  HostObjectHold context;
};

// Instance data: the observer (also Handle), let go by Destructor, which
// may have to keep it alive; the observed object; and what the observations
// and their events keep.
struct ObserverFields {
  MyNSKeyValueObserverZRV *object;
  ScopedNS<id> observed;
  std::vector<Observation> observations;
  // The observed object as a Variant, made for the first event and kept for
  // the next: every notification names the same object.
  HostObject<REALvariant> observedVariant;
  // The key path of the last event and its host text: the platform names an
  // observation by the same string each time, so the text is made once per
  // observation heard, not per event.
  ScopedNS<NSString *> heardKeyPath;
  HostString heardKeyPathText;
  // The Variants of the change dictionary's keys, for the next event.
  ScopedNS<NSMutableDictionary *> changeKeys;
};

// The change as a host Dictionary, one reference.
static HostObject<> DictionaryOfChange(ObserverFields *fields, NSDictionary *change) {
  if (!change) return HostObject<>();
  static const BOOL keepsKeys = [NSDictionary respondsToSelector:@selector(ZRV_NSDictionaryRB:keptKeys:)];
  if (!keepsKeys) return HostObject<>::adopt([NSDictionary ZRV_NSDictionaryRB:change]);
  if (!fields->changeKeys)
    fields->changeKeys = ScopedNS<NSMutableDictionary *>::adopt([[NSMutableDictionary alloc] init]);
  return HostObject<>::adopt([NSDictionary ZRV_NSDictionaryRB:change keptKeys:fields->changeKeys.get()]);
}

// Borrowed, as VariantOf's is; nil stays nil.
static REALstring TextOfKeyPath(ObserverFields *fields, NSString *keyPath) {
  if (keyPath != fields->heardKeyPath.get()) {
    fields->heardKeyPathText = HostString::adopt(keyPath ? CFString2RBString((CFStringRef)keyPath) : nullptr);
    fields->heardKeyPath = ScopedNS<NSString *>::retain(keyPath);
  }
  return fields->heardKeyPathText.get();
}

// Borrowed: the fields keep their reference while the Xojo object lives.
static REALvariant VariantOf(ObserverFields *fields, id object) {
  if (!object) return nullptr;
  if (!fields->observedVariant)
    fields->observedVariant = HostObject<REALvariant>::adopt([NSDictionary ZRV_NewVariantFromNSObject:object]);
  return fields->observedVariant.get();
}

// Raises the event on the observer's Xojo object; host references made for
// the call are given back on every path.
static void RaiseObservedValueEvent(REALobject xojo, NSString *keyPath, id object, NSDictionary *change,
                                    void *context) {
  auto handler = reinterpret_cast<ObservedValueHandler>(EventHandlerZRV(xojo, ObservedValueEvent()));
  if (!handler) return;
  ObserverFields *fields = FieldsOf<ObserverFields>(xojo);
  ScopedNS<NSDictionary *> keepChange = ScopedNS<NSDictionary *>::retain(change);
  // The Xojo object outlives the call even if its handler drops the last reference.
  HostObject<> keepXojo = HostObject<>::retain(xojo);
  REALvariant variant = VariantOf(fields, object);
  REALstring path = TextOfKeyPath(fields, keyPath);
  HostObject<> dictionary = DictionaryOfChange(fields, change);
  handler(xojo, path, variant, dictionary.get(), static_cast<REALobject>(context),
          static_cast<int64_t>(reinterpret_cast<intptr_t>(change)));
}

@implementation MyNSKeyValueObserverZRV

// The platform may copy an observer; a copy is the same observer.
- (id)copyWithZone:(NSZone *)zone {
  (void)zone;
  return [self retain];
}

- (void)observeValueForKeyPath:(NSString *)keyPath
                      ofObject:(id)object
                        change:(NSDictionary *)change
                       context:(void *)context {
  // A context whose observations were all removed is gone: so is its notification.
  if (!target || !contexts.TakeIfHeld(context)) return;
  if ([NSThread isMainThread]) {
    [self raiseForKeyPath:keyPath ofObject:object change:change heldContext:context];
    return;
  }
  NSArray *notification = [NSArray arrayWithObjects:keyPath ? (id)keyPath : (id)[NSNull null],
                                   object ? object : [NSNull null], change ? (id)change : (id)[NSNull null],
                                   [NSValue valueWithPointer:context], nil];
  [self performSelectorOnMainThread:@selector(deliverOnHostThread:) withObject:notification waitUntilDone:NO];
}

// A notification from another thread, now on the host's thread.
- (void)deliverOnHostThread:(NSArray *)notification {
  NSNull *none = [NSNull null];
  id keyPath = [notification objectAtIndex:0], object = [notification objectAtIndex:1],
     change = [notification objectAtIndex:2];
  [self raiseForKeyPath:keyPath == none ? nil : keyPath
               ofObject:object == none ? nil : object
                 change:change == none ? nil : change
            heldContext:[[notification objectAtIndex:3] pointerValue]];
}

// The event, with the context held for it until the handler is done (the
// handler may remove its observation); then the hold goes, even when the
// Xojo object went while the notification waited.
- (void)raiseForKeyPath:(NSString *)keyPath
               ofObject:(id)object
                 change:(NSDictionary *)change
            heldContext:(void *)context {
  ScopedNS<id> keepSelf = ScopedNS<id>::retain(self);  // the table outlives the hold
  HostObjectHold hold = contexts.Adopt(context);
  REALobject xojo = target;
  if (!xojo) return;
  callbackGuarded([&] { RaiseObservedValueEvent(xojo, keyPath, object, change, context); });
}

- (id)initWithTarget:(REALobject)xojoObject {
  if ((self = [super init])) target = xojoObject;
  return self;
}

@end

// Removes every observation made, each whatever the others do; answers
// whether all went. One the platform could not remove may still reach the
// observer, which then must outlive it.
static bool RemoveObservations(ObserverFields *fields, MyNSKeyValueObserverZRV *observer) {
  bool allRemoved = true;
  while (!fields->observations.empty()) {
    Observation observation = std::move(fields->observations.back());
    fields->observations.pop_back();
    try {
      [fields->observed.get() removeObserver:observer
                                  forKeyPath:observation.keyPath.get()
                                     context:observation.context.get()];
    } catch (...) {  // a platform exception, as a foreign one
      allRemoved = false;
    }
  }
  return allRemoved;
}

// Hand-written: the observer holds its host object as its target, and the
// observed object goes into a field of its own.
static void ObserverConstructor(REALobject self, int64_t targetHandle) {
  if (!targetHandle) {
    RaiseException("NilObjectException", "TargetHandle is nil");
    return;
  }
  if (!ConstructorCheckZRV(self)) return;
  guardedVoid([&] {
    ObserverFields *fields = FieldsOf<ObserverFields>(self);
    fields->object = [[MyNSKeyValueObserverZRV alloc] initWithTarget:self];
    fields->observed = ScopedNS<id>::retain(reinterpret_cast<id>(targetHandle));
    RegisterInstance(self, fields->object);
  });
}

// The observer hears nothing for the Xojo object from here on; every
// observation is removed before the fields that the events read go with the
// record's destructor.
static void ObserverDestructor(REALobject self) {
  guardedVoid([&] {
    ObserverFields *fields = FieldsOf<ObserverFields>(self);
    if (auto observer = ScopedNS<MyNSKeyValueObserverZRV *>::adopt(fields->object)) {
      fields->object = nil;
      UnregisterCallbackObject(self, observer.get());
      observer.get()->target = nullptr;
      // An observation the platform kept may still reach the observer.
      if (!RemoveObservations(fields, observer.get())) observer.release();
    }
    fields->observed.reset();
  });
}

// A change of the observations, for an observer that lives and a key path
// the host gave. Hand-written, as the members that use it: they reach the
// observed object in the field beside the observer.
template <typename Change>
static void ChangeObservation(REALobject self, REALstring keyPath, Change change) {
  ObserverFields *fields = FieldsOf<ObserverFields>(self);
  if (!fields->object) return;
  guardedVoid([&] {
    // The key path is kept as the text it is; an empty one is refused before
    // the platform gets it (the platform recurses without end on it).
    NSString *path = HostValue<KeyText>::FromHost(keyPath).text;
    if ([path length])
      change(fields, path);
    else
      RaiseException("NilObjectException", "keyPath is empty");
  });
}

static void addObserver(REALobject self, REALstring keyPath, int64_t options, REALobject context) {
  ChangeObservation(self, keyPath, [&](ObserverFields *fields, NSString *path) {
    // Held first: an initial notification arrives before addObserver returns.
    HostObjectHold hold = fields->object->contexts.Take(context);
    [fields->observed.get() addObserver:fields->object
                             forKeyPath:path
                                options:(NSKeyValueObservingOptions)options
                                context:context];
    fields->observations.push_back({ScopedNS<NSString *>::retain(path), std::move(hold)});
  });
}

// Forgets the latest observation of the key path with that context.
static void removeObserver(REALobject self, REALstring keyPath, REALobject context) {
  ChangeObservation(self, keyPath, [&](ObserverFields *fields, NSString *path) {
    [fields->observed.get() removeObserver:fields->object forKeyPath:path context:context];
    auto &made = fields->observations;
    auto latest = std::find_if(made.rbegin(), made.rend(), [&](const Observation &observation) {
      return observation.context.get() == context && [observation.keyPath.get() isEqualToString:path];
    });
    if (latest != made.rend()) made.erase(std::next(latest).base());
  });
}

static REALproperty NSKeyValueObserverProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSKeyValueObserverMethods[] = {
    RB_METHOD(ObserverConstructor, "Constructor(TargetHandle as integer)"),
    RB_METHOD(ObserverDestructor, "Destructor"),
    RB_METHOD(removeObserver, "removeObserver(keyPath as string, context as variant = nil)"),
    RB_METHOD(addObserver, "addObserver(keyPath as string, options as integer = 5, context as variant = nil)"),
    HIDDEN_EXCEPTION_METHOD,
};

static REALevent NSKeyValueObserverEvents[] = {
    RB_EVENT("observedValueForKeyPathChanged(keyPath as string, target as variant, change as dictionary, "
             "context as variant, ChangeNSDictionaryRef as Integer) as boolean"),
};

static REALconstant NSKeyValueObserverConstants[] = {
    RB_CONSTANT("kOptionNew = 1"),
    RB_CONSTANT("kOptionOld = 2"),
    RB_CONSTANT("kOptionInitial = 4"),
    RB_CONSTANT("kOptionPrior = 8"),
    RB_CONSTANT("kChangeSetting = 1"),
    RB_CONSTANT("kChangeInsertion = 2"),
    RB_CONSTANT("kChangeRemoval = 3"),
    RB_CONSTANT("kChangeReplacement = 4"),
};

static REALmethodDefinition NSKeyValueObserverSharedMethods[] = {
    RB_METHOD(Shared<[]() -> NSString * { return NSKeyValueChangeKindKey; }>, "NSKeyValueChangeKindKey as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSKeyValueChangeNewKey; }>, "NSKeyValueChangeNewKey as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSKeyValueChangeOldKey; }>, "NSKeyValueChangeOldKey as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSKeyValueChangeIndexesKey; }>,
              "NSKeyValueChangeIndexesKey as string"),
    RB_METHOD(Shared<[]() -> NSString * { return NSKeyValueChangeNotificationIsPriorKey; }>,
              "NSKeyValueChangeNotificationIsPriorKey as string"),
};

static const REALevent &ObservedValueEvent() { return NSKeyValueObserverEvents[0]; }

REALclassDefinition NSKeyValueObserverZRVClass =
    RB_CLASS_RECORD("NSKeyValueObserverZRV", OWNED_WRAPPER_RECORD(ObserverFields),
                    RB_PROPERTIES(NSKeyValueObserverProperties), RB_METHODS(NSKeyValueObserverMethods),
                    RB_EVENTS(NSKeyValueObserverEvents), RB_CONSTANTS(NSKeyValueObserverConstants),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(NSKeyValueObserverSharedMethods));
