// Speed of the data-moving members, each against the platform used directly:
//   reading files of 1 MB, 64 MB and 512 MB through NSInputStreamZRV.Read in
//   64 KB MemoryBlocks against NSInputStream reading into one reused buffer,
//   and against the same reads into a new zero-filled 64 KB block each (the
//   floor: a new MemoryBlock is zero-filled, so no Read can cost less);
//   archiving and unarchiving a dictionary's worth of 10,000 string keys and
//   values through the coder members against NSKeyedArchiver/Unarchiver;
//   Values of an index set of 100,000 indexes against
//   getIndexes:maxCount:inIndexRange: into a fresh buffer.
// Members are called through their function pointers from the class records,
// as compiled Xojo code calls them. Runs Tessik and the core part on the host.
#include "xhost/host.h"

#import <Foundation/Foundation.h>
#include <benchmark/benchmark.h>

#include "bench_program.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using xhost::Host;
using xhost::MemberKind;
using xhost::Obj;
using xhost::Str;

constexpr int64_t kChunk = 64 * 1024;
constexpr int kKeys = 10000;
constexpr int64_t kIndexes = 100000;
// The file sizes read, in MB.
constexpr int64_t kFileMegabytes[] = {1, 64, 512};

template <class Fn>
Fn method(const char *cls, const char *decl, MemberKind kind = MemberKind::Method) {
  return memberFunction<Fn>(cls, kind, decl);
}

// ---- files of 1 MB, 64 MB and 512 MB, made once each and removed at the end

std::string &benchFolder() {
  static std::string folder = [] {
    char name[] = "/tmp/tessik-bench-XXXXXX";
    return std::string(mkdtemp(name) ? name : "/tmp");
  }();
  return folder;
}

std::string filePath(int64_t megabytes) { return benchFolder() + "/" + std::to_string(megabytes) + "MB.bin"; }

const std::string &bigFile(int64_t megabytes) {
  static std::map<int64_t, std::string> made;
  auto found = made.find(megabytes);
  if (found != made.end()) return found->second;
  const std::string path = filePath(megabytes);
  std::ofstream out(path, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); i++) block[i] = char(i * 31);
  for (int64_t written = 0; written < megabytes; written++) out.write(block.data(), block.size());
  return made[megabytes] = path;
}

void ReadFileMember(benchmark::State &state) {
  Host &host = Host::get();
  const int64_t megabytes = state.range(0);
  auto open = method<REALobject (*)(REALstring)>("NSInputStreamZRV", "inputStreamWithFileAtPath",
                                                 MemberKind::SharedMethod);
  auto openStream = method<void (*)(REALobject)>("NSStreamZRV", "Open");
  auto read = method<REALmemoryBlock (*)(REALobject, int64_t)>("NSInputStreamZRV", "Read");
  auto closeStream = method<void (*)(REALobject)>("NSStreamZRV", "Close");
  Str path = host.str(bigFile(megabytes));
  for (auto _ : state) {
    // As the direct path: the stream (autoreleased by the platform) goes
    // with its pool, and its file with it.
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    REALobject stream = open(path.get());
    openStream(stream);
    int64_t total = 0;
    for (REALmemoryBlock chunk; (chunk = read(stream, kChunk));) {
      total += kChunk;
      unlockObject((REALobject)chunk);
    }
    benchmark::DoNotOptimize(total);
    closeStream(stream);
    unlockObject(stream);
    [pool release];
  }
  state.SetBytesProcessed(state.iterations() * (megabytes << 20));
}

void ReadFileDirect(benchmark::State &state) {
  const int64_t megabytes = state.range(0);
  NSString *path = [NSString stringWithUTF8String:bigFile(megabytes).c_str()];
  std::vector<uint8_t> buffer(kChunk);
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    NSInputStream *stream = [NSInputStream inputStreamWithFileAtPath:path];
    [stream open];
    int64_t total = 0;
    for (NSInteger n; (n = [stream read:buffer.data() maxLength:buffer.size()]) > 0;) total += n;
    benchmark::DoNotOptimize(total);
    [stream close];
    [pool release];
  }
  state.SetBytesProcessed(state.iterations() * (megabytes << 20));
}

