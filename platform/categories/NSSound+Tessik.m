// NSSound as macOS has it, over GNUstep's:
// - volume, channel mapping and playback device are kept and read back
//   (GNUstep answers 1.0 and nil whatever was set) and still handed to
//   GNUstep, which passes them to its sound output where that takes them;
// - the playback thread runs inside an autorelease pool of its own (GNUstep
//   starts it without one);
// - the classes the playback thread uses are initialised before the first
//   sound plays, on the caller's thread: this runtime initialises classes
//   under one global lock, and a class first used by the host while the
//   playback thread holds it can deadlock;
// - the pasteboard type name.
//
// GNUstep's implementations are replaced when the library loads, before any
// message reaches NSSound, and stay reachable through the pointers kept here.
#import "TessikPlatform/NSSound+Tessik.h"
#import "TessikKeptValues.h"
#import "TessikReplaceMethod.h"

__attribute__((visibility("default"))) NSString *const NSSoundPboardType = @"NSSoundPboardType";

// The kept settings by sound; entries go with their sound.
static TessikKeptValues keptSettings = TESSIK_KEPT_VALUES_INITIALIZER;

static NSString *const kVolume = @"volume";
static NSString *const kChannelMapping = @"channelMapping";
static NSString *const kPlaybackDevice = @"playbackDeviceIdentifier";

// GNUstep's own implementations of the members replaced here.
static IMP platformDealloc, platformSetVolume, platformSetChannelMapping, platformSetPlaybackDevice,
    platformStream, platformPlay;

// An object setting: a copy kept, the value handed to GNUstep's setter too.
static void keepCopyAndHandOn(NSSound *sound, SEL _cmd, NSString *name, id value, IMP platformSetter) {
  TessikKeepValue(&keptSettings, sound, name, [[value copy] autorelease]);
  ((void (*)(id, SEL, id))(void (*)(void))platformSetter)(sound, _cmd, value);
}

// What the playback thread sends to classes of its own: the thread, its pool,
// the locks, the finished flag and the hand-over to the main thread.
static void initialisePlaybackClasses(void) {
  static BOOL done = NO;
  if (done) return;
  done = YES;
  NSArray *names = [NSArray arrayWithObjects:@"NSThread", @"NSAutoreleasePool", @"NSLock",
                                             @"NSConditionLock", @"NSNumber", @"NSDate",
                                             @"NSRunLoop", @"GSPerformHolder", @"GSRunLoopPerformer",
                                             @"NSTimeZone", @"NSInvocation", nil];
  for (NSString *name in names) [NSClassFromString(name) class];
  [NSNumber numberWithBool:YES];
  [NSNumber numberWithBool:NO];
}

static void Dealloc(NSSound *self, SEL _cmd) {
  TessikForgetKeptValues(&keptSettings, self);
  ((void (*)(id, SEL))(void (*)(void))platformDealloc)(self, _cmd);
}

static float Volume(NSSound *self, SEL _cmd) {
  NSNumber *volume = TessikKeptValue(&keptSettings, self, kVolume);
  return volume ? [volume floatValue] : 1.0f;
}

static void SetVolume(NSSound *self, SEL _cmd, float volume) {
  TessikKeepValue(&keptSettings, self, kVolume, [NSNumber numberWithFloat:volume]);
  ((void (*)(id, SEL, float))(void (*)(void))platformSetVolume)(self, _cmd, volume);
}

static NSArray *ChannelMapping(NSSound *self, SEL _cmd) {
  return TessikKeptValue(&keptSettings, self, kChannelMapping);
}

static void SetChannelMapping(NSSound *self, SEL _cmd, NSArray *mapping) {
  keepCopyAndHandOn(self, _cmd, kChannelMapping, mapping, platformSetChannelMapping);
}

static NSString *PlaybackDeviceIdentifier(NSSound *self, SEL _cmd) {
  return TessikKeptValue(&keptSettings, self, kPlaybackDevice);
}

static void SetPlaybackDeviceIdentifier(NSSound *self, SEL _cmd, NSString *identifier) {
  keepCopyAndHandOn(self, _cmd, kPlaybackDevice, identifier, platformSetPlaybackDevice);
}

// The playback thread's body.
static void Stream(NSSound *self, SEL _cmd) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  ((void (*)(id, SEL))(void (*)(void))platformStream)(self, _cmd);
  [pool release];
}

static BOOL Play(NSSound *self, SEL _cmd) {
  initialisePlaybackClasses();
  return ((BOOL (*)(id, SEL))(void (*)(void))platformPlay)(self, _cmd);
}

@interface NSSound (TessikKeptSettings)
@end

@implementation NSSound (TessikKeptSettings)

+ (void)load {
  platformStream = TessikReplaceMethod(self, NO, sel_registerName("_stream"), TESSIK_IMP(Stream));
  platformPlay = TessikReplaceMethod(self, NO, @selector(play), TESSIK_IMP(Play));
  // The settings are kept only where GNUstep's dealloc is replaced, which
  // forgets them with their sound.
  platformDealloc = TessikReplaceMethod(self, NO, @selector(dealloc), TESSIK_IMP(Dealloc));
  if (!platformDealloc) return;
  platformSetVolume = TessikReplaceMethod(self, NO, @selector(setVolume:), TESSIK_IMP(SetVolume));
  TessikReplaceMethod(self, NO, @selector(volume), TESSIK_IMP(Volume));
  platformSetChannelMapping =
      TessikReplaceMethod(self, NO, @selector(setChannelMapping:), TESSIK_IMP(SetChannelMapping));
  TessikReplaceMethod(self, NO, @selector(channelMapping), TESSIK_IMP(ChannelMapping));
  platformSetPlaybackDevice =
      TessikReplaceMethod(self, NO, @selector(setPlaybackDeviceIdentifier:), TESSIK_IMP(SetPlaybackDeviceIdentifier));
  TessikReplaceMethod(self, NO, @selector(playbackDeviceIdentifier), TESSIK_IMP(PlaybackDeviceIdentifier));
}

@end
