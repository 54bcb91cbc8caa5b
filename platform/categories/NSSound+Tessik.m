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
#import "TessikPlatform/NSSound+Tessik.h"

#include "TessikMethodReplacement.h"

#include <pthread.h>

__attribute__((visibility("default"))) NSString *const NSSoundPboardType = @"NSSoundPboardType";

// Sound -> NSMutableDictionary of the kept settings; entries go with their sound.
static NSMapTable *keptSettings;
static pthread_mutex_t keptSettingsLock = PTHREAD_MUTEX_INITIALIZER;

static NSString *const kVolume = @"volume";
static NSString *const kChannelMapping = @"channelMapping";
static NSString *const kPlaybackDevice = @"playbackDeviceIdentifier";

static void makeKeptSettings(void) {
  keptSettings = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSObjectMapValueCallBacks, 0);
}

static id keptSetting(NSSound *sound, NSString *name) {
  static pthread_once_t once = PTHREAD_ONCE_INIT;
  pthread_once(&once, makeKeptSettings);
  pthread_mutex_lock(&keptSettingsLock);
  id value = [[[(NSDictionary *)NSMapGet(keptSettings, sound) objectForKey:name] retain] autorelease];
  pthread_mutex_unlock(&keptSettingsLock);
  return value;
}

static void keepSetting(NSSound *sound, NSString *name, id value) {
  keptSetting(sound, name);  // makes the table on first use
  pthread_mutex_lock(&keptSettingsLock);
  NSMutableDictionary *settings = NSMapGet(keptSettings, sound);
  if (!settings) {
    settings = [NSMutableDictionary dictionary];
    NSMapInsert(keptSettings, sound, settings);
  }
  if (value) [settings setObject:value forKey:name];
  else [settings removeObjectForKey:name];
  pthread_mutex_unlock(&keptSettingsLock);
}

static void *platformDealloc, *platformSetVolume, *platformSetChannelMapping,
    *platformSetPlaybackDevice, *platformStream, *platformPlay;

static void deallocForgettingSettings(NSSound *self, SEL _cmd) {
  pthread_mutex_lock(&keptSettingsLock);
  if (keptSettings) NSMapRemove(keptSettings, self);
  pthread_mutex_unlock(&keptSettingsLock);
  ((void (*)(id, SEL))platformDealloc)(self, _cmd);
}

static float keptVolume(NSSound *self, SEL _cmd) {
  NSNumber *volume = keptSetting(self, kVolume);
  return volume ? [volume floatValue] : 1.0f;
}

static void setKeptVolume(NSSound *self, SEL _cmd, float volume) {
  keepSetting(self, kVolume, [NSNumber numberWithFloat:volume]);
  if (platformSetVolume) ((void (*)(id, SEL, float))platformSetVolume)(self, _cmd, volume);
}

static NSArray *keptChannelMapping(NSSound *self, SEL _cmd) {
  return keptSetting(self, kChannelMapping);
}

static void setKeptChannelMapping(NSSound *self, SEL _cmd, NSArray *mapping) {
  keepSetting(self, kChannelMapping, [[mapping copy] autorelease]);
  if (platformSetChannelMapping) ((void (*)(id, SEL, NSArray *))platformSetChannelMapping)(self, _cmd, mapping);
}

static NSString *keptPlaybackDevice(NSSound *self, SEL _cmd) {
  return keptSetting(self, kPlaybackDevice);
}

static void setKeptPlaybackDevice(NSSound *self, SEL _cmd, NSString *identifier) {
  keepSetting(self, kPlaybackDevice, [[identifier copy] autorelease]);
  if (platformSetPlaybackDevice) ((void (*)(id, SEL, NSString *))platformSetPlaybackDevice)(self, _cmd, identifier);
}

static void streamInPool(NSSound *self, SEL _cmd) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  ((void (*)(id, SEL))platformStream)(self, _cmd);
  [pool release];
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

static BOOL playWithClassesReady(NSSound *self, SEL _cmd) {
  initialisePlaybackClasses();
  return ((BOOL (*)(id, SEL))platformPlay)(self, _cmd);
}

@interface NSSound (TessikKeptSettings)
@end

@implementation NSSound (TessikKeptSettings)

+ (void)load {
  Class cls = self;
  platformDealloc = TessikReplaceMethod(cls, @selector(dealloc), (void *)deallocForgettingSettings);
  if (!platformDealloc) return;  // without it, kept settings could not go with their sound
  TessikReplaceMethod(cls, @selector(volume), (void *)keptVolume);
  platformSetVolume = TessikReplaceMethod(cls, @selector(setVolume:), (void *)setKeptVolume);
  TessikReplaceMethod(cls, @selector(channelMapping), (void *)keptChannelMapping);
  platformSetChannelMapping =
      TessikReplaceMethod(cls, @selector(setChannelMapping:), (void *)setKeptChannelMapping);
  TessikReplaceMethod(cls, @selector(playbackDeviceIdentifier), (void *)keptPlaybackDevice);
  platformSetPlaybackDevice =
      TessikReplaceMethod(cls, @selector(setPlaybackDeviceIdentifier:), (void *)setKeptPlaybackDevice);
  platformStream = TessikReplaceMethod(cls, sel_registerName("_stream"), (void *)streamInPool);
  platformPlay = TessikReplaceMethod(cls, @selector(play), (void *)playWithClassesReady);
}

@end
