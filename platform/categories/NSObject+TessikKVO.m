// Key-value observing registrations as macOS keeps them. GNUstep keeps one
// observation per observer and key path (a second registration replaces the
// first, context and options included), removes an observer that was never
// added without a word, hands every observer of a key path the same change
// dictionary (holding what any of them asked for, and the previous change's
// new value as the old one), and its key-path forwarders observe the values
// along the path without keeping them (a value that goes, such as the
// NSNumber of a scalar, is then messaged after free).
//
// Here each registration is a TessikKVORegistration of its own, which
// GNUstep sees as the observer: it hands the real observer its own context
// and a change holding what its options asked for. The registrations of an
// object are kept in a table, so that removal finds the one meant and an
// unknown one raises NSRangeException as on macOS. A registration made for
// one of GNUstep's forwarders keeps the object it observes. A key path with
// an empty key is refused; when GNUstep refuses a registration part-way (a
// key the values along the path lack), what it had registered for it is
// removed again.
//
// GNUstep's forwarder of a key path takes every notification about the
// object it observes for a change of its own key, also the one its child
// forwards up the path. Where two forwarders along a path observe the same
// object (nil, once a value along a path of five keys or more is nil), each
// answers the other with a change that comes back, for ever and without the
// stack growing, taking memory without bound; here such a notification is
// passed up the path as the forwarder passes any other.
//
// An exception an observer raises out of a change notification leaves
// GNUstep's record of the key path (its change and values, some 650 bytes)
// behind for good, and later changes of that key of the object reach no
// observer. Here each registration holds its observer's exception while a
// change is under way, so that GNUstep finishes the change, and the change
// raises it once GNUstep is done; observers after the one that raised hear
// nothing of that change, as when the exception ends the change.
//
// GNUstep names the setter of each key it observes by a selector made from
// ASCII only, and refuses any other key with NSCharacterConversionException;
// a key of any other character has no setter GNUstep could name, and is
// observed without one (its changes are announced by willChange/didChange).
#import "TessikPlatform/NSObject+TessikKVO.h"

#import "TessikReplaceMethod.h"

#include <pthread.h>

@interface TessikKVORegistration : NSObject <NSCopying> {
 @public
  NSObject *observer;  // not retained, as KVO keeps observers; nil once removed
  NSString *keyPath;
  void *context;
  NSKeyValueObservingOptions options;
  id observed;  // retained only for a forwarder
  BOOL keepsObserved;
  // The order of registrations, and the thread that made this one.
  unsigned long long serial;
  pthread_t thread;
}
@end

typedef void (*AddObserverIMP)(id, SEL, NSObject *, NSString *, NSKeyValueObservingOptions, void *);
typedef void (*RemoveObserverIMP)(id, SEL, NSObject *, NSString *);

typedef void (*ObserveIMP)(id, SEL, NSString *, id, NSDictionary *, void *);

static AddObserverIMP platformAddObserver;
static RemoveObserverIMP platformRemoveObserver;
static ObserveIMP platformForwarderObserve;
static Class forwarderClass;

// Observed object (not retained) -> its registrations, oldest first.
static NSMapTable *registrations;
static pthread_mutex_t registrationsLock = PTHREAD_MUTEX_INITIALIZER;

static unsigned long long lastSerial;  // under registrationsLock

// The change as macOS hands it to a registration with these options: the
// kind and indexes always, the new value when asked for (never in a prior
// notification), the old value when asked for, and the prior mark.
static NSDictionary *ChangeFor(NSDictionary *change, NSKeyValueObservingOptions options) {
  if (!change) return nil;
  id keys[5], values[5];
  NSUInteger count = 0;
  id prior = [change objectForKey:NSKeyValueChangeNotificationIsPriorKey];
  BOOL isPrior = [prior boolValue];
#define TESSIK_TAKE(key, wanted)                  \
  do {                                            \
    id value = [change objectForKey:(key)];       \
    if ((wanted) && value) {                      \
      keys[count] = (key);                        \
      values[count++] = value;                    \
    }                                             \
  } while (0)
  TESSIK_TAKE(NSKeyValueChangeKindKey, YES);
  TESSIK_TAKE(NSKeyValueChangeNewKey, !isPrior && (options & NSKeyValueObservingOptionNew));
  TESSIK_TAKE(NSKeyValueChangeOldKey, (options & NSKeyValueObservingOptionOld) != 0);
  TESSIK_TAKE(NSKeyValueChangeIndexesKey, YES);
  TESSIK_TAKE(NSKeyValueChangeNotificationIsPriorKey, isPrior);
#undef TESSIK_TAKE
  if (count == [change count]) return change;
  return [NSDictionary dictionaryWithObjects:values forKeys:keys count:count];
}

