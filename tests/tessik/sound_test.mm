// NSSoundZRV and NSSoundDelegateZRV through the host. ALSA plays into a null
// device configured in the test's own home, so playback runs to its end
// without a sound card; the sounds are a small WAV file the test writes.
#include "plugin_test.h"
#include "temp_folder.h"

#import <AppKit/AppKit.h>

#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using xhost::Obj;
using xhost::Str;

namespace {

constexpr int kSampleRate = 8000;
constexpr int kSamples = 800;  // 0.1 seconds

// A mono 16-bit PCM WAV file of silence, 0.1 seconds unless given.
std::string WavBytes(uint32_t samples = kSamples) {
  auto word = [](uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s.push_back(char((v >> (8 * i)) & 0xff));
    return s;
  };
  const uint32_t dataSize = samples * 2;
  return "RIFF" + word(36 + dataSize, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) + word(1, 2) +
         word(kSampleRate, 4) + word(kSampleRate * 2, 4) + word(2, 2) + word(16, 2) + "data" +
         word(dataSize, 4) + std::string(dataSize, '\0');
}

struct Finished {
  REALobject delegate, sound;
  bool didFinishPlaying;
};
std::vector<Finished> gFinished;
xhost::Obj *gDropInHandler = nullptr;

void SoundFinished(REALobject delegate, REALobject sound, bool didFinishPlaying) {
  gFinished.push_back({delegate, sound, didFinishPlaying});
  if (gDropInHandler) {
    Obj *drop = gDropInHandler;
    gDropInHandler = nullptr;
    *drop = Obj();
  }
}

std::vector<std::string> gObservedKeyPaths;

bool ObservedValue(REALobject, REALstring keyPath, REALvariant, REALobject, REALobject, int64_t) {
  gObservedKeyPaths.push_back(xhost::Host::get().utf8(keyPath));
  return false;
}

constexpr const char *kFileConstructor = "Constructor(file as folderitem, ByReference as boolean)";
constexpr const char *kSetDelegate = "setDelegate(DelegateHandler as NSSoundDelegateZRV)";

class SoundTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    const char *home = getenv("HOME");
    ASSERT_TRUE(home && *home);
    xhost_test::WriteFile(std::string(home) + "/.asoundrc", "pcm.!default { type null }\n");
    PluginTest::SetUp();
    ASSERT_FALSE(folder_.path().empty());
    wav_ = folder_.path() + "/beep.wav";
    xhost_test::WriteFile(wav_, WavBytes());
    xhost_test::WriteFile(folder_.path() + "/notes.txt", "not a sound\n");
    gFinished.clear();
    gDropInHandler = nullptr;
    host().define_subclass("TestDelegate", "NSSoundDelegateZRV",
                           {{"SoundFinished", reinterpret_cast<void *>(&SoundFinished)}});
    host().define_subclass("DeafDelegate", "NSSoundDelegateZRV");
    host().define_subclass("SoundObserver", "NSKeyValueObserverZRV",
                           {{"observedValueForKeyPathChanged", reinterpret_cast<void *>(&ObservedValue)}});
    gObservedKeyPaths.clear();
  }

  Obj SoundFromFile(const std::string &path) {
    Obj file = host().folderitem(path);
    return host().construct("NSSoundZRV", kFileConstructor, file, false);
  }

  // Runs the run loop until a SoundFinished arrived, or for `seconds` at most.
  void WaitForFinish(double seconds = 3.0) {
    for (double waited = 0; waited < seconds && gFinished.empty(); waited += 0.02) host().run_loop(0.02);
  }

  bool Bool(const Obj &sound, const char *declaration) { return host().call<bool>(sound, declaration); }

  xhost_test::TempFolder folder_{"tessik-sound"};
  std::string wav_;
};

