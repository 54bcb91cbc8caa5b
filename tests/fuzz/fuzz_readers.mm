// Outside bytes into the members that read them: typed streams
// (NSCoderZRV.decodeTypedStream), property lists (the keyed unarchiver's
// constructor, and a bundle's Info.plist through its information members)
// and strings tables (a bundle's Localizable.strings and InfoPlist.strings
// through localizedStringForKey and localizedInfoDictionary). Built once per
// reader: FUZZ_NAME names the harness, FUZZ_READER the reader.
#include "fuzz.h"

#include "xhost/host.h"

#import <Foundation/Foundation.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#undef Nil

namespace {

using xhost::Host;
using xhost::Obj;

const std::string kReader = FUZZ_READER;

std::string bytes_of(NSData *data) { return std::string(static_cast<const char *>([data bytes]), [data length]); }

Obj block_of(const std::string &bytes) {
  Host &host = Host::get();
  Obj block = host.memoryblock(bytes.size());
  if (!bytes.empty()) {
    auto ptr = reinterpret_cast<void *(*)(REALmemoryBlock)>(host.resolver()("memoryBlockGetPtr"));
    std::memcpy(ptr(reinterpret_cast<REALmemoryBlock>(block.get())), bytes.data(), bytes.size());
  }
  return block;
}

// Each call on its own: a refusal ends that call only.
template <typename Call>
void attempt(Call call) {
  try {
    call();
  } catch (const xhost::HostException &) {
  } catch (const xhost::HostError &e) {
    if (std::getenv("FUZZ_VERBOSE")) std::fprintf(stderr, "host error: %s\n", e.what());
    throw;
  }
}

void write_file(const std::string &path, const std::string &bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A bundle folder of its own for each input, so that no cache of the
// platform answers for the bytes of an earlier one.
std::string bundle_folder() {
  // Kept for the whole run (never destroyed) and removed when it ends.
  static const std::string &root = *[] {
    char name[] = "/tmp/fuzz-readers-XXXXXX";
    const char *made = mkdtemp(name);
    if (made) std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    return new std::string(made ? made : "/tmp");
  }();
  static long count = 0;
  return root + "/b" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".bundle";
}

void read_bundle(const std::string &path, bool strings) {
  Host &host = Host::get();
  Obj bundle;
  attempt([&] { bundle = host.construct("NSBundleZRV", "Constructor(path as string)", path); });
  if (!bundle) return;
  attempt([&] { host.call<Obj>(bundle, "infoDictionary"); });
  attempt([&] { host.call<std::string>(bundle, "bundleIdentifier"); });
  attempt([&] { host.call<Obj>(bundle, "localizedInfoDictionary"); });
  if (strings)
    for (const char *key : {"greeting", "", "CFBundleName", "\xC3\xA9"})
      attempt([&] { host.call<std::string>(bundle, "localizedStringForKey", key, "", ""); });
  attempt([&] { host.call<bool>(host.construct("NSHelpManagerZRV", "Constructor"),
                               "registerBooksInBundle(bundle as NSBundleZRV) as boolean", bundle); });
}

void run(const std::string &input) {
  Host &host = Host::get();
  if (kReader == "typed-stream") {
    attempt([&] { host.call_shared<Obj>("NSCoderZRV", "decodeTypedStream", block_of(input)); });
    return;
  }
  // Removed however the input ends.
  struct Folder {
    std::string path = bundle_folder();
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  const std::string &path = folder.path;
  if (kReader == "property-list") {
    Obj unarchiver = host.new_object("NSKeyedUnarchiverZRV");
    attempt([&] { host.call(unarchiver, "Constructor(data as memoryblock)", block_of(input)); });
    for (const char *key : {"root", "string", ""}) {
      attempt([&] { host.call<Obj>(unarchiver, "decodeCFObjectZRV", key); });
      attempt([&] { host.call<Obj>(unarchiver, "decodeDictionary", key); });
    }
    write_file(path + "/Resources/Info.plist", input);
    read_bundle(path, false);
  } else {
    write_file(path + "/Resources/Info.plist",
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleDevelopmentRegion</key><string>en</string>"
               "<key>CFBundleIdentifier</key><string>com.example.fuzz</string></dict></plist>\n");
    write_file(path + "/Resources/en.lproj/Localizable.strings", input);
    write_file(path + "/Resources/en.lproj/InfoPlist.strings", input);
    read_bundle(path, true);
  }
}

NSDictionary *sample() {
  NSArray *list = [NSArray arrayWithObjects:[NSNumber numberWithInt:1], @"two \u00e9", [NSNumber numberWithDouble:2.5],
                                            [NSData dataWithBytes:"\x01\x02" length:2], [NSDate dateWithTimeIntervalSinceReferenceDate:0], nil];
  return [NSDictionary dictionaryWithObjectsAndKeys:@"com.example.fuzz", @"CFBundleIdentifier", list, @"list",
                                                    [NSDictionary dictionaryWithObject:@"x" forKey:@"inner"], @"dict",
                                                    [NSNumber numberWithBool:YES], @"flag", nil];
}

std::vector<std::string> seeds() {
  std::vector<std::string> out;
  if (kReader == "typed-stream") {
    for (id object : {(id)@"typed text", (id)[NSNumber numberWithInt:12], (id)sample(),
                      (id)[NSArray arrayWithObjects:@"a", [NSNumber numberWithDouble:1.5], nil],
                      (id)[NSData dataWithBytes:"abc" length:3]})
      out.push_back(bytes_of([NSArchiver archivedDataWithRootObject:object]));
    return out;
  }
  if (kReader == "property-list") {
    for (NSPropertyListFormat format : {NSPropertyListXMLFormat_v1_0, NSPropertyListBinaryFormat_v1_0,
                                        NSPropertyListOpenStepFormat, NSPropertyListGNUstepFormat})
      out.push_back(bytes_of([NSPropertyListSerialization dataFromPropertyList:sample() format:format
                                                              errorDescription:NULL]));
    out.push_back(bytes_of([NSKeyedArchiver archivedDataWithRootObject:sample()]));
    out.push_back(std::string("\x01\x05\x02\x00\x00\x00", 6));
    return out;
  }
  out.push_back("/* comment */\n\"greeting\" = \"Hello\";\n\"CFBundleName\" = \"Fuzz\";\n");
  out.push_back("\xEF\xBB\xBF\"greeting\" = \"Gr\xC3\xBC\xC3\x9F" "e\";\n// line\nkey = value;\n");
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("\"greeting\" = \"Hello\";\n")) utf16 += std::string(1, c) + '\0';
  out.push_back(utf16);
  out.push_back(bytes_of([NSPropertyListSerialization dataFromPropertyList:sample()
                                                                    format:NSPropertyListBinaryFormat_v1_0
                                                          errorDescription:NULL]));
  out.push_back("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>greeting</key><string>Hi</string>"
                "</dict></plist>\n");
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  Host &host = Host::start();
  host.load(QUORVELCORE_PATH);
  host.load(TESSIK_PATH);
  fuzz::Harness h;
  h.name = FUZZ_NAME;
  {
    xhost::AutoreleasePool pool;
    h.seeds = seeds();
  }
  h.tokens = {"bplist00", "<dict>", "<array>", "<key>", "</dict>", "<string>", "<data>", "(", "{", "\"", "\\U",
              "\\UD83D\\UDE00", "\\U0001", "&#92;", "&#x5c;", "<![CDATA[", "]]>", "/*", "=", ";",
              std::string(8, '\xff'), std::string(8, '\0'), "\x7f\xff\xff\xff", std::string("\x01\x05\x02", 3),
              "GNUstep archive", "typedstream"};
  h.run = run;
  return fuzz::main(argc, argv, std::move(h));
}