// The changes under way on a thread: GNUstep's change methods and the
// setters of its observed classes entered since the innermost observer was
// called (one inside another: a setter announces its change), and the
// exception that observer's change raises once the outermost of them is done.
typedef struct {
  unsigned depth;
  id raised;  // retained
} TessikChanges;

static pthread_key_t changesKey;

static void ForgetChanges(void *changes) {
  [((TessikChanges *)changes)->raised release];
  free(changes);
}

static TessikChanges *ChangesOfThisThread(void) {
  TessikChanges *changes = pthread_getspecific(changesKey);
  if (!changes) {
    changes = calloc(1, sizeof *changes);
    pthread_setspecific(changesKey, changes);
  }
  return changes;
}

@implementation TessikKVORegistration

- (id)copyWithZone:(NSZone *)zone {
  return [self retain];
}

- (void)observeValueForKeyPath:(NSString *)path
                      ofObject:(id)object
                        change:(NSDictionary *)change
                       context:(void *)platformContext {
  NSObject *to = observer;
  if (!to) return;
  TessikChanges *changes = pthread_getspecific(changesKey);
  if (!changes || !changes->depth) {
    [to observeValueForKeyPath:path ofObject:object change:ChangeFor(change, options) context:context];
    return;
  }
  if (changes->raised) return;
  // The observer's own changes are changes of their own.
  unsigned depth = changes->depth;
  changes->depth = 0;
  @try {
    [to observeValueForKeyPath:path ofObject:object change:ChangeFor(change, options) context:context];
  } @catch (id exception) {
    changes->raised = [exception retain];
  }
  changes->depth = depth;
}

- (void)dealloc {
  [keyPath release];
  // Autoreleased: the forwarder removing this registration may still use the
  // value it read from the object ("self" is the object itself, unretained).
  if (keepsObserved) [observed autorelease];
  [super dealloc];
}

@end

static void Remember(id object, TessikKVORegistration *registration) {
  pthread_mutex_lock(&registrationsLock);
  if (!registrations) registrations = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSObjectMapValueCallBacks, 0);
  NSMutableArray *list = NSMapGet(registrations, object);
  if (!list) {
    list = [[NSMutableArray alloc] init];
    NSMapInsert(registrations, object, list);
    [list release];
  }
  registration->serial = ++lastSerial;
  registration->thread = pthread_self();
  [list addObject:registration];
  pthread_mutex_unlock(&registrationsLock);
}

// Takes the latest registration of observer and key path (and context, when
// given) out of the table; answers it retained, or nil.
static TessikKVORegistration *Forget(id object, NSObject *observer, NSString *keyPath, BOOL byContext,
                                     void *context) {
  TessikKVORegistration *found = nil;
  pthread_mutex_lock(&registrationsLock);
  NSMutableArray *list = registrations ? NSMapGet(registrations, object) : nil;
  for (NSUInteger i = [list count]; i-- > 0 && !found;) {
    TessikKVORegistration *r = [list objectAtIndex:i];
    BOOL matches = r->observer == observer && [r->keyPath isEqualToString:keyPath] &&
                   (!byContext || r->context == context);
    if (!matches) continue;
    found = [r retain];
    [list removeObjectAtIndex:i];
  }
  if (list && ![list count]) NSMapRemove(registrations, object);
  pthread_mutex_unlock(&registrationsLock);
  return found;
}

// Ends a registration that GNUstep knows: it forwards nothing from now on,
// and goes once GNUstep has let it go (kept for good should GNUstep fail).
static void Unregister(id object, TessikKVORegistration *registration) {
  registration->observer = nil;
  platformRemoveObserver(object, @selector(removeObserver:forKeyPath:), registration, registration->keyPath);
  [registration release];
}

static NSInteger LatestFirst(id a, id b, void *unused) {
  unsigned long long first = ((TessikKVORegistration *)a)->serial, second = ((TessikKVORegistration *)b)->serial;
  return first > second ? NSOrderedAscending : first < second ? NSOrderedDescending : NSOrderedSame;
}

