// NSSoundZRV: sounds from the pasteboard, bytes, URLs, files or by name;
// playback control, channel mapping, the readable sound types and the sounds
// installed in the standard sound folders.
#include "appkit/sound_delegate.h"

#include "convert/arrays.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "frame/entry_points.h"
#include "frame/adapters.h"
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <AppKit/AppKit.h>
#import "TessikPlatform/NSSound+Tessik.h"

// Members of the sound classes carry the flags of hosts from 2020.02 on.
#define SOUND_METHOD(fn, declaration) RB_METHOD_FLAGS(fn, declaration, kRBFlagsSince2020)
#define SOUND_ASSIGNABLE(getter, setter, declaration) \
  RB_ASSIGNABLE_FLAGS(getter, setter, declaration, kRBFlagsSince2020)

// The names of the sound files in the standard sound folders, computed once
// per process.
@interface NSSound (SoundList)
+ (NSArray *)availableSounds;
@end

static NSArray *SLSoundList = nil;

@implementation NSSound (SoundList)

+ (NSArray *)availableSounds {
  if (SLSoundList) return SLSoundList;
  NSMutableArray *names = [NSMutableArray array];
  NSArray *types = [NSSound soundUnfilteredFileTypes];
  NSFileManager *files = [NSFileManager defaultManager];
  // System, local and user sound folders, in this order.
  const NSSearchPathDomainMask domains[] = {NSSystemDomainMask, NSLocalDomainMask, NSUserDomainMask};
  for (NSSearchPathDomainMask domain : domains) {
    NSArray *libraries = NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, domain, YES);
    if (![libraries count]) continue;
    NSString *folder = [[libraries objectAtIndex:0] stringByAppendingPathComponent:@"Sounds"];
    BOOL isFolder = NO;
    if (![files fileExistsAtPath:folder isDirectory:&isFolder] || !isFolder) continue;
    NSArray *entries = [files directoryContentsAtPath:folder];
    for (NSUInteger i = 0; i < [entries count]; i++) {
      NSString *entry = [entries objectAtIndex:i];
      if ([types containsObject:[entry pathExtension]])
        [names addObject:[entry stringByDeletingPathExtension]];
    }
  }
  SLSoundList = [[names sortedArrayUsingSelector:@selector(compare:)] retain];
  return SLSoundList;
}

@end

STANDARD_LIFECYCLE(NSSound)

static NSSound *SoundOf(REALobject self) { return (NSSound *)WrappedObject(self); }

// Each makes a new sound from its argument: for Constructor(...) the
// field's object (after the constructor check), for sound...With... a new
// wrapper (or the registered one).
using NewSound = ScopedNS<NSSound *>;
static NewSound NewSoundWithPasteboard() {
  return NewSound::adopt([[NSSound alloc] initWithPasteboard:[NSPasteboard generalPasteboard]]);
}
static NewSound NewSoundWithData(NSData *data) { return NewSound::adopt([[NSSound alloc] initWithData:data]); }
static NewSound NewSoundWithURL(URLText url, bool byReference) {
  return NewSound::adopt([[NSSound alloc] initWithContentsOfURL:url.url byReference:byReference]);
}
static NewSound NewSoundWithFile(FolderPath file, bool byReference) {
  return NewSound::adopt([[NSSound alloc] initWithContentsOfFile:file.path byReference:byReference]);
}

// A nil array raises; each element's low 32 bits are a channel.
static void setChannelMapping(NSSound *sound, IntegerList mapping) {
  if (!mapping.numbers) {
    RaiseException("NilObjectException", "array is nil");
    return;
  }
  [sound setChannelMapping:mapping.numbers];
}

static IntegerList channelMapping(NSSound *sound) { return {[sound channelMapping]}; }

static void writeToPasteboard(NSSound *sound) { [sound writeToPasteboard:[NSPasteboard generalPasteboard]]; }
static bool setName(NSSound *sound, NSString *name) { return [sound setName:name]; }
static bool play(NSSound *sound) { return [sound play]; }
static bool pauseRB(NSSound *sound) { return [sound pause]; }
static bool resume(NSSound *sound) { return [sound resume]; }
static bool stop(NSSound *sound) { return [sound stop]; }
static bool isPlaying(NSSound *sound) { return [sound isPlaying]; }
static double duration(NSSound *sound) { return [sound duration]; }
// The platform's float volume is a Double on the host.
static double volume(NSSound *sound) { return [sound volume]; }
static void setVolume(NSSound *sound, double value) { [sound setVolume:float(value)]; }
static double currentTime(NSSound *sound) { return [sound currentTime]; }
static void setCurrentTime(NSSound *sound, double seconds) { [sound setCurrentTime:seconds]; }
static bool loops(NSSound *sound) { return [sound loops]; }
static void setLoops(NSSound *sound, bool value) { [sound setLoops:value]; }
static NSString *playbackDeviceIdentifier(NSSound *sound) { return [sound playbackDeviceIdentifier]; }
static void setPlaybackDeviceIdentifier(NSSound *sound, NSString *identifier) {
  [sound setPlaybackDeviceIdentifier:identifier];
}
static NSString *name(NSSound *sound) { return [sound name]; }