// The floor of the member path: each read into a new zero-filled block, as
// each MemoryBlock the host makes is, freed after it.
void ReadFileZeroFilled(benchmark::State &state) {
  const int64_t megabytes = state.range(0);
  NSString *path = [NSString stringWithUTF8String:bigFile(megabytes).c_str()];
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    NSInputStream *stream = [NSInputStream inputStreamWithFileAtPath:path];
    [stream open];
    int64_t total = 0;
    for (;;) {
      auto *block = static_cast<uint8_t *>(calloc(1, kChunk));
      const NSInteger n = [stream read:block maxLength:kChunk];
      free(block);
      if (n <= 0) break;
      total += n;
    }
    benchmark::DoNotOptimize(total);
    [stream close];
    [pool release];
  }
  state.SetBytesProcessed(state.iterations() * (megabytes << 20));
}

// ---- an archive of 10,000 string keys and values

struct Texts {
  Texts() {
    for (int i = 0; i < kKeys; i++) {
      std::string key = "key " + std::to_string(i), value = "value number " + std::to_string(i * 7);
      hostKeys.push_back(Host::get().str(key));
      hostValues.push_back(Host::get().str(value));
      keys.push_back([[NSString alloc] initWithUTF8String:key.c_str()]);
      values.push_back([[NSString alloc] initWithUTF8String:value.c_str()]);
    }
  }
  ~Texts() {
    for (NSString *s : keys) [s release];
    for (NSString *s : values) [s release];
  }
  std::vector<Str> hostKeys, hostValues;
  std::vector<NSString *> keys, values;
};