TEST_F(SoundTest, SoundsFromFileMemoryBlockAndURL) {
  auto &h = host();
  const std::string bytes = WavBytes();
  auto block = [&] {
    Obj mb = h.memoryblock(bytes.size());
    auto ptr = entry<void *(*)(REALobject)>("memoryBlockGetPtr")(mb.get());
    std::copy(bytes.begin(), bytes.end(), static_cast<char *>(ptr));
    return mb;
  };
  const std::string url = [[[NSURL fileURLWithPath:[NSString stringWithUTF8String:wav_.c_str()]] absoluteString] UTF8String];
  struct Case {
    const char *what;
    std::function<Obj()> make;
  };
  const std::vector<Case> cases = {
      {"file", [&] { return SoundFromFile(wav_); }},
      {"memoryblock", [&] { return h.construct("NSSoundZRV", "Constructor(data as memoryblock)", block()); }},
      {"url", [&] { return h.construct("NSSoundZRV", "Constructor(url as string, ByReference as boolean)", url, false); }},
      {"path as url", [&] { return h.construct("NSSoundZRV", "Constructor(url as string, ByReference as boolean)", wav_, true); }},
      {"shared, file",
       [&] {
         return h.call_shared<Obj>("NSSoundZRV",
                                   "soundWithContentsOfFile(file as folderitem, ByReference as boolean) as NSSoundZRV",
                                   h.folderitem(wav_), false);
       }},
      {"shared, memoryblock",
       [&] { return h.call_shared<Obj>("NSSoundZRV", "soundWithData(data as memoryblock) as NSSoundZRV", block()); }},
      {"shared, url",
       [&] {
         return h.call_shared<Obj>("NSSoundZRV",
                                   "soundWithContentsOfURL(url as string, ByReference as boolean) as NSSoundZRV", url, false);
       }},
  };
  for (const Case &c : cases) {
    Obj sound = c.make();
    ASSERT_TRUE(sound) << c.what;
    EXPECT_NE(h.get<int64_t>(sound, "Handle"), 0) << c.what;
    EXPECT_NEAR(h.call<double>(sound, "duration as double"), 0.1, 0.01) << c.what;
  }
}

TEST_F(SoundTest, SettingsReadBack) {
  Obj sound = SoundFromFile(wav_);
  auto &h = host();
  EXPECT_EQ(h.utf8(h.call<Str>(sound, "name as string")), "");
  EXPECT_TRUE(h.call<bool>(sound, "setName(name as string) as boolean", "tessik-beep"));
  EXPECT_EQ(h.utf8(h.call<Str>(sound, "name as string")), "tessik-beep");
  EXPECT_EQ(h.call<double>(sound, "volume as double"), 1.0);
  h.assign(sound, "volume as double", 0.1);
  EXPECT_EQ(h.call<double>(sound, "volume as double"), double(0.1f));
  EXPECT_FALSE(h.call<bool>(sound, "loops as boolean"));
  h.assign(sound, "loops as boolean", true);
  EXPECT_TRUE(h.call<bool>(sound, "loops as boolean"));
  h.assign(sound, "loops as boolean", false);
  EXPECT_EQ(h.call<double>(sound, "currentTime as double"), 0.0);
  h.assign(sound, "currentTime as double", 0.05);
  EXPECT_NEAR(h.call<double>(sound, "currentTime as double"), 0.05, 0.001);
  EXPECT_EQ(h.utf8(h.call<Str>(sound, "playbackDeviceIdentifier as string")), "");
  h.assign(sound, "playbackDeviceIdentifier as string", "null");
  EXPECT_EQ(h.utf8(h.call<Str>(sound, "playbackDeviceIdentifier as string")), "null");
  h.assign(sound, "playbackDeviceIdentifier as string", "");
  EXPECT_EQ(h.utf8(h.call<Str>(sound, "playbackDeviceIdentifier as string")), "");
}

TEST_F(SoundTest, KeptSettingsAreObservable) {
  // Asked for new values only, so the first message to the sound is the change itself.
  Obj sound = SoundFromFile(wav_);
  Obj observer = host().construct("SoundObserver", "Constructor(TargetHandle as integer)",
                                  host().get<int64_t>(sound, "Handle"));
  for (const char *keyPath : {"volume", "playbackDeviceIdentifier", "loops"})
    host().call(observer, "addObserver(keyPath as string, options as integer = 5, context as variant = nil)", keyPath,
                int64_t(1), REALobject(nullptr));
  host().assign(sound, "volume as double", 0.25);
  host().assign(sound, "playbackDeviceIdentifier as string", "null");
  host().assign(sound, "loops as boolean", true);
  EXPECT_EQ(gObservedKeyPaths, (std::vector<std::string>{"volume", "playbackDeviceIdentifier", "loops"}));
}

