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

#import "TessikReplaceMethod.h"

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

static IMP platformDealloc, platformSetVolume, platformSetChannelMapping,
    platformSetPlaybackDevice, platformStream, platformPlay;

static void deallocForgettingSettings(NSSound *self, SEL _cmd) {
  pthread_mutex_lock(&keptSettingsLock);
  if (keptSettings) NSMapRemove(keptSettings, self);
  pthread_mutex_unlock(&keptSettingsLock);
  ((void (*)(id, SEL))(void (*)(void))platformDealloc)(self, _cmd);
}

static float keptVolume(NSSound *self, SEL _cmd) {
  NSNumber *volume = keptSetting(self, kVolume);
  return volume ? [volume floatValue] : 1.0f;
}

static void setKeptVolume(NSSound *self, SEL _cmd, float volume) {
  keepSetting(self, kVolume, [NSNumber numberWithFloat:volume]);
  if (platformSetVolume) ((void (*)(id, SEL, float))(void (*)(void))platformSetVolume)(self, _cmd, volume);
}

static NSArray *keptChannelMapping(NSSound *self, SEL _cmd) {
  return keptSetting(self, kChannelMapping);
}

static void setKeptChannelMapping(NSSound *self, SEL _cmd, NSArray *mapping) {
  keepSetting(self, kChannelMapping, [[mapping copy] autorelease]);
  if (platformSetChannelMapping) ((void (*)(id, SEL, NSArray *))(void (*)(void))platformSetChannelMapping)(self, _cmd, mapping);
}

static NSString *keptPlaybackDevice(NSSound *self, SEL _cmd) {
  return keptSetting(self, kPlaybackDevice);
}

static void setKeptPlaybackDevice(NSSound *self, SEL _cmd, NSString *identifier) {
  keepSetting(self, kPlaybackDevice, [[identifier copy] autorelease]);
  if (platformSetPlaybackDevice) ((void (*)(id, SEL, NSString *))(void (*)(void))platformSetPlaybackDevice)(self, _cmd, identifier);
}

static void streamInPool(NSSound *self, SEL _cmd) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  ((void (*)(id, SEL))(void (*)(void))platformStream)(self, _cmd);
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
  return ((BOOL (*)(id, SEL))(void (*)(void))platformPlay)(self, _cmd);
}

// TessikReplaceMethod without making the class's dispatch table first: for
// NSSound that would run its +initialize, which loads the sound bundles, at
// load time, before the process can autorelease. A class whose table does not
// exist yet takes the replacement when the table is built from its methods.
static IMP replaceSoundMethod(Class cls, SEL selector, IMP replacement) {
  unsigned int count = 0;
  Method *methods = class_copyMethodList(cls, &count);
  IMP replaced = NULL;
  for (unsigned int i = 0; i < count && !replaced; i++)
    if (sel_isEqual(method_getName(methods[i]), selector)) replaced = method_setImplementation(methods[i], replacement);
  free(methods);
  return replaced;
}

@interface NSSound (TessikKeptSettings)
@end

@implementation NSSound (TessikKeptSettings)

+ (void)load {
  Class cls = self;
  platformDealloc = replaceSoundMethod(cls, @selector(dealloc), TESSIK_IMP(deallocForgettingSettings));
  if (!platformDealloc) return;  // without it, kept settings could not go with their sound
  replaceSoundMethod(cls, @selector(volume), TESSIK_IMP(keptVolume));
  platformSetVolume = replaceSoundMethod(cls, @selector(setVolume:), TESSIK_IMP(setKeptVolume));
  replaceSoundMethod(cls, @selector(channelMapping), TESSIK_IMP(keptChannelMapping));
  platformSetChannelMapping =
      replaceSoundMethod(cls, @selector(setChannelMapping:), TESSIK_IMP(setKeptChannelMapping));
  replaceSoundMethod(cls, @selector(playbackDeviceIdentifier), TESSIK_IMP(keptPlaybackDevice));
  platformSetPlaybackDevice =
      replaceSoundMethod(cls, @selector(setPlaybackDeviceIdentifier:), TESSIK_IMP(setKeptPlaybackDevice));
  platformStream = replaceSoundMethod(cls, sel_registerName("_stream"), TESSIK_IMP(streamInPool));
  platformPlay = replaceSoundMethod(cls, @selector(play), TESSIK_IMP(playWithClassesReady));
}

@end