void ArchiveMember(benchmark::State &state) {
  Host &host = Host::get();
  Texts texts;
  auto encode = method<void (*)(REALobject, REALstring, REALstring)>("NSCoderZRV", "encodeString");
  auto decode = method<REALstring (*)(REALobject, REALstring)>("NSCoderZRV", "decodeString");
  auto finish = method<void (*)(REALobject)>("NSKeyedArchiverZRV", "finishEncoding");
  auto data = method<REALmemoryBlock (*)(REALobject)>("NSKeyedArchiverZRV", "archiverData");
  auto openArchive = method<void (*)(REALobject, REALmemoryBlock)>("NSKeyedUnarchiverZRV", "Constructor");
  auto openArchiver = method<void (*)(REALobject)>("NSKeyedArchiverZRV", "Constructor");
  for (auto _ : state) {
    Obj archiver = host.new_object("NSKeyedArchiverZRV");
    openArchiver(archiver.get());
    for (int i = 0; i < kKeys; i++) encode(archiver.get(), texts.hostValues[i].get(), texts.hostKeys[i].get());
    finish(archiver.get());
    Obj archive = Obj::adopt((REALobject)data(archiver.get()));
    Obj unarchiver = host.new_object("NSKeyedUnarchiverZRV");
    openArchive(unarchiver.get(), (REALmemoryBlock)archive.get());
    for (int i = 0; i < kKeys; i++) unlockString(decode(unarchiver.get(), texts.hostKeys[i].get()));
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void ArchiveDirect(benchmark::State &state) {
  Texts texts;
  for (auto _ : state) {
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    NSMutableData *data = [NSMutableData data];
    NSKeyedArchiver *archiver = [[NSKeyedArchiver alloc] initForWritingWithMutableData:data];
    for (int i = 0; i < kKeys; i++) [archiver encodeObject:texts.values[i] forKey:texts.keys[i]];
    [archiver finishEncoding];
    NSData *copied = [[data copy] autorelease];
    NSKeyedUnarchiver *unarchiver = [[NSKeyedUnarchiver alloc] initForReadingWithData:copied];
    for (int i = 0; i < kKeys; i++) benchmark::DoNotOptimize([unarchiver decodeObjectForKey:texts.keys[i]]);
    [unarchiver release];
    [archiver release];
    [pool release];
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

// ---- Values of 100,000 indexes

void IndexValuesMember(benchmark::State &state) {
  Host &host = Host::get();
  Obj set = host.construct("NSIndexSetZRV", "Constructor(StartIndex as integer, Length as integer)", int64_t(0),
                           kIndexes);
  auto values = method<REALobject (*)(REALobject)>("NSIndexSetZRV", "Values");
  for (auto _ : state) unlockObject(values(set.get()));
  state.SetItemsProcessed(state.iterations() * kIndexes);
}

void IndexValuesDirect(benchmark::State &state) {
  NSIndexSet *set = [[NSIndexSet alloc] initWithIndexesInRange:NSMakeRange(0, kIndexes)];
  for (auto _ : state) {
    NSUInteger *buffer = static_cast<NSUInteger *>(malloc(kIndexes * sizeof(NSUInteger)));
    NSRange range = NSMakeRange([set firstIndex], [set lastIndex] - [set firstIndex] + 1);
    benchmark::DoNotOptimize([set getIndexes:buffer maxCount:kIndexes inIndexRange:&range]);
    benchmark::ClobberMemory();
    free(buffer);
  }
  [set release];
  state.SetItemsProcessed(state.iterations() * kIndexes);
}

}  // namespace

int main(int argc, char **argv) {
  BenchProgram program{QUORVELCORE_PATH, TESSIK_PATH};

  // Member and direct side by side at each size, so that both see the same
  // page cache and load.
  for (int64_t megabytes : kFileMegabytes) {
    benchmark::RegisterBenchmark("ReadFile/member", ReadFileMember)->Arg(megabytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadFile/direct", ReadFileDirect)->Arg(megabytes)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadFile/zero-filled", ReadFileZeroFilled)
        ->Arg(megabytes)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Archive10000/member", ArchiveMember)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Archive10000/direct", ArchiveDirect)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IndexValues100000/member", IndexValuesMember)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("IndexValues100000/direct", IndexValuesDirect)->Unit(benchmark::kMicrosecond);

  program.run(argc, argv);
  RatioReporter &reporter = program.reporter;

  std::printf("\nRatios (time of the member path / time of the platform used directly):\n");
  for (int64_t megabytes : kFileMegabytes) {
    const std::string size = std::to_string(megabytes);
    const std::string label = size + " MB file: Read in 64 KB MemoryBlocks / one reused buffer (<= 1.2)";
    printRatio(reporter, label.c_str(), "ReadFile/member/" + size, "ReadFile/direct/" + size);
  }
  // What no Read can beat, and the member's own cost above it.
  for (int64_t megabytes : kFileMegabytes) {
    const std::string size = std::to_string(megabytes);
    const std::string floor = size + " MB file: the floor, new zero-filled 64 KB blocks / one reused buffer";
    printRatio(reporter, floor.c_str(), "ReadFile/zero-filled/" + size, "ReadFile/direct/" + size);
    const std::string above = size + " MB file: Read in 64 KB MemoryBlocks / the floor";
    printRatio(reporter, above.c_str(), "ReadFile/member/" + size, "ReadFile/zero-filled/" + size);
  }
  printRatio(reporter, "10,000 string keys: archive+unarchive members / direct (<= 1.3)", "Archive10000/member",
             "Archive10000/direct");
  printRatio(reporter, "100,000 indexes: Values / getIndexes into a fresh buffer (<= 2)", "IndexValues100000/member",
             "IndexValues100000/direct");
  for (int64_t megabytes : kFileMegabytes) unlink(filePath(megabytes).c_str());
  rmdir(benchFolder().c_str());
  return 0;
}