// Hand-written: the delegate object is no wrapper class of its own.
static void setDelegate(REALobject self, REALobject delegateHandler) {
  NSSound *sound = SoundOf(self);
  if (!sound) return;
  guardedVoid([&] {
    [MyNSSoundDelegateZRV attach:(MyNSSoundDelegateZRV *)WrappedObject(delegateHandler) toSound:sound];
  });
}

static NSString *getNSSoundPboardType(void) { return NSSoundPboardType; }
static StringList soundUnfilteredTypes(void) { return {[NSSound soundUnfilteredTypes]}; }
static StringList soundUnfilteredFileTypes(void) { return {[NSSound soundUnfilteredFileTypes]}; }
static StringList soundUnfilteredPasteboardTypes(void) { return {[NSSound soundUnfilteredPasteboardTypes]}; }
static StringList availableSounds(void) { return {[NSSound availableSounds]}; }
static bool canInitWithPasteboard(void) {
  return [NSSound canInitWithPasteboard:[NSPasteboard generalPasteboard]];
}
// The platform keeps sounds found by name; the wrapper holds its own retain.
static NSSound *soundNamed(NSString *name) { return [NSSound soundNamed:name]; }

static REALproperty NSSoundProperties[] = {
    HANDLE_PROPERTY(kRBFlagsPropertySince2020),
};

static REALmethodDefinition NSSoundMethods[] = {
    SOUND_METHOD(Member<setChannelMapping>, "setChannelMapping(mapping() as integer)"),
    SOUND_METHOD(Member<channelMapping>, "channelMapping as integer()"),
    SOUND_METHOD(Member<writeToPasteboard>, "writeToPasteboard"),
    SOUND_METHOD(Member<setName>, "setName(name as string) as boolean"),
    SOUND_METHOD(Constructor<NewSoundWithPasteboard>, "Constructor"),
    SOUND_METHOD(Constructor<NewSoundWithData>, "Constructor(data as memoryblock)"),
    SOUND_METHOD(Constructor<NewSoundWithURL>, "Constructor(url as string, ByReference as boolean)"),
    SOUND_METHOD(Constructor<NewSoundWithFile>, "Constructor(file as folderitem, ByReference as boolean)"),
    SOUND_METHOD(Member<play>, "play as boolean"),
    SOUND_METHOD(Member<pauseRB>, "pause as boolean"),
    SOUND_METHOD(Member<resume>, "resume as boolean"),
    SOUND_METHOD(Member<stop>, "stop as boolean"),
    SOUND_METHOD(Member<isPlaying>, "isPlaying as boolean"),
    SOUND_METHOD(Member<duration>, "duration as double"),
    SOUND_ASSIGNABLE(Member<volume>, Member<setVolume>, "volume as double"),
    SOUND_ASSIGNABLE(Member<currentTime>, Member<setCurrentTime>, "currentTime as double"),
    SOUND_ASSIGNABLE(Member<loops>, Member<setLoops>, "loops as boolean"),
    SOUND_ASSIGNABLE(Member<playbackDeviceIdentifier>, Member<setPlaybackDeviceIdentifier>,
                     "playbackDeviceIdentifier as string"),
    SOUND_METHOD(Member<name>, "name as string"),
    SOUND_METHOD(setDelegate, "setDelegate(DelegateHandler as NSSoundDelegateZRV)"),
};

static REALmethodDefinition NSSoundSharedMethods[] = {
    SOUND_METHOD(Shared<getNSSoundPboardType>, "NSSoundPboardType as string"),
    SOUND_METHOD(Shared<soundUnfilteredTypes>, "soundUnfilteredTypes as string()"),
    SOUND_METHOD(Shared<soundUnfilteredFileTypes>, "soundUnfilteredFileTypes as string()"),
    SOUND_METHOD(Shared<soundUnfilteredPasteboardTypes>, "soundUnfilteredPasteboardTypes as string()"),
    SOUND_METHOD(Shared<availableSounds>, "availableSounds as string()"),
    SOUND_METHOD(Shared<canInitWithPasteboard>, "canInitWithPasteboard as boolean"),
    SOUND_METHOD(Shared<soundNamed>, "soundNamed(name as string) as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithPasteboard>, "soundWithPasteboard as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithData>, "soundWithData(data as memoryblock) as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithURL>,
                 "soundWithContentsOfURL(url as string, ByReference as boolean) as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithFile>,
                 "soundWithContentsOfFile(file as folderitem, ByReference as boolean) as NSSoundZRV"),
};

REALclassDefinition NSSoundZRVClass =
    RB_CLASS_RECORD("NSSoundZRV", STANDARD_WRAPPER_RECORD(NSSound), RB_PROPERTIES(NSSoundProperties),
                    RB_METHODS(NSSoundMethods), .mFlags = kRBFlagsSince2020,
                    RB_SHARED_METHODS(NSSoundSharedMethods));
