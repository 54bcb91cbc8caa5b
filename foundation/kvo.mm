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
#include "convert/strings.h"
#include "convert/member_values.h"
#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/events.h"
#include "frame/failure.h"
#include "frame/guard.h"
#include "frame/adapters.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSObject+TessikKVO.h"

#include <objc/runtime.h>

static const REALevent &ObservedValueEvent();

// The core part's class ZRVREALobjectWrapper, found by name at each use.
@interface NSObject (ZRVREALobjectWrapperClass)
// Autoreleased; keeps the host object referenced until it goes.
+ (id)wrap:(REALobject)object;
@end

// The core part's conversion of a dictionary whose keys' Variants the caller
// keeps; cores without it get ZRV_NSDictionaryRB:.
@interface NSDictionary (ZRVKeptKeysConversion)
+ (REALobject)ZRV_NSDictionaryRB:(NSDictionary *)dictionary keptKeys:(NSMutableDictionary *)keptKeys;
@end

typedef bool (*ObservedValueHandler)(REALobject self, REALstring keyPath, REALvariant target,
                                     REALobject change, REALobject context, int64_t changeRef);

// Keeps a host object referenced while it lives: the context of an
// observation when the core part offers no wrapper of its own.
@interface TessikHostReferenceZRV : NSObject {
  REALobject object;
}
- (instancetype)initWithHostObject:(REALobject)hostObject;
@end

@implementation TessikHostReferenceZRV
- (instancetype)initWithHostObject:(REALobject)hostObject {
  if ((self = [super init])) {
    object = hostObject;
    LockObjectZRV(object);
  }
  return self;
}
- (void)dealloc {
  UnlockObjectZRV(object);
  [super dealloc];
}
@end

@interface MyNSKeyValueObserverZRV : NSObject <NSCopying> {
 @public
  REALobject target;         // the Xojo object, held without a host reference
  NSMutableArray *contexts;  // the contexts handed to addObserver, kept alive
  // Each observation made: key path and context, so that they can all be
  // removed when the Xojo object goes.
  NSMutableArray *observedKeyPaths;
  NSMutableArray *observedContexts;
  // The observed object as a Variant, made for the first event and kept (one
  // host reference) for the next: every notification names the same object.
  REALvariant observedVariant;
  // The key path of the last event (retained) and its host text (one host
  // reference): the platform names an observation by the same string each
  // time, so the text is made once per observation heard, not per event.
  NSString *heardKeyPath;
  REALstring heardKeyPathText;
  // The Variants of the change dictionary's keys, for the next event.
  NSMutableDictionary *changeKeys;
}
- (id)initWithTarget:(REALobject)xojoObject;
- (void)addContext:(REALobject)context;
- (void)clearTarget;
- (void)noteObservation:(NSString *)keyPath context:(void *)context;
- (REALvariant)variantOf:(id)object;
- (REALstring)textOfKeyPath:(NSString *)keyPath;
- (REALobject)dictionaryOfChange:(NSDictionary *)change;
- (void)forgetObservation:(NSString *)keyPath context:(void *)context;
- (BOOL)removeObservationsFrom:(id)observed;
@end

// Raises the event on the observer's Xojo object; host references made for
// the call are given back on every path.
static void RaiseObservedValueEvent(MyNSKeyValueObserverZRV *observer, NSString *keyPath, id object,
                                    NSDictionary *change, void *context) {
  REALobject xojo = observer->target;
  auto handler = reinterpret_cast<ObservedValueHandler>(EventHandlerZRV(xojo, ObservedValueEvent()));
  if (!handler) return;
  ScopedNS<NSDictionary *> keepChange = ScopedNS<NSDictionary *>::retain(change);
  // The Xojo object outlives the call even if its handler drops the last reference.
  HostObject<> keepXojo = HostObject<>::retain(xojo);
  REALvariant variant = [observer variantOf:object];
  REALstring path = [observer textOfKeyPath:keyPath];
  HostObject<> dictionary = HostObject<>::adopt([observer dictionaryOfChange:change]);
  handler(xojo, path, variant, dictionary.get(), static_cast<REALobject>(context),
          static_cast<int64_t>(reinterpret_cast<intptr_t>(change)));
}

@implementation MyNSKeyValueObserverZRV

- (id)copyWithZone:(NSZone *)zone {
  (void)zone;
  return [self retain];
}

- (void)addContext:(REALobject)context {
  if (!context) return;
  Class wrapper = objc_getClass("ZRVREALobjectWrapper");
  id kept = wrapper ? [wrapper wrap:context]
                    : [[[TessikHostReferenceZRV alloc] initWithHostObject:context] autorelease];
  if (kept) [contexts addObject:kept];
}

