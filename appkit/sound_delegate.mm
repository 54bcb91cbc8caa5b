// NSSoundDelegateZRV: hears when a sound has finished playing and raises the
// host event SoundFinished on its Xojo object.
//
// The delegate reaches its Xojo object only while that object lives: the
// class destructor takes the delegate back from every sound it was given to
// and clears its target before letting it go, so no callback arrives after
// free, also when Xojo code drops the last reference inside the event (the
// delegate and the Xojo object are held for the length of the call).
// Callbacks on another thread are handed to the host's thread.
#include "frame/class_file.h"
#include "appkit/sound_delegate.h"

@interface MyNSSoundDelegateZRV : NSObject <NSCopying> {
  REALobject target;  // the Xojo object, held without a host reference
}
- (void)setTargetObject:(REALobject)xojoObject;
- (void)sound:(NSSound *)sound didFinishPlaying:(BOOL)finished;
@end

// Instance data of NSSoundDelegateZRV: the delegate (never registered as a
// wrapper), and the sounds it was given to, so that none calls it once its
// Xojo object is gone.
struct SoundDelegateFields {
  ScopedNS<MyNSSoundDelegateZRV *> delegate;
  ScopedNS<NSMutableArray *> sounds;
};

static const REALevent &SoundFinishedEvent();

typedef void (*SoundFinishedHandler)(REALobject self, REALobject sound, bool didFinishPlaying);

// Raises the event; host references made for it are given back on every path.
static void RaiseSoundFinished(REALobject xojo, NSSound *sound, BOOL finished) {
  auto handler = reinterpret_cast<SoundFinishedHandler>(EventHandlerZRV(xojo, SoundFinishedEvent()));
  if (!handler) return;
  HostObject<> keepXojo = HostObject<>::retain(xojo);
  HostObject<> soundObject = HostObject<>::adopt(NewNSSoundZRV(sound));
  handler(xojo, soundObject.get(), finished);
}

@implementation MyNSSoundDelegateZRV

// A copy is the delegate itself, with the reference a copy hands out.
- (id)copyWithZone:(NSZone *)zone {
  (void)zone;
  return [self retain];
}

- (void)setTargetObject:(REALobject)xojoObject {
  target = xojoObject;
}

- (void)sound:(NSSound *)sound didFinishPlaying:(BOOL)finished {
  if (!target) return;
  if (![NSThread isMainThread]) {
    NSArray *call = [NSArray arrayWithObjects:sound ? (id)sound : (id)[NSNull null],
                                              [NSNumber numberWithBool:finished], nil];
    [self performSelectorOnMainThread:@selector(deliverOnHostThread:) withObject:call waitUntilDone:NO];
    return;
  }
  ScopedNS<id> keepSelf = ScopedNS<id>::retain(self);
  REALobject xojo = target;
  callbackGuarded([&] { RaiseSoundFinished(xojo, sound, finished); });
}

// A callback from another thread, now on the host's thread.
- (void)deliverOnHostThread:(NSArray *)call {
  id sound = [call objectAtIndex:0];
  [self sound:sound == [NSNull null] ? nil : sound didFinishPlaying:[[call objectAtIndex:1] boolValue]];
}

@end

void AttachSoundDelegate(REALobject delegateHandler, NSSound *sound) {
  SoundDelegateFields *fields = delegateHandler ? FieldsOf<SoundDelegateFields>(delegateHandler) : nullptr;
  MyNSSoundDelegateZRV *delegate = fields ? fields->delegate.get() : nil;
  [sound setDelegate:delegate];
  if (!delegate || !sound) return;
  if (!fields->sounds) fields->sounds = ScopedNS<NSMutableArray *>::adopt([[NSMutableArray alloc] init]);
  if ([fields->sounds.get() indexOfObjectIdenticalTo:sound] == NSNotFound) [fields->sounds.get() addObject:sound];
}

// Hand-written record constructor and destructor: the delegate holds its
// Xojo object as its target, and is never registered as a wrapper.
static void NSSoundDelegateConstructor(REALobject self) {
  BuildFields<SoundDelegateFields>(self);
  StandardConstructorZRV(self);
  guardedVoid([&] {
    SoundDelegateFields *fields = FieldsOf<SoundDelegateFields>(self);
    fields->delegate = ScopedNS<MyNSSoundDelegateZRV *>::adopt([[MyNSSoundDelegateZRV alloc] init]);
    [fields->delegate.get() setTargetObject:self];
  });
}

// The delegate is taken back from the sounds that still have it and loses
// its target before the fields let it and the sounds go.
static void NSSoundDelegateDestructor(REALobject self) {
  guardedVoid([&] {
    SoundDelegateFields *fields = FieldsOf<SoundDelegateFields>(self);
    MyNSSoundDelegateZRV *delegate = fields->delegate.get();
    if (!delegate) return;
    UnregisterCallbackObject(self, delegate);
    NSArray *sounds = fields->sounds.get();
    for (NSUInteger i = 0; i < [sounds count]; i++) {
      NSSound *sound = [sounds objectAtIndex:i];
      if ([sound delegate] == delegate) [sound setDelegate:nil];
    }
    [delegate setTargetObject:nullptr];
  });
  DestroyFields<SoundDelegateFields>(self);
}

static REALevent NSSoundDelegateEvents[] = {
    RB_EVENT("SoundFinished(s as NSSoundZRV, didFinishPlaying as boolean)"),
};

static const REALevent &SoundFinishedEvent() { return NSSoundDelegateEvents[0]; }

REALclassDefinition NSSoundDelegateZRVClass =
    RB_CLASS_RECORD("NSSoundDelegateZRV", RB_DATA(SoundDelegateFields), .constructor = NSSoundDelegateConstructor,
                    .destructor = NSSoundDelegateDestructor, RB_EVENTS(NSSoundDelegateEvents),
                    .mFlags = kRBFlagsSince2020);
