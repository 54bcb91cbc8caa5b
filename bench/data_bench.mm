// Speed of the data-moving members, each against the platform used directly:
//   reading a 64 MB file through NSInputStreamZRV.Read in 64 KB MemoryBlocks
//   against NSInputStream reading into one reused buffer;
//   archiving and unarchiving a dictionary's worth of 10,000 string keys and
//   values through the coder members against NSKeyedArchiver/Unarchiver;
//   Values of an index set of 1,000,000 indexes against
//   getIndexes:maxCount:inIndexRange: into a plain buffer.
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

constexpr size_t kFileSize = size_t(64) << 20;
constexpr int64_t kChunk = 64 * 1024;
constexpr int kKeys = 10000;
constexpr int64_t kIndexes = 1000000;

template <class Fn>
Fn method(const char *cls, const char *decl, MemberKind kind = MemberKind::Method) {
  return memberFunction<Fn>(cls, kind, decl);
}

// ---- a 64 MB file

const std::string &bigFile() {
  static std::string path = [] {
    char folder[] = "/tmp/tessik-bench-XXXXXX";
    std::string made = mkdtemp(folder) ? std::string(folder) + "/big.bin" : "/tmp/tessik-bench-big.bin";
    std::ofstream out(made, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); i++) block[i] = char(i * 31);
    for (size_t written = 0; written < kFileSize; written += block.size()) out.write(block.data(), block.size());
    return made;
  }();
  return path;
}

void ReadFileMember(benchmark::State &state) {
  Host &host = Host::get();
  auto open = method<REALobject (*)(REALstring)>("NSInputStreamZRV", "inputStreamWithFileAtPath",
                                                 MemberKind::SharedMethod);
  auto openStream = method<void (*)(REALobject)>("NSStreamZRV", "Open");
  auto read = method<REALmemoryBlock (*)(REALobject, int64_t)>("NSInputStreamZRV", "Read");
  Str path = host.str(bigFile());
  for (auto _ : state) {
    REALobject stream = open(path.get());
    openStream(stream);
    int64_t total = 0;
    for (REALmemoryBlock chunk; (chunk = read(stream, kChunk));) {
      total += kChunk;
      unlockObject((REALobject)chunk);
    }
    benchmark::DoNotOptimize(total);
    unlockObject(stream);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kFileSize));
}

void ReadFileDirect(benchmark::State &state) {
  NSString *path = [NSString stringWithUTF8String:bigFile().c_str()];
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
  state.SetBytesProcessed(state.iterations() * int64_t(kFileSize));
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

// ---- Values of 1,000,000 indexes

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
  std::vector<NSUInteger> buffer(kIndexes);
  for (auto _ : state) {
    NSRange range = NSMakeRange([set firstIndex], [set lastIndex] - [set firstIndex] + 1);
    benchmark::DoNotOptimize([set getIndexes:buffer.data() maxCount:buffer.size() inIndexRange:&range]);
  }
  [set release];
  state.SetItemsProcessed(state.iterations() * kIndexes);
}

}  // namespace

int main(int argc, char **argv) {
  BenchProgram program{QUORVELCORE_PATH, TESSIK_PATH};

  benchmark::RegisterBenchmark("ReadFile64MB/member", ReadFileMember)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadFile64MB/direct", ReadFileDirect)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Archive10000/member", ArchiveMember)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Archive10000/direct", ArchiveDirect)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IndexValues1M/member", IndexValuesMember)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IndexValues1M/direct", IndexValuesDirect)->Unit(benchmark::kMillisecond);

  program.run(argc, argv);
  RatioReporter &reporter = program.reporter;

  std::printf("\nRatios (time of the member path / time of the platform used directly):\n");
  printRatio(reporter, "64 MB file: Read in 64 KB MemoryBlocks / one reused buffer (<= 1.2)",
             "ReadFile64MB/member", "ReadFile64MB/direct");
  printRatio(reporter, "10,000 string keys: archive+unarchive members / direct (<= 1.3)", "Archive10000/member",
             "Archive10000/direct");
  printRatio(reporter, "1,000,000 indexes: Values / getIndexes into a buffer (<= 2)", "IndexValues1M/member",
             "IndexValues1M/direct");
  unlink(bigFile().c_str());
  rmdir(bigFile().substr(0, bigFile().rfind('/')).c_str());
  return 0;
}
