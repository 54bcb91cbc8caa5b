// NSStreamZRV, NSInputStreamZRV and NSOutputStreamZRV through the host: in
// memory, to and from files in a temporary folder (also appending), at file
// URLs; status and errors through open, read, write, end and close; position
// read and set; Read with lengths below 1; look-ahead; a 1 MB file in chunks.
#include "debug_log.h"
#include "plugin_test.h"
#include "temp_folder.h"

#include <stdint.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using xhost::Obj;

namespace {

enum Status : int64_t { kNotOpen = 0, kOpen = 2, kAtEnd = 5, kClosed = 6, kError = 7 };

class StreamTest : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_QUORVELCORE_PLUGIN, XHOST_TESSIK_PLUGIN}; }

  void SetUp() override {
    PluginTest::SetUp();
    ASSERT_FALSE(root_.empty());
  }

  Obj block(const std::string &bytes) {
    Obj mb = host().memoryblock(bytes.size());
    if (!bytes.empty())
      memcpy(entry<void *(*)(REALmemoryBlock)>("memoryBlockGetPtr")((REALmemoryBlock)mb.get()), bytes.data(),
             bytes.size());
    return mb;
  }
  std::string bytesOf(const Obj &mb) { return mb ? host().memoryblock_bytes(mb) : std::string("<nil>"); }
  std::string read(const Obj &stream, int64_t length) {
    return bytesOf(host().call<Obj>(stream, "Read", length));
  }
  int64_t write(const Obj &stream, const std::string &bytes) {
    return host().call<int64_t>(stream, "write", block(bytes));
  }
  int64_t status(const Obj &stream) { return host().get<int64_t>(stream, "Status"); }
  std::string fileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  xhost_test::TempFolder folder_{"tessik-stream"};
  const std::string root_ = folder_.path();
};