TEST_F(SoundTest, PlaybackControlAnswers) {
  Obj sound = SoundFromFile(wav_);
  host().assign(sound, "loops as boolean", true);  // keeps playing while the answers are read
  EXPECT_FALSE(Bool(sound, "isPlaying as boolean"));
  EXPECT_FALSE(Bool(sound, "resume as boolean"));
  EXPECT_TRUE(Bool(sound, "play as boolean"));
  EXPECT_TRUE(Bool(sound, "isPlaying as boolean"));
  EXPECT_FALSE(Bool(sound, "play as boolean"));  // already playing
  EXPECT_TRUE(Bool(sound, "pause as boolean"));
  EXPECT_TRUE(Bool(sound, "resume as boolean"));
  EXPECT_TRUE(Bool(sound, "stop as boolean"));
  // Up to 5 s for the playback thread to stop on a loaded machine.
  for (int i = 0; i < 250 && Bool(sound, "isPlaying as boolean"); i++) host().run_loop(0.02);
  EXPECT_FALSE(Bool(sound, "isPlaying as boolean"));
}


TEST_F(SoundTest, SoundFinishedArrivesOnceWithTheSound) {
  Obj sound = SoundFromFile(wav_);
  Obj delegate = host().new_object("TestDelegate");
  host().call(sound, kSetDelegate, delegate);
  ASSERT_TRUE(Bool(sound, "play as boolean"));
  WaitForFinish();
  host().run_loop(0.2);  // nothing more arrives
  ASSERT_EQ(gFinished.size(), 1u);
  EXPECT_EQ(gFinished[0].delegate, delegate.get());
  EXPECT_EQ(gFinished[0].sound, sound.get());
  EXPECT_TRUE(gFinished[0].didFinishPlaying);
  EXPECT_FALSE(Bool(sound, "isPlaying as boolean"));
}

TEST_F(SoundTest, OnlyTheBoundHandlerHearsTheEvent) {
  // As with AddHandler: the handler is bound for one delegate object only.
  Obj bound = host().new_object("TestDelegate");
  Obj unbound = host().new_object("TestDelegate");
  REALobject wanted = bound.get();
  host().set_event_filter([wanted](REALobject o, const std::string &) { return o == wanted; });
  Obj first = SoundFromFile(wav_);
  Obj second = SoundFromFile(wav_);
  host().call(first, kSetDelegate, unbound);
  host().call(second, kSetDelegate, bound);
  ASSERT_TRUE(Bool(first, "play as boolean"));
  ASSERT_TRUE(Bool(second, "play as boolean"));
  WaitForFinish();
  host().run_loop(0.3);
  ASSERT_EQ(gFinished.size(), 1u);
  EXPECT_EQ(gFinished[0].delegate, bound.get());
  EXPECT_EQ(gFinished[0].sound, second.get());
}

TEST_F(SoundTest, StoppedSoundReportsNotFinished) {
  Obj sound = SoundFromFile(wav_);
  Obj delegate = host().new_object("TestDelegate");
  host().call(sound, kSetDelegate, delegate);
  host().assign(sound, "loops as boolean", true);  // plays until stopped
  ASSERT_TRUE(Bool(sound, "play as boolean"));
  EXPECT_TRUE(Bool(sound, "stop as boolean"));
  WaitForFinish();
  ASSERT_EQ(gFinished.size(), 1u);
  EXPECT_FALSE(gFinished[0].didFinishPlaying);
}

TEST_F(SoundTest, DelegateDestroyedWhileItsSoundPlaysHearsNothing) {
  Obj sound = SoundFromFile(wav_);
  {
    Obj delegate = host().new_object("TestDelegate");
    host().call(sound, kSetDelegate, delegate);
    ASSERT_TRUE(Bool(sound, "play as boolean"));
  }
  host().run_loop(0.5);
  EXPECT_TRUE(gFinished.empty());
  EXPECT_FALSE(Bool(sound, "isPlaying as boolean"));
  // The sound plays again without a delegate.
  ASSERT_TRUE(Bool(sound, "play as boolean"));
  host().run_loop(0.5);
  EXPECT_TRUE(gFinished.empty());
}