// Removes what this thread registered after the serial given, latest first:
// what a refused add had registered, its own registration and those that
// GNUstep's forwarders made inside it.
static void UndoAddsSince(unsigned long long start) {
  NSMutableArray *undone = [NSMutableArray array];
  pthread_mutex_lock(&registrationsLock);
  NSMutableArray *emptied = [NSMutableArray array];
  NSMapEnumerator lists = NSEnumerateMapTable(registrations);
  void *object;
  NSMutableArray *list;
  while (NSNextMapEnumeratorPair(&lists, &object, (void **)&list)) {
    for (NSUInteger i = [list count]; i-- > 0;) {
      TessikKVORegistration *r = [list objectAtIndex:i];
      if (r->serial <= start || !pthread_equal(r->thread, pthread_self())) continue;
      [undone addObject:r];
      [list removeObjectAtIndex:i];
    }
    if (![list count]) [emptied addObject:[NSValue valueWithPointer:object]];
  }
  NSEndMapTableEnumeration(&lists);
  for (NSValue *object in emptied) NSMapRemove(registrations, [object pointerValue]);
  pthread_mutex_unlock(&registrationsLock);
  [undone sortUsingFunction:LatestFirst context:NULL];
  for (TessikKVORegistration *r in undone) {
    @try {
      Unregister(r->observed, [r retain]);
    } @catch (id ignored) {
    }
  }
}

// A key path with an empty key ("volume.", ".volume", "a..b") names nothing
// to observe. GNUstep takes it while the values along it are nil and raises
// from inside a later change; it is refused here before it is registered.
static void RefuseEmptyKeys(id self, NSString *keyPath) {
  if ([keyPath rangeOfString:@"."].location == NSNotFound) return;
  for (NSString *key in [keyPath componentsSeparatedByString:@"."])
    if (![key length])
      [NSException raise:NSInvalidArgumentException
                  format:@"-[%@ addObserver:forKeyPath:options:context:]: the key path \"%@\" has an empty key",
                         NSStringFromClass([self class]), keyPath];
}

// The variables of GNUstep's forwarder that name an object it observes.
static const char *const forwarderObserved[] = {"observedObjectForUpdate", "observedObjectForForwarding"};

// A forwarder that a value along the path refused (a key the value lacks,
// met in a change) still names the value, which nothing keeps: it would
// message it once freed, when the path changes again or the observation
// ends. It forgets it, as if the path had ended there.
static void ForwarderForgets(id forwarder, id refused) {
  for (size_t i = 0; i < sizeof forwarderObserved / sizeof *forwarderObserved; i++) {
    Ivar variable = class_getInstanceVariable(forwarderClass, forwarderObserved[i]);
    if (variable && object_getIvar(forwarder, variable) == refused) object_setIvar(forwarder, variable, nil);
  }
}

static void AddObserver(id self, SEL _cmd, NSObject *observer, NSString *keyPath,
                        NSKeyValueObservingOptions options, void *context) {
  RefuseEmptyKeys(self, keyPath);
  TessikKVORegistration *registration = [[TessikKVORegistration alloc] init];
  registration->observer = observer;
  registration->keyPath = [keyPath copy];
  registration->options = options;
  registration->context = context;
  registration->observed = self;
  registration->keepsObserved = forwarderClass && [observer isKindOfClass:forwarderClass];
  if (registration->keepsObserved) [self retain];
  Remember(self, registration);
  [registration release];

  unsigned long long start = registration->serial - 1;
  BOOL byForwarder = registration->keepsObserved;
  @try {
    platformAddObserver(self, _cmd, registration, keyPath, options, context);
  } @catch (id exception) {
    UndoAddsSince(start);
    if (byForwarder) ForwarderForgets(observer, self);
    @throw;
  }
}

static void RemoveRegistration(id self, NSObject *observer, NSString *keyPath, BOOL byContext, void *context) {
  TessikKVORegistration *registration = Forget(self, observer, keyPath, byContext, context);
  // GNUstep's forwarders remove what a failed change may never have added;
  // GNUstep lets that pass, and so does this.
  if (!registration && forwarderClass && [observer isKindOfClass:forwarderClass]) return;
  if (!registration)
    [NSException raise:NSRangeException
                format:@"Cannot remove an observer <%@ %p> for the key path \"%@\" from <%@ %p> because it is not "
                       @"registered as an observer.",
                       NSStringFromClass([observer class]), observer, keyPath, NSStringFromClass([self class]), self];
  Unregister(self, registration);
}