TEST_F(StreamTest, MemoryStreamIsWrittenCollectedAndReadBack) {
  auto &h = host();
  for (Obj out : {h.construct("NSOutputStreamZRV", "Constructor"),
                  h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToMemory")}) {
    ASSERT_TRUE(out);
    EXPECT_EQ(h.class_of(out.get()), "NSOutputStreamZRV");
    EXPECT_EQ(status(out), kNotOpen);
    EXPECT_FALSE(h.call<Obj>(out, "OutputData"));
    h.call(out, "Open");
    EXPECT_EQ(status(out), kOpen);
    EXPECT_TRUE(h.get<bool>(out, "hasSpaceAvailable"));
    EXPECT_EQ(write(out, "hello "), 6);
    Obj first = h.call<Obj>(out, "OutputData");
    EXPECT_EQ(write(out, std::string("w\0rld", 5)), 5);
    Obj second = h.call<Obj>(out, "OutputData");
    EXPECT_EQ(bytesOf(first), "hello ");
    EXPECT_EQ(bytesOf(second), std::string("hello w\0rld", 11));
    EXPECT_NE(first.get(), second.get());

    Obj in = h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithData", second);
    ASSERT_TRUE(in);
    h.call(in, "Open");
    EXPECT_EQ(read(in, 5), "hello");
    EXPECT_EQ(read(in, 100), std::string(" w\0rld", 6));
    EXPECT_EQ(read(in, 100), "<nil>");
    EXPECT_EQ(status(in), kAtEnd);
    h.call(in, "Close");
    EXPECT_EQ(status(in), kClosed);
  }
}

TEST_F(StreamTest, WritesOfNoBytesAnswerZero) {
  Obj out = host().construct("NSOutputStreamZRV", "Constructor");
  host().call(out, "Open");
  EXPECT_EQ(write(out, ""), 0);
  EXPECT_EQ(host().call<int64_t>(out, "write", Obj()), 0);
  EXPECT_EQ(status(out), kOpen);
  Obj file = host().construct("NSOutputStreamZRV", "Constructor(filePath as string, append as boolean)",
                              root_ + "/empty.bin", false);
  host().call(file, "Open");
  EXPECT_EQ(write(file, ""), 0);
}

TEST_F(StreamTest, FilesAreWrittenAppendedAndRead) {
  auto &h = host();
  const std::string path = root_ + "/data.bin";
  Obj out = h.construct("NSOutputStreamZRV", "Constructor(filePath as string, append as boolean)", path, false);
  h.call(out, "Open");
  EXPECT_EQ(write(out, "0123456789"), 10);
  EXPECT_EQ(h.get<int64_t>(out, "position"), 10);
  h.call(out, "Close");
  Obj append = h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToFileAtPath", path, true);
  h.call(append, "Open");
  EXPECT_EQ(write(append, "AB"), 2);
  h.call(append, "Close");
  EXPECT_EQ(fileText(path), "0123456789AB");
  Obj replace = h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToFileAtPath", path, false);
  h.call(replace, "Open");
  write(replace, "xy");
  h.call(replace, "Close");
  EXPECT_EQ(fileText(path), "xy");

  xhost_test::WriteFile(path, "0123456789");
  for (Obj in : {h.construct("NSInputStreamZRV", "Constructor(filePath as string)", path),
                 h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithFileAtPath", path)}) {
    EXPECT_EQ(h.get<int64_t>(in, "position"), 0);
    h.call(in, "Open");
    EXPECT_TRUE(h.get<bool>(in, "hasBytesAvailable"));
    EXPECT_EQ(read(in, 4), "0123");
    EXPECT_EQ(h.get<int64_t>(in, "position"), 4);
    EXPECT_EQ(read(in, 100), "456789");
    EXPECT_EQ(read(in, 100), "<nil>");
    EXPECT_EQ(status(in), kAtEnd);
  }
}

TEST_F(StreamTest, PositionMovesTheFileInputStream) {
  auto &h = host();
  const std::string path = root_ + "/seek.txt";
  xhost_test::WriteFile(path, "HELLOWORLD");
  Obj in = h.construct("NSInputStreamZRV", "Constructor(filePath as string)", path);
  EXPECT_TRUE(h.call<bool>(in, "SetPosition", int64_t(2)));  // before opening: applies at open
  h.call(in, "Open");
  EXPECT_EQ(read(in, 3), "LLO");
  EXPECT_TRUE(h.call<bool>(in, "SetPosition", int64_t(5)));
  EXPECT_EQ(h.get<int64_t>(in, "position"), 5);
  EXPECT_EQ(read(in, 5), "WORLD");
  EXPECT_EQ(read(in, 5), "<nil>");
  EXPECT_EQ(status(in), kAtEnd);
  // Back from the end: the stream reads again.
  EXPECT_TRUE(h.call<bool>(in, "SetPosition", int64_t(0)));
  EXPECT_EQ(read(in, 5), "HELLO");
  EXPECT_FALSE(h.call<bool>(in, "SetPosition", int64_t(-1)));
  EXPECT_EQ(read(in, 5), "WORLD");
  h.call(in, "Close");
  EXPECT_FALSE(h.call<bool>(in, "SetPosition", int64_t(1)));
}

TEST_F(StreamTest, FileURLs) {
  auto &h = host();
  const std::string path = root_ + "/url.txt";
  for (const std::string &url : {"file://" + path, path}) {
    Obj out = h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamWithURL", url, false);
    ASSERT_TRUE(out) << url;
    h.call(out, "Open");
    write(out, "via url");
    h.call(out, "Close");
    Obj append = h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamWithURL", url, true);
    h.call(append, "Open");
    write(append, "!");
    h.call(append, "Close");
    EXPECT_EQ(fileText(path), "via url!");
    Obj in = h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithURL", url);
    ASSERT_TRUE(in) << url;
    h.call(in, "Open");
    EXPECT_EQ(read(in, 100), "via url!");
  }
  EXPECT_FALSE(h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamWithURL", "http://example.invalid/x", false));
  EXPECT_FALSE(h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamWithURL", "", false));
}

TEST_F(StreamTest, ReadLengthsBelowOneRaiseAndAReadOfNothingIsNil) {
  Obj in = host().call_shared<Obj>("NSInputStreamZRV", "inputStreamWithData", block("abc"));
  host().call(in, "Open");
  EXPECT_EQ(read(in, 0), "<nil>");  // raises nothing
  for (int64_t length : {int64_t(-5), int64_t(1) << 62})
    EXPECT_HOST_EXCEPTION(host().call<Obj>(in, "Read", length), "OutOfMemoryException",
                          "Failed to allocate memory for read buffer.");
  EXPECT_EQ(read(in, 10), "abc");  // nothing was lost
}

// Reading or writing a stream that is not open answers Nil or -1 and changes
// nothing: it opens as usual afterwards, and a file stream then seeks.
TEST_F(StreamTest, ReadsAndWritesBeforeOpenChangeNothing) {
  auto &h = host();
  const std::string path = root_ + "/early.txt";
  xhost_test::WriteFile(path, "HELLOWORLD");
  struct Case {
    const char *name;
    Obj stream;
    bool input;
  } cases[] = {
      {"file input", h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithFileAtPath", path), true},
      {"data input", h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithData", block("HELLOWORLD")), true},
      {"file output", h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToFileAtPath", root_ + "/out.txt", false),
       false},
      {"memory output", h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToMemory"), false},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.stream);
    if (c.input)
      EXPECT_EQ(read(c.stream, 4), "<nil>");
    else
      EXPECT_EQ(write(c.stream, "early"), -1);
    EXPECT_EQ(status(c.stream), kNotOpen);
    EXPECT_FALSE(h.get<Obj>(c.stream, "Error"));
    h.call(c.stream, "Open");
    EXPECT_EQ(status(c.stream), kOpen);
    if (c.input) {
      EXPECT_EQ(read(c.stream, 5), "HELLO");
    } else {
      EXPECT_EQ(write(c.stream, "late"), 4);
    }
  }
  EXPECT_TRUE(h.call<bool>(cases[0].stream, "SetPosition", int64_t(1)));
  EXPECT_EQ(read(cases[0].stream, 4), "ELLO");
  EXPECT_EQ(bytesOf(h.call<Obj>(cases[3].stream, "OutputData")), "late");
  h.call(cases[2].stream, "Close");
  EXPECT_EQ(fileText(root_ + "/out.txt"), "late");
}

TEST_F(StreamTest, AWriteAfterAFailedOpenKeepsTheOpensError) {
  auto &h = host();
  Obj out = h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToFileAtPath", root_ + "/none/out.bin", false);
  h.call(out, "Open");
  ASSERT_EQ(status(out), kError);
  EXPECT_EQ(h.get<int64_t>(h.get<Obj>(out, "Error"), "code"), 2);  // no such file or directory
  EXPECT_EQ(write(out, "abc"), -1);
  EXPECT_EQ(status(out), kError);
  EXPECT_EQ(h.get<int64_t>(h.get<Obj>(out, "Error"), "code"), 2);
}

TEST_F(StreamTest, PositionMovesTheFileOutputStream) {
  auto &h = host();
  const std::string path = root_ + "/seek-out.txt";
  Obj out = h.construct("NSOutputStreamZRV", "Constructor(filePath as string, append as boolean)", path, false);
  EXPECT_TRUE(h.call<bool>(out, "SetPosition", int64_t(3)));  // before opening: applies at open
  h.call(out, "Open");
  EXPECT_EQ(h.get<int64_t>(out, "position"), 3);
  EXPECT_EQ(write(out, "abcde"), 5);
  EXPECT_TRUE(h.call<bool>(out, "SetPosition", int64_t(1)));
  EXPECT_EQ(h.get<int64_t>(out, "position"), 1);
  EXPECT_FALSE(h.call<bool>(out, "SetPosition", int64_t(-5)));
  EXPECT_EQ(write(out, "Z"), 1);
  h.call(out, "Close");
  EXPECT_FALSE(h.call<bool>(out, "SetPosition", int64_t(0)));
  EXPECT_EQ(fileText(path), std::string("\0Z\0abcde", 8));
  // Every write of an appending stream goes to the end: it cannot move.
  Obj append = h.call_shared<Obj>("NSOutputStreamZRV", "outputStreamToFileAtPath", path, true);
  h.call(append, "Open");
  EXPECT_FALSE(h.call<bool>(append, "SetPosition", int64_t(0)));
  EXPECT_EQ(write(append, "!"), 1);
  h.call(append, "Close");
  EXPECT_EQ(fileText(path), std::string("\0Z\0abcde!", 9));
}

TEST_F(StreamTest, LookAheadShowsBufferedBytesWithoutConsumingThem) {
  auto &h = host();
  Obj in = h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithData", block("abcdef"));
  h.call(in, "Open");
  EXPECT_EQ(read(in, 2), "ab");
  EXPECT_EQ(bytesOf(h.call<Obj>(in, "LookAHead")), "cdef");
  EXPECT_EQ(read(in, 10), "cdef");
  EXPECT_EQ(bytesOf(h.call<Obj>(in, "LookAHead")), "<nil>");
  // File streams keep no buffer here.
  const std::string path = root_ + "/peek.txt";
  xhost_test::WriteFile(path, "xyz");
  Obj file = h.construct("NSInputStreamZRV", "Constructor(filePath as string)", path);
  h.call(file, "Open");
  EXPECT_FALSE(h.call<Obj>(file, "LookAHead"));
  EXPECT_EQ(read(file, 10), "xyz");
}

TEST_F(StreamTest, EmptyDataGivesNoDataObject) {
  for (Obj data : {block(""), Obj()}) {
    Obj in = host().call_shared<Obj>("NSInputStreamZRV", "inputStreamWithData", data);
    if (!in) continue;  // the platform may refuse a stream without data
    host().call(in, "Open");
    EXPECT_EQ(read(in, 10), "<nil>");
  }
}

TEST_F(StreamTest, EmptyPathsAndMissingFiles) {
  auto &h = host();
  EXPECT_HOST_EXCEPTION(h.construct("NSInputStreamZRV", "Constructor(filePath as string)", ""), "NilObjectException",
                        "Path is empty.");
  EXPECT_HOST_EXCEPTION(h.construct("NSOutputStreamZRV", "Constructor(filePath as string, append as boolean)", "",
                                    true),
                        "NilObjectException", "Path is empty.");

  Obj missing = h.construct("NSInputStreamZRV", "Constructor(filePath as string)", root_ + "/none/such");
  EXPECT_FALSE(h.get<Obj>(missing, "Error"));
  h.call(missing, "Open");
  EXPECT_EQ(status(missing), kError);
  Obj error = h.get<Obj>(missing, "Error");
  ASSERT_TRUE(error);
  EXPECT_EQ(h.class_of(error.get()), "NSErrorZRV");
  Obj again = h.get<Obj>(missing, "Error");
  EXPECT_EQ(again.get(), error.get());
  EXPECT_EQ(read(missing, 10), "<nil>");

  Obj noFolder = h.construct("NSOutputStreamZRV", "Constructor(filePath as string, append as boolean)",
                             root_ + "/none/out.bin", false);
  h.call(noFolder, "Open");
  EXPECT_EQ(status(noFolder), kError);
  EXPECT_EQ(write(noFolder, "abc"), -1);
  EXPECT_TRUE(h.get<Obj>(noFolder, "Error"));
}

// While debugging is on, reading an error writes it to the log first, before
// its wrapper is looked up; a stream without an error writes no such line,
// and nor does any stream with debugging off.
TEST_F(StreamTest, AnErrorIsLoggedWhileDebugging) {
  auto &h = host();
  Obj missing = h.construct("NSInputStreamZRV", "Constructor(filePath as string)", root_ + "/none/such");
  Obj fine = h.construct("NSOutputStreamZRV", "Constructor");
  h.call(missing, "Open");
  h.call(fine, "Open");
  const auto errorLines = [](const std::vector<std::string> &lines) {
    std::vector<size_t> found;
    for (size_t i = 0; i < lines.size(); i++)
      if (lines[i].rfind("NSError: ", 0) == 0) found.push_back(i);
    return found;
  };
  {
    tessik_test::DebugLog log(h);
    ASSERT_TRUE(h.get<Obj>(missing, "Error"));
    EXPECT_EQ(errorLines(log.lines()), std::vector<size_t>{0}) << log.text();
  }
  {
    tessik_test::DebugLog log(h);
    EXPECT_FALSE(h.get<Obj>(fine, "Error"));
    EXPECT_TRUE(errorLines(log.lines()).empty()) << log.text();
  }
  h.set_shared<bool>("NSKeyedArchiverZRV", "Debugging", false);
  {
    xhost::LogCapture quiet;
    ASSERT_TRUE(h.get<Obj>(missing, "Error"));
    EXPECT_TRUE(errorLines(quiet.lines()).empty()) << quiet.text();
  }
}

TEST_F(StreamTest, WritingToAFullDeviceReportsTheError) {
  auto &h = host();
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  Obj full = h.construct("NSOutputStreamZRV", "Constructor(filePath as string, append as boolean)", "/dev/full",
                         false);
  h.call(full, "Open");
  EXPECT_EQ(write(full, std::string(70000, 'x')), -1);
  EXPECT_EQ(status(full), kError);
  EXPECT_TRUE(h.get<Obj>(full, "Error"));
}

TEST_F(StreamTest, ReadingAClosedStreamGivesNil) {
  auto &h = host();
  Obj in = h.call_shared<Obj>("NSInputStreamZRV", "inputStreamWithData", block("abc"));
  h.call(in, "Open");
  h.call(in, "Close");
  EXPECT_EQ(read(in, 10), "<nil>");
  EXPECT_EQ(status(in), kClosed);
}

TEST_F(StreamTest, AMegabyteFileReadInChunksEqualsTheFile) {
  std::string content(1 << 20, '\0');
  for (size_t i = 0; i < content.size(); i++) content[i] = char((i * 7919) >> 3);
  const std::string path = root_ + "/big.bin";
  xhost_test::WriteFile(path, content);
  Obj in = host().call_shared<Obj>("NSInputStreamZRV", "inputStreamWithFileAtPath", path);
  host().call(in, "Open");
  std::string back;
  for (Obj chunk; (chunk = host().call<Obj>(in, "Read", int64_t(65536 + 17)));) back += bytesOf(chunk);
  EXPECT_EQ(back.size(), content.size());
  EXPECT_TRUE(back == content);
}

TEST_F(StreamTest, UnconstructedStreamAnswersNeutralValues) {
  Obj in = host().new_object("NSInputStreamZRV");
  EXPECT_EQ(status(in), 0);
  EXPECT_EQ(host().get<int64_t>(in, "position"), -1);
  EXPECT_FALSE(host().get<Obj>(in, "Error"));
  EXPECT_EQ(read(in, 4), "<nil>");
  Obj out = host().new_object("NSOutputStreamZRV");
  EXPECT_EQ(host().call<int64_t>(out, "write", block("x")), -1);
  EXPECT_FALSE(host().call<bool>(out, "SetPosition", int64_t(0)));
}

TEST_F(StreamTest, StatusConstantsAreThePlatformValues) {
  const char *names[] = {"kStatusNotOpen", "kStatusOpening", "kStatusOpen",   "kStatusReading",
                         "kStatusWriting", "kStatusAtEnd",   "kStatusClosed", "kStatusError"};
  for (int i = 0; i < 8; i++) EXPECT_EQ(host().constant("NSStreamZRV", names[i]), std::to_string(i)) << names[i];
}

}  // namespace