// When a delegate object goes, its delegate is taken back from every sound
// that still has it (one given it twice, one given another delegate since),
// and only from those.
TEST_F(SoundTest, GoneDelegateIsTakenBackFromTheSoundsThatStillHaveIt) {
  Obj twice = SoundFromFile(wav_), once = SoundFromFile(wav_), handedOn = SoundFromFile(wav_);
  auto platformDelegate = [&](const Obj &sound) {
    return [(NSSound *)(intptr_t)host().get<int64_t>(sound, "Handle") delegate];
  };
  Obj other = host().new_object("TestDelegate");
  const id otherDelegate = *static_cast<id *>(host().instance_data(other.get(), "NSSoundDelegateZRV"));
  {
    Obj delegate = host().new_object("TestDelegate");
    for (const Obj *sound : {&twice, &twice, &once, &handedOn}) host().call(*sound, kSetDelegate, delegate);
    host().call(handedOn, kSetDelegate, other);
    const id given = *static_cast<id *>(host().instance_data(delegate.get(), "NSSoundDelegateZRV"));
    ASSERT_NE(given, nil);
    EXPECT_EQ(platformDelegate(twice), given);
    EXPECT_EQ(platformDelegate(once), given);
  }
  EXPECT_EQ(platformDelegate(twice), nil);
  EXPECT_EQ(platformDelegate(once), nil);
  EXPECT_EQ(platformDelegate(handedOn), otherDelegate);
}

TEST_F(SoundTest, HandlerDroppingTheLastReferenceToItsDelegate) {
  Obj sound = SoundFromFile(wav_);
  Obj delegate = host().new_object("TestDelegate");
  host().call(sound, kSetDelegate, delegate);
  gDropInHandler = &delegate;
  ASSERT_TRUE(Bool(sound, "play as boolean"));
  WaitForFinish();
  ASSERT_EQ(gFinished.size(), 1u);
  EXPECT_FALSE(delegate);
  EXPECT_EQ(host().live_objects().count("TestDelegate"), 0u);
  ASSERT_TRUE(Bool(sound, "play as boolean"));
  host().run_loop(0.5);
  EXPECT_EQ(gFinished.size(), 1u);
}

TEST_F(SoundTest, SoundWithoutAWrapperStillReachesTheHandler) {
  Obj delegate = host().new_object("TestDelegate");
  {
    Obj sound = SoundFromFile(wav_);
    host().call(sound, kSetDelegate, delegate);
    ASSERT_TRUE(Bool(sound, "play as boolean"));
  }
  EXPECT_EQ(host().live_objects().count("NSSoundZRV"), 0u);
  WaitForFinish();
  ASSERT_EQ(gFinished.size(), 1u);
  EXPECT_NE(gFinished[0].sound, nullptr);
  EXPECT_EQ(host().live_objects().count("NSSoundZRV"), 0u);  // made for the event, given back
}

TEST_F(SoundTest, DelegateWithoutTheEventMakesNoHostObject) {
  Obj delegate = host().new_object("DeafDelegate");
  Obj sound = SoundFromFile(wav_);
  host().call(sound, kSetDelegate, delegate);
  sound = Obj();
  ASSERT_TRUE(true);
  Obj again = SoundFromFile(wav_);
  host().call(again, kSetDelegate, delegate);
  ASSERT_TRUE(Bool(again, "play as boolean"));
  again = Obj();
  host().run_loop(0.5);
  EXPECT_EQ(host().live_objects().count("NSSoundZRV"), 0u);
}

struct CallFromThread {
  id delegate;
  NSSound *sound;
};

void *FinishFromAnotherThread(void *opaque) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  auto *call = static_cast<CallFromThread *>(opaque);
  [call->delegate sound:call->sound didFinishPlaying:YES];
  [pool release];
  return nullptr;
}

TEST_F(SoundTest, CallbackOnAnotherThreadArrivesOnTheHostsThread) {
  Obj sound = SoundFromFile(wav_);
  Obj delegate = host().new_object("TestDelegate");
  CallFromThread call{*static_cast<id *>(host().instance_data(delegate.get(), "NSSoundDelegateZRV")),
                      (NSSound *)(intptr_t)host().get<int64_t>(sound, "Handle")};
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, nullptr, FinishFromAnotherThread, &call), 0);
  pthread_join(thread, nullptr);
  EXPECT_TRUE(gFinished.empty());
  WaitForFinish();
  ASSERT_EQ(gFinished.size(), 1u);
  EXPECT_EQ(gFinished[0].sound, sound.get());
}

