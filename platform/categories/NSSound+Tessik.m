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
// The members are the category's own, which the runtime finds before
// GNUstep's; GNUstep's implementations stay in the class's method list and
// are called through the pointers read from it at load. (Setting a method's
// implementation at load instead would write into the dispatch table that
// every class not yet used shares, and running NSSound's +initialize then to
// make its own table loads the sound bundles before the process can.)
#import "TessikPlatform/NSSound+Tessik.h"
#import "TessikKeptValues.h"

#include <objc/runtime.h>

__attribute__((visibility("default"))) NSString *const NSSoundPboardType = @"NSSoundPboardType";

// The kept settings by sound; entries go with their sound.
static TessikKeptValues keptSettings = TESSIK_KEPT_VALUES_INITIALIZER;

static NSString *const kVolume = @"volume";
static NSString *const kChannelMapping = @"channelMapping";
static NSString *const kPlaybackDevice = @"playbackDeviceIdentifier";

// GNUstep's own implementations of the members the category overrides.
static IMP platformDealloc, platformSetVolume, platformSetChannelMapping, platformSetPlaybackDevice,
    platformStream, platformPlay;

// The class's own implementation of a selector the category overrides, or
// NULL: categories go before the class's own methods, so it is the last of
// the class's methods of that selector, and there must be two.
static IMP platformImplementation(Class cls, SEL selector) {
  unsigned int count = 0;
  Method *methods = class_copyMethodList(cls, &count);
  IMP found = NULL;
  unsigned int matches = 0;
  for (unsigned int i = 0; i < count; i++) {
    if (!sel_isEqual(method_getName(methods[i]), selector)) continue;
    matches++;
    found = method_getImplementation(methods[i]);
  }
  free(methods);
  return matches >= 2 ? found : NULL;
}

// An object setting: a copy kept, the value handed to GNUstep's setter too.
static void keepCopyAndHandOn(NSSound *sound, SEL _cmd, NSString *name, id value, IMP platformSetter) {
  TessikKeepValue(&keptSettings, sound, name, [[value copy] autorelease]);
  if (platformSetter) ((void (*)(id, SEL, id))(void (*)(void))platformSetter)(sound, _cmd, value);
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

@interface NSSound (TessikKeptSettings)
@end

@implementation NSSound (TessikKeptSettings)

// Reads the method list only: no message goes to NSSound before it is used.
+ (void)load {
  Class cls = self;
  platformDealloc = platformImplementation(cls, @selector(dealloc));
  platformSetVolume = platformImplementation(cls, @selector(setVolume:));
  platformSetChannelMapping = platformImplementation(cls, @selector(setChannelMapping:));
  platformSetPlaybackDevice = platformImplementation(cls, @selector(setPlaybackDeviceIdentifier:));
  platformStream = platformImplementation(cls, sel_registerName("_stream"));
  platformPlay = platformImplementation(cls, @selector(play));
}

- (void)dealloc {
  TessikForgetKeptValues(&keptSettings, self);
  if (platformDealloc) ((void (*)(id, SEL))(void (*)(void))platformDealloc)(self, _cmd);
  else [super dealloc];
}

- (float)volume {
  NSNumber *volume = TessikKeptValue(&keptSettings, self, kVolume);
  return volume ? [volume floatValue] : 1.0f;
}

- (void)setVolume:(float)volume {
  TessikKeepValue(&keptSettings, self, kVolume, [NSNumber numberWithFloat:volume]);
  if (platformSetVolume) ((void (*)(id, SEL, float))(void (*)(void))platformSetVolume)(self, _cmd, volume);
}

- (NSArray *)channelMapping {
  return TessikKeptValue(&keptSettings, self, kChannelMapping);
}

- (void)setChannelMapping:(NSArray *)mapping {
  keepCopyAndHandOn(self, _cmd, kChannelMapping, mapping, platformSetChannelMapping);
}

- (NSString *)playbackDeviceIdentifier {
  return TessikKeptValue(&keptSettings, self, kPlaybackDevice);
}

- (void)setPlaybackDeviceIdentifier:(NSString *)identifier {
  keepCopyAndHandOn(self, _cmd, kPlaybackDevice, identifier, platformSetPlaybackDevice);
}

// The playback thread's body.
- (void)_stream {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  if (platformStream) ((void (*)(id, SEL))(void (*)(void))platformStream)(self, _cmd);
  [pool release];
}

- (BOOL)play {
  initialisePlaybackClasses();
  return platformPlay ? ((BOOL (*)(id, SEL))(void (*)(void))platformPlay)(self, _cmd) : NO;
}

@end