static void RemoveObserver(id self, SEL _cmd, NSObject *observer, NSString *keyPath) {
  RemoveRegistration(self, observer, keyPath, NO, NULL);
}

// The forwarder's notification: a change of the key it observes on its
// object updates the path (GNUstep's own method); anything else, its child's
// forwarding included, goes up the path to its target.
static void ForwarderObserve(id self, SEL _cmd, NSString *keyPath, id object, NSDictionary *change, void *context) {
  id observed = TessikVariableOf(forwarderClass, self, "observedObjectForUpdate");
  NSString *key = TessikVariableOf(forwarderClass, self, "keyForUpdate");
  if (object != observed || [keyPath isEqualToString:key]) {
    platformForwarderObserve(self, _cmd, keyPath, object, change, context);
    return;
  }
  [TessikVariableOf(forwarderClass, self, "target")
      observeValueForKeyPath:TessikVariableOf(forwarderClass, self, "keyPathToForward")
                    ofObject:observed
                      change:change
                     context:*(void **)TessikVariableAddress(forwarderClass, self, "contextToForward")];
}

static BOOL ForwarderHasVariables(void) {
  static const char *const names[] = {"target", "contextToForward", "observedObjectForUpdate", "keyForUpdate",
                                      "keyPathToForward"};
  for (size_t i = 0; i < sizeof names / sizeof *names; i++)
    if (!class_getInstanceVariable(forwarderClass, names[i])) return NO;
  return YES;
}

// GNUstep's methods that announce a change, each run as a change under way.
typedef void (*KeyChangeIMP)(id, SEL, NSString *);
typedef void (*IndexesChangeIMP)(id, SEL, NSKeyValueChange, NSIndexSet *, NSString *);
typedef void (*SetChangeIMP)(id, SEL, NSString *, NSKeyValueSetMutationKind, NSSet *);
static KeyChangeIMP platformWillChange, platformDidChange;
static IndexesChangeIMP platformWillChangeIndexes, platformDidChangeIndexes;
static SetChangeIMP platformWillChangeSet, platformDidChangeSet;

static TessikChanges *BeginChange(void) {
  TessikChanges *changes = ChangesOfThisThread();
  changes->depth++;
  return changes;
}

// What an observer raised, once the outermost change is done; nil otherwise.
static id TakeRaised(TessikChanges *changes) {
  if (--changes->depth || !changes->raised) return nil;
  id raised = changes->raised;
  changes->raised = nil;
  return [raised autorelease];
}

// Ends the change, raising what an observer raised in it.
static void EndChange(TessikChanges *changes) {
  id raised = TakeRaised(changes);
  if (raised) @throw raised;
}

// GNUstep's own exception ends the change and passes on; what an observer
// had raised goes.
#define TESSIK_CHANGE(call)               \
  TessikChanges *changes = BeginChange(); \
  @try {                                  \
    call;                                 \
  } @catch (id exception) {               \
    TakeRaised(changes);                  \
    @throw;                               \
  }                                       \
  EndChange(changes);

static void WillChange(id self, SEL _cmd, NSString *key) {
  TESSIK_CHANGE(platformWillChange(self, _cmd, key))
}
static void DidChange(id self, SEL _cmd, NSString *key) {
  TESSIK_CHANGE(platformDidChange(self, _cmd, key))
}
static void WillChangeIndexes(id self, SEL _cmd, NSKeyValueChange kind, NSIndexSet *indexes, NSString *key) {
  TESSIK_CHANGE(platformWillChangeIndexes(self, _cmd, kind, indexes, key))
}
static void DidChangeIndexes(id self, SEL _cmd, NSKeyValueChange kind, NSIndexSet *indexes, NSString *key) {
  TESSIK_CHANGE(platformDidChangeIndexes(self, _cmd, kind, indexes, key))
}
static void WillChangeSet(id self, SEL _cmd, NSString *key, NSKeyValueSetMutationKind kind, NSSet *objects) {
  TESSIK_CHANGE(platformWillChangeSet(self, _cmd, key, kind, objects))
}
static void DidChangeSet(id self, SEL _cmd, NSString *key, NSKeyValueSetMutationKind kind, NSSet *objects) {
  TESSIK_CHANGE(platformDidChangeSet(self, _cmd, key, kind, objects))
}

