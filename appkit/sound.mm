// NSSoundZRV: sounds from the pasteboard, bytes, URLs, files or by name;
// playback control, channel mapping, the readable sound types and the sounds
// installed in the standard sound folders.
#include "frame/class_file.h"
#include "appkit/sound_delegate.h"

#import <AppKit/AppKit.h>
#import "TessikPlatform/NSSound+Tessik.h"

// Members of the sound classes carry the flags of hosts from 2020.02 on.
#define SOUND_METHOD(fn, declaration) RB_METHOD_FLAGS(fn, declaration, kRBFlagsSince2020)
#define SOUND_ASSIGNABLE(getter, setter, declaration) \
  RB_ASSIGNABLE_FLAGS(getter, setter, declaration, kRBFlagsSince2020)

// The names of the sound files in the standard sound folders, computed once
// per process and kept until it ends.
static NSArray *AvailableSounds() {
  static ScopedNS<NSArray *> list;
  if (list) return list.get();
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
  list = ScopedNS<NSArray *>::retain([names sortedArrayUsingSelector:@selector(compare:)]);
  return list.get();
}

STANDARD_LIFECYCLE(NSSound)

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

static REALproperty NSSoundProperties[] = {
    HANDLE_PROPERTY(kRBFlagsPropertySince2020),
};

static REALmethodDefinition NSSoundMethods[] = {
    SOUND_METHOD(Member<setChannelMapping>, "setChannelMapping(mapping() as integer)"),
    SOUND_METHOD(Member<[](NSSound *sound) { return IntegerList{[sound channelMapping]}; }>,
                 "channelMapping as integer()"),
    SOUND_METHOD(Member<[](NSSound *sound) { [sound writeToPasteboard:[NSPasteboard generalPasteboard]]; }>,
                 "writeToPasteboard"),
    SOUND_METHOD(Member<[](NSSound *sound, NSString *name) -> bool { return [sound setName:name]; }>,
                 "setName(name as string) as boolean"),
    SOUND_METHOD(Constructor<NewSoundWithPasteboard>, "Constructor"),
    SOUND_METHOD(Constructor<NewSoundWithData>, "Constructor(data as memoryblock)"),
    SOUND_METHOD(Constructor<NewSoundWithURL>, "Constructor(url as string, ByReference as boolean)"),
    SOUND_METHOD(Constructor<NewSoundWithFile>, "Constructor(file as folderitem, ByReference as boolean)"),
    SOUND_METHOD(Member<[](NSSound *sound) -> bool { return [sound play]; }>, "play as boolean"),
    SOUND_METHOD(Member<[](NSSound *sound) -> bool { return [sound pause]; }>, "pause as boolean"),
    SOUND_METHOD(Member<[](NSSound *sound) -> bool { return [sound resume]; }>, "resume as boolean"),
    SOUND_METHOD(Member<[](NSSound *sound) -> bool { return [sound stop]; }>, "stop as boolean"),
    SOUND_METHOD(Member<[](NSSound *sound) -> bool { return [sound isPlaying]; }>, "isPlaying as boolean"),
    SOUND_METHOD(Member<[](NSSound *sound) -> double { return [sound duration]; }>, "duration as double"),
    // The platform's float volume is a Double on the host.
    SOUND_ASSIGNABLE(Member<[](NSSound *sound) -> double { return [sound volume]; }>,
                     Member<[](NSSound *sound, double value) { [sound setVolume:float(value)]; }>, "volume as double"),
    SOUND_ASSIGNABLE(Member<[](NSSound *sound) -> double { return [sound currentTime]; }>,
                     Member<[](NSSound *sound, double seconds) { [sound setCurrentTime:seconds]; }>,
                     "currentTime as double"),
    SOUND_ASSIGNABLE(Member<[](NSSound *sound) -> bool { return [sound loops]; }>,
                     Member<[](NSSound *sound, bool value) { [sound setLoops:value]; }>, "loops as boolean"),
    SOUND_ASSIGNABLE(Member<[](NSSound *sound) { return [sound playbackDeviceIdentifier]; }>,
                     Member<[](NSSound *sound, NSString *identifier) {
                       [sound setPlaybackDeviceIdentifier:identifier];
                     }>,
                     "playbackDeviceIdentifier as string"),
    SOUND_METHOD(Member<[](NSSound *sound) { return [sound name]; }>, "name as string"),
    SOUND_METHOD(Member<[](NSSound *sound, REALobject delegateHandler) {
                   AttachSoundDelegate(delegateHandler, sound);
                 }>,
                 "setDelegate(DelegateHandler as NSSoundDelegateZRV)"),
};

// A list of sound types or names as a host String array.
#define SOUND_LIST(name) SOUND_METHOD(Shared<[] { return StringList{[NSSound name]}; }>, #name " as string()")

static REALmethodDefinition NSSoundSharedMethods[] = {
    SOUND_METHOD(Shared<[] { return NSSoundPboardType; }>, "NSSoundPboardType as string"),
    SOUND_LIST(soundUnfilteredTypes),
    SOUND_LIST(soundUnfilteredFileTypes),
    SOUND_LIST(soundUnfilteredPasteboardTypes),
    SOUND_METHOD(Shared<[] { return StringList{AvailableSounds()}; }>, "availableSounds as string()"),
    SOUND_METHOD(Shared<[]() -> bool { return [NSSound canInitWithPasteboard:[NSPasteboard generalPasteboard]]; }>,
                 "canInitWithPasteboard as boolean"),
    // The platform keeps sounds found by name; the wrapper holds its own retain.
    SOUND_METHOD(Shared<[](NSString *name) -> NSSound * { return [NSSound soundNamed:name]; }>,
                 "soundNamed(name as string) as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithPasteboard>, "soundWithPasteboard as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithData>, "soundWithData(data as memoryblock) as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithURL>,
                 "soundWithContentsOfURL(url as string, ByReference as boolean) as NSSoundZRV"),
    SOUND_METHOD(Shared<NewSoundWithFile>,
                 "soundWithContentsOfFile(file as folderitem, ByReference as boolean) as NSSoundZRV"),
};

#undef SOUND_LIST

REALclassDefinition NSSoundZRVClass =
    RB_CLASS_RECORD("NSSoundZRV", STANDARD_WRAPPER_RECORD(NSSound), RB_PROPERTIES(NSSoundProperties),
                    RB_METHODS(NSSoundMethods), .mFlags = kRBFlagsSince2020,
                    RB_SHARED_METHODS(NSSoundSharedMethods));