TEST_F(SoundTest, ChannelMappingFromIntegerArrays) {
  Obj sound = SoundFromFile(wav_);
  auto &h = host();
  Obj none = h.call<Obj>(sound, "channelMapping as integer()");
  EXPECT_EQ(h.ubound(none), -1);
  h.call(sound, "setChannelMapping(mapping() as integer)", h.integer_array({1, 0, 0x100000002LL, -1}));
  Obj mapping = h.call<Obj>(sound, "channelMapping as integer()");
  EXPECT_EQ(h.integers_of(mapping), (std::vector<int64_t>{1, 0, 2, -1}));
  EXPECT_HOST_EXCEPTION(h.call(sound, "setChannelMapping(mapping() as integer)", REALobject(nullptr)),
                        "NilObjectException", "array is nil");
  EXPECT_EQ(h.integers_of(h.call<Obj>(sound, "channelMapping as integer()")), (std::vector<int64_t>{1, 0, 2, -1}));
}

TEST_F(SoundTest, SoundTypeLists) {
  auto &h = host();
  auto list = [&](const char *member) {
    return h.strings_of(h.call_shared<Obj>("NSSoundZRV", std::string(member) + " as string()"));
  };
  auto has = [](const std::vector<std::string> &v, const std::string &x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  EXPECT_TRUE(has(list("soundUnfilteredFileTypes"), "wav"));
  EXPECT_TRUE(has(list("soundUnfilteredTypes"), "com.microsoft.waveform-audio"));
  EXPECT_FALSE(list("soundUnfilteredPasteboardTypes").empty());
  EXPECT_EQ(h.utf8(h.call_shared<Str>("NSSoundZRV", "NSSoundPboardType as string")), "NSSoundPboardType");
}

TEST_F(SoundTest, AvailableSoundsOverTheSoundFolders) {
  NSArray *libraries = NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, YES);
  ASSERT_GT([libraries count], 0u);
  const std::string folder = std::string([[libraries objectAtIndex:0] UTF8String]) + "/Sounds";
  for (const char *name : {"zeta.wav", "Alpha.wav", "alpha.aiff", "Shout.WAV", "readme.txt"})
    xhost_test::WriteFile(folder + "/" + name, WavBytes());
  xhost_test::WriteFile(folder + "/Folder.wav/inside.txt", "");
  // The system's own sounds come first in each name's place; only the names
  // from the test's folder are looked at here.
  NSMutableArray *systemNames = [NSMutableArray array];
  for (NSSearchPathDomainMask domain : {NSSystemDomainMask, NSLocalDomainMask}) {
    NSArray *roots = NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, domain, YES);
    if (![roots count]) continue;
    NSArray *entries = [[NSFileManager defaultManager]
        directoryContentsAtPath:[[roots objectAtIndex:0] stringByAppendingPathComponent:@"Sounds"]];
    for (NSUInteger i = 0; i < [entries count]; i++)
      [systemNames addObject:[[entries objectAtIndex:i] stringByDeletingPathExtension]];
  }
  auto &h = host();
  std::vector<std::string> names = h.strings_of(h.call_shared<Obj>("NSSoundZRV", "availableSounds as string()"));
  std::vector<std::string> mine;
  for (const std::string &n : names)
    if (![systemNames containsObject:[NSString stringWithUTF8String:n.c_str()]]) mine.push_back(n);
  EXPECT_EQ(mine, (std::vector<std::string>{"Alpha", "Folder", "alpha", "zeta"}));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Computed once: a sound added later is not listed.
  xhost_test::WriteFile(folder + "/later.wav", WavBytes());
  EXPECT_EQ(h.strings_of(h.call_shared<Obj>("NSSoundZRV", "availableSounds as string()")), names);
}