- (void)observeValueForKeyPath:(NSString *)keyPath
                      ofObject:(id)object
                        change:(NSDictionary *)change
                       context:(void *)context {
  if (!target) return;
  if (![NSThread isMainThread]) {
    NSArray *notification = [NSArray arrayWithObjects:keyPath ? (id)keyPath : (id)[NSNull null],
                                     object ? object : [NSNull null], change ? (id)change : (id)[NSNull null],
                                     [NSValue valueWithPointer:context], nil];
    [self performSelectorOnMainThread:@selector(deliverOnHostThread:) withObject:notification waitUntilDone:NO];
    return;
  }
  ScopedNS<id> keepSelf = ScopedNS<id>::retain(self);
  callbackGuarded([&] { RaiseObservedValueEvent(self, keyPath, object, change, context); });
}

// A notification from another thread, now on the host's thread.
- (void)deliverOnHostThread:(NSArray *)notification {
  NSNull *none = [NSNull null];
  id keyPath = [notification objectAtIndex:0], object = [notification objectAtIndex:1],
     change = [notification objectAtIndex:2];
  [self observeValueForKeyPath:keyPath == none ? nil : keyPath
                      ofObject:object == none ? nil : object
                        change:change == none ? nil : change
                       context:[[notification objectAtIndex:3] pointerValue]];
}

- (id)initWithTarget:(REALobject)xojoObject {
  if ((self = [super init])) {
    target = xojoObject;
    contexts = [[NSMutableArray alloc] initWithCapacity:100];
    observedKeyPaths = [[NSMutableArray alloc] init];
    observedContexts = [[NSMutableArray alloc] init];
  }
  return self;
}

- (void)dealloc {
  [self clearTarget];
  [observedKeyPaths release];
  [observedContexts release];
  [super dealloc];
}

- (void)clearTarget {
  [contexts release];
  contexts = nil;
  target = nullptr;
  UnlockObjectZRV(observedVariant);
  observedVariant = nullptr;
  UnlockStringZRV(heardKeyPathText);
  heardKeyPathText = nullptr;
  [heardKeyPath release];
  heardKeyPath = nil;
  [changeKeys release];
  changeKeys = nil;
}

// The change as a host Dictionary, one reference.
- (REALobject)dictionaryOfChange:(NSDictionary *)change {
  if (!change) return nullptr;
  static const BOOL keepsKeys = [NSDictionary respondsToSelector:@selector(ZRV_NSDictionaryRB:keptKeys:)];
  if (!keepsKeys) return [NSDictionary ZRV_NSDictionaryRB:change];
  if (!changeKeys) changeKeys = [[NSMutableDictionary alloc] init];
  return [NSDictionary ZRV_NSDictionaryRB:change keptKeys:changeKeys];
}

// Borrowed, as variantOf: is; nil stays nil.
- (REALstring)textOfKeyPath:(NSString *)keyPath {
  if (keyPath != heardKeyPath) {
    REALstring text = keyPath ? CFString2RBString((CFStringRef)keyPath) : nullptr;
    UnlockStringZRV(heardKeyPathText);
    [heardKeyPath release];
    heardKeyPath = [keyPath retain];
    heardKeyPathText = text;
  }
  return heardKeyPathText;
}

// Borrowed: the observer keeps its reference until its target is cleared.
- (REALvariant)variantOf:(id)object {
  if (!object) return nullptr;
  if (!observedVariant) observedVariant = [NSDictionary ZRV_NewVariantFromNSObject:object];
  return observedVariant;
}

- (void)noteObservation:(NSString *)keyPath context:(void *)context {
  [observedKeyPaths addObject:keyPath];
  [observedContexts addObject:[NSValue valueWithPointer:context]];
}

// The latest observation of the key path with that context.
- (void)forgetObservation:(NSString *)keyPath context:(void *)context {
  for (NSUInteger i = [observedKeyPaths count]; i-- > 0;) {
    if ([[observedKeyPaths objectAtIndex:i] isEqualToString:keyPath] &&
        [[observedContexts objectAtIndex:i] pointerValue] == context) {
      [observedKeyPaths removeObjectAtIndex:i];
      [observedContexts removeObjectAtIndex:i];
      return;
    }
  }
}