// The setters GNUstep gives an observed class, by the type they set.
#define TESSIK_SETTERS(X)                 \
  X(setter:, Object, id)                  \
  X(setterChar:, Char, unsigned char)     \
  X(setterDouble:, Double, double)        \
  X(setterFloat:, Float, float)           \
  X(setterInt:, Int, int)                 \
  X(setterLong:, Long, long)              \
  X(setterLongLong:, LongLong, long long) \
  X(setterShort:, Short, short)           \
  X(setterRange:, Range, NSRange)         \
  X(setterPoint:, Point, NSPoint)         \
  X(setterSize:, Size, NSSize)            \
  X(setterRect:, Rect, NSRect)
#define TESSIK_SETTER(selector, name, type)                 \
  static void (*platformSetter##name)(id, SEL, type);       \
  static void Setter##name(id self, SEL _cmd, type value) { \
    TESSIK_CHANGE(platformSetter##name(self, _cmd, value))  \
  }
TESSIK_SETTERS(TESSIK_SETTER)
#undef TESSIK_SETTER
#undef TESSIK_CHANGE

// The setter of a key GNUstep can name; none for any other key.
typedef void (*OverrideSetterIMP)(id, SEL, NSString *);
static OverrideSetterIMP platformOverrideSetter;
static void OverrideSetter(id self, SEL _cmd, NSString *key) {
  if ([key canBeConvertedToEncoding:NSASCIIStringEncoding]) platformOverrideSetter(self, _cmd, key);
}

@implementation NSObject (TessikKVOContext)

+ (void)load {
  forwarderClass = objc_getClass("NSKeyValueObservationForwarder");
  if (forwarderClass && ForwarderHasVariables())
    platformForwarderObserve = (ObserveIMP)(void (*)(void))TessikReplaceMethod(
        forwarderClass, NO, @selector(observeValueForKeyPath:ofObject:change:context:), TESSIK_IMP(ForwarderObserve));
  platformAddObserver = (AddObserverIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(addObserver:forKeyPath:options:context:), TESSIK_IMP(AddObserver));
  platformRemoveObserver = (RemoveObserverIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(removeObserver:forKeyPath:), TESSIK_IMP(RemoveObserver));
  pthread_key_create(&changesKey, ForgetChanges);
  platformWillChange = (KeyChangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(willChangeValueForKey:), TESSIK_IMP(WillChange));
  platformDidChange = (KeyChangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(didChangeValueForKey:), TESSIK_IMP(DidChange));
  platformWillChangeIndexes = (IndexesChangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(willChange:valuesAtIndexes:forKey:), TESSIK_IMP(WillChangeIndexes));
  platformDidChangeIndexes = (IndexesChangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(didChange:valuesAtIndexes:forKey:), TESSIK_IMP(DidChangeIndexes));
  platformWillChangeSet = (SetChangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(willChangeValueForKey:withSetMutation:usingObjects:), TESSIK_IMP(WillChangeSet));
  platformDidChangeSet = (SetChangeIMP)(void (*)(void))TessikReplaceMethod(
      self, NO, @selector(didChangeValueForKey:withSetMutation:usingObjects:), TESSIK_IMP(DidChangeSet));
  Class setters = objc_getClass("GSKVOSetter");
#define TESSIK_REPLACE_SETTER(selectorName, name, type)                                \
  platformSetter##name = (void (*)(id, SEL, type))(void (*)(void))TessikReplaceMethod( \
      setters, NO, @selector(selectorName), TESSIK_IMP(Setter##name));
  if (setters) {
    TESSIK_SETTERS(TESSIK_REPLACE_SETTER)
  }
#undef TESSIK_REPLACE_SETTER
  Class replacement = objc_getClass("GSKVOReplacement");
  if (replacement)
    platformOverrideSetter = (OverrideSetterIMP)(void (*)(void))TessikReplaceMethod(
        replacement, NO, @selector(overrideSetterFor:), TESSIK_IMP(OverrideSetter));
}

- (void)removeObserver:(NSObject *)observer forKeyPath:(NSString *)keyPath context:(void *)context {
  RemoveRegistration(self, observer, keyPath, YES, context);
}

@end