TEST_F(SoundTest, NoSoundAndMissingFileGiveAnEmptySound) {
  for (const std::string &path : {folder_.path() + "/notes.txt", folder_.path() + "/missing.wav"}) {
    Obj sound = SoundFromFile(path);
    EXPECT_EQ(host().get<int64_t>(sound, "Handle"), 0) << path;
    EXPECT_EQ(host().call<double>(sound, "duration as double"), 0.0) << path;
    EXPECT_EQ(host().call<double>(sound, "volume as double"), 0.0) << path;
    EXPECT_FALSE(Bool(sound, "play as boolean")) << path;
    EXPECT_EQ(host().ubound(host().call<Obj>(sound, "channelMapping as integer()")), -1) << path;
  }
  Obj file = host().folderitem(folder_.path() + "/missing.wav");
  EXPECT_FALSE(host().call_shared<Obj>("NSSoundZRV",
                                       "soundWithContentsOfFile(file as folderitem, ByReference as boolean) as NSSoundZRV",
                                       file, false));
}

TEST_F(SoundTest, NeverConstructedSoundAnswersNeutralValues) {
  Obj sound = host().new_object("NSSoundZRV");
  auto &h = host();
  EXPECT_EQ(h.call<double>(sound, "volume as double"), 0.0);
  EXPECT_EQ(h.call<double>(sound, "currentTime as double"), 0.0);
  EXPECT_EQ(h.call<double>(sound, "duration as double"), 0.0);
  EXPECT_FALSE(Bool(sound, "isPlaying as boolean"));
  h.assign(sound, "volume as double", 0.5);
  h.call(sound, "setChannelMapping(mapping() as integer)", h.integer_array({1}));
  h.call(sound, kSetDelegate, REALobject(nullptr));
}

TEST_F(SoundTest, ConstructorCalledTwice) {
  Obj sound = SoundFromFile(wav_);
  const int64_t handle = host().get<int64_t>(sound, "Handle");
  EXPECT_HOST_EXCEPTION(host().call(sound, kFileConstructor, host().folderitem(wav_), false),
                        "UnsupportedOperationException", "Constructor called too often. Object is already initialized.");
  EXPECT_EQ(host().get<int64_t>(sound, "Handle"), handle);
}

TEST_F(SoundTest, SoundNamedGivesOneWrapperAndKeepsNoExtraRetain) {
  NSSound *platform = [NSClassFromString(@"NSSound") soundNamed:@"Tink"];
  if (!platform) GTEST_SKIP() << "no system sound named Tink here";
  const NSUInteger retains = [platform retainCount];
  {
    Obj first = host().call_shared<Obj>("NSSoundZRV", "soundNamed(name as string) as NSSoundZRV", "Tink");
    Obj second = host().call_shared<Obj>("NSSoundZRV", "soundNamed(name as string) as NSSoundZRV", "Tink");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(host().get<int64_t>(first, "Handle"), int64_t(reinterpret_cast<intptr_t>(platform)));
  }
  EXPECT_EQ([platform retainCount], retains);
  EXPECT_FALSE(host().call_shared<Obj>("NSSoundZRV", "soundNamed(name as string) as NSSoundZRV", ""));
}

// The sound classes' flags as hosts before and after 2020.02 get them.
class SoundFlagsTest : public SoundTest {};

class SoundFlagsOldHostTest : public SoundTest {
 protected:
  xhost::Settings settings() override { return xhost_test::at_version(2020.01); }
};

void ExpectFlags(const xhost::Host &h, uint32_t classFlags, uint32_t methodFlags, uint32_t propertyFlags) {
  for (const char *cls : {"NSSoundZRV", "NSSoundDelegateZRV"})
    EXPECT_EQ(h.cls(cls).record->mFlags, classFlags) << cls;
  EXPECT_EQ(h.member("NSSoundZRV", xhost::MemberKind::Method, "play").flags, methodFlags);
  EXPECT_EQ(h.member("NSSoundZRV", xhost::MemberKind::SharedMethod, "availableSounds").flags, methodFlags);
  EXPECT_EQ(h.member("NSSoundZRV", xhost::MemberKind::Property, "Handle").flags, propertyFlags);
  EXPECT_EQ(h.member("NSHelpManagerZRV", xhost::MemberKind::Method, "findString").flags, 0x200u);
  EXPECT_EQ(h.member("NSHelpManagerZRV", xhost::MemberKind::Property, "Handle").flags, 0x202u);
}

TEST_F(SoundFlagsTest, NewHostKeepsTheSoundFlags) { ExpectFlags(host(), 0x308, 0x308, 0x30a); }
TEST_F(SoundFlagsOldHostTest, OldHostGetsPlainFlags) { ExpectFlags(host(), 0x4, 0x4, 0x6); }

}  // namespace