// Removes every observation made, each whatever the others do; answers
// whether all went. One the platform could not remove may still reach this
// observer, which then must outlive it.
- (BOOL)removeObservationsFrom:(id)observed {
  BOOL allRemoved = YES;
  while ([observedKeyPaths count]) {
    NSString *keyPath = [[[observedKeyPaths lastObject] retain] autorelease];
    void *context = [[observedContexts lastObject] pointerValue];
    [observedKeyPaths removeLastObject];
    [observedContexts removeLastObject];
    try {
      [observed removeObserver:self forKeyPath:keyPath context:context];
    } catch (...) {  // a platform exception, as a foreign one
      allRemoved = NO;
    }
  }
  return allRemoved;
}

@end

// Instance data: the observer (also Handle), let go by Destructor, which
// may have to keep it alive; and the observed object.
struct ObserverFields {
  MyNSKeyValueObserverZRV *object;
  ScopedNS<id> observed;
};

// A key path for the platform, kept as the text it is; an empty one is
// refused before it gets there (the platform recurses without end on it).
static NSString *KeyPathOrRaise(REALstring keyPath) {
  NSString *path = HostValue<KeyText>::FromHost(keyPath).text;
  if ([path length]) return path;
  RaiseException("NilObjectException", "keyPath is empty");
  return nil;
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

static void ObserverDestructor(REALobject self) {
  guardedVoid([&] {
    ObserverFields *fields = FieldsOf<ObserverFields>(self);
    if (auto observer = ScopedNS<MyNSKeyValueObserverZRV *>::adopt(fields->object)) {
      fields->object = nil;
      UnregisterCallbackObject(self, observer.get());
      [observer.get() clearTarget];
      // An observation the platform kept may still reach the observer.
      if (![observer.get() removeObservationsFrom:fields->observed.get()]) observer.release();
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
    NSString *path = KeyPathOrRaise(keyPath);
    if (path) change(fields, path);
  });
}

static void addObserver(REALobject self, REALstring keyPath, int64_t options, REALobject context) {
  ChangeObservation(self, keyPath, [&](ObserverFields *fields, NSString *path) {
    [fields->object addContext:context];
    [fields->observed.get() addObserver:fields->object
                       forKeyPath:path
                          options:(NSKeyValueObservingOptions)options
                          context:context];
    [fields->object noteObservation:path context:context];
  });
}

static void removeObserver(REALobject self, REALstring keyPath, REALobject context) {
  ChangeObservation(self, keyPath, [&](ObserverFields *fields, NSString *path) {
    id observed = fields->observed.get();
    if ([observed respondsToSelector:@selector(removeObserver:forKeyPath:context:)])
      [observed removeObserver:fields->object forKeyPath:path context:context];
    else
      [observed removeObserver:fields->object forKeyPath:path];
    [fields->object forgetObservation:path context:context];
  });
}

static NSString *getNSKeyValueChangeKindKey(void) { return NSKeyValueChangeKindKey; }
static NSString *getNSKeyValueChangeNewKey(void) { return NSKeyValueChangeNewKey; }
static NSString *getNSKeyValueChangeOldKey(void) { return NSKeyValueChangeOldKey; }
static NSString *getNSKeyValueChangeIndexesKey(void) { return NSKeyValueChangeIndexesKey; }
static NSString *getNSKeyValueChangeNotificationIsPriorKey(void) {
  return NSKeyValueChangeNotificationIsPriorKey;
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
    RB_METHOD(Shared<getNSKeyValueChangeKindKey>, "NSKeyValueChangeKindKey as string"),
    RB_METHOD(Shared<getNSKeyValueChangeNewKey>, "NSKeyValueChangeNewKey as string"),
    RB_METHOD(Shared<getNSKeyValueChangeOldKey>, "NSKeyValueChangeOldKey as string"),
    RB_METHOD(Shared<getNSKeyValueChangeIndexesKey>, "NSKeyValueChangeIndexesKey as string"),
    RB_METHOD(Shared<getNSKeyValueChangeNotificationIsPriorKey>,
              "NSKeyValueChangeNotificationIsPriorKey as string"),
};

static const REALevent &ObservedValueEvent() { return NSKeyValueObserverEvents[0]; }

REALclassDefinition NSKeyValueObserverZRVClass =
    RB_CLASS_RECORD("NSKeyValueObserverZRV", OWNED_WRAPPER_RECORD(ObserverFields),
                    RB_PROPERTIES(NSKeyValueObserverProperties), RB_METHODS(NSKeyValueObserverMethods),
                    RB_EVENTS(NSKeyValueObserverEvents), RB_CONSTANTS(NSKeyValueObserverConstants),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(NSKeyValueObserverSharedMethods));
