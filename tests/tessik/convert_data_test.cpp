// Raw bytes of host strings and MemoryBlocks (rbData) and MemoryBlocks built
// from bytes (REALBuildMemoryblock).
#include "convert_test_support.h"

namespace convert_test {
namespace {

// Runs on the default settings; hosts that lack a function or give short blocks have fixtures of
// their own further down.
class MemoryBlocks : public ProbeTest {};

TEST_F(MemoryBlocks, CopiesTheBytes) {
  // The explicit length keeps the zero byte from ending the string: 4 escaped bytes and 12 letters
  // make 16. The literal is split after \xFF because the following a, b and c would otherwise be
  // read as more hex digits.
  std::string bytes("\x01\x02\0\xFF" "abcdefghijkl", 16);
  Obj source = block(bytes);
  Obj copy = probe<Obj>("CopyMemory", source, int64_t(16));
  ASSERT_TRUE(copy);
  // Only the first 16 bytes are compared, so a block that comes out longer than asked would pass
  // as well.
  EXPECT_EQ(host().memoryblock_bytes(copy).substr(0, 16), bytes);
  EXPECT_NE(copy.get(), source.get());
}

// The byte A5 after an "a" is not valid UTF-8, so the test would notice if the bytes were
// converted as text on the way.
TEST_F(MemoryBlocks, RawBytesOfAString) {
  Str s = text("a\xA5", kREALEncodingNone);
  Obj m = probe<Obj>("MemoryOfString", s);
  ASSERT_TRUE(m);
  EXPECT_EQ(host().memoryblock_bytes(m).substr(0, 2), "a\xA5");
}

// A zero size, a negative size, a nil source and a null string all end in a null object, not in an
// empty block.
TEST_F(MemoryBlocks, NoBytesGiveNullWithoutException) {
  Obj source = block("abc");
  EXPECT_FALSE(probe<Obj>("CopyMemory", source, int64_t(0)));
  EXPECT_FALSE(probe<Obj>("CopyMemory", source, int64_t(-4)));
  EXPECT_FALSE(probe<Obj>("CopyMemory", Obj(), int64_t(3)));
  EXPECT_FALSE(probe<Obj>("MemoryOfString", Str()));
}

// The equal address shows that the view points into the block and makes no copy. A nil block gives
// address 0 and length 0.
TEST_F(MemoryBlocks, ViewOfABlockIsItsOwnData) {
  Obj b = block(std::string(100, 'x'));
  EXPECT_EQ(probe<int64_t>("ViewLength", b), 100);
  EXPECT_EQ(probe<int64_t>("ViewAddress", b), int64_t(intptr_t(block_data(b))));
  EXPECT_EQ(probe<int64_t>("ViewLength", Obj()), 0);
  EXPECT_EQ(probe<int64_t>("ViewAddress", Obj()), 0);
}

// Lengths count bytes, not characters: "ab" in UTF-16 is two units of two bytes, so 4. A null
// string gives -1, unlike a nil block, whose length is 0.
TEST_F(MemoryBlocks, ViewOfAString) {
  EXPECT_EQ(probe<int64_t>("StringViewLength", text("abc", kREALEncodingUTF8)), 3);
  EXPECT_EQ(probe<int64_t>("StringViewLength", text(unitsOf(u"ab"), kREALEncodingUTF16)), 4);
  EXPECT_EQ(probe<int64_t>("StringViewLength", Str()), -1);
}

// Carries complete settings instead of single values, because the hosts below differ in kind: one
// gives short blocks, the others lack a function.
struct ShortHost {
  const char *name;
  xhost::Settings settings;
};
void PrintTo(const ShortHost &h, std::ostream *os) { *os << h.name; }

// A host whose MemoryBlocks come out smaller than asked, or that cannot make
// or fill them, gets OutOfMemoryException with the size.
class ShortMemoryBlocks : public ProbeTest, public ::testing::WithParamInterface<ShortHost> {
 protected:
  xhost::Settings settings() override { return GetParam().settings; }
};

// The source text is exactly 16 bytes long, and that number must appear in both the exception and
// the log line. Changing the text means changing both.
TEST_P(ShortMemoryBlocks, RaiseOutOfMemory) {
  DebugLog log(host());
  Str source = text("sixteen bytes ..", kREALEncodingUTF8);
  EXPECT_HOST_EXCEPTION(probe<Obj>("MemoryOfString", source), "OutOfMemoryException",
                        "Failed to allocate a memoryblock with 16 bytes in size.");
  EXPECT_TRUE(logged(log, "ZRV Debug: Error: Failed to allocate memoryblock 16")) << log.text();
  // A block that was made before the failure was noticed must be released again, so none may be
  // left alive.
  EXPECT_EQ(host().live_objects()["MemoryBlock"], 0);
}

// The three hosts fail at different steps: the block is too small, cannot be constructed, or gives
// no pointer to its data. The caller must see the same exception for each.
INSTANTIATE_TEST_SUITE_P(Hosts, ShortMemoryBlocks,
                         ::testing::Values(ShortHost{"Shortfall", xhost_test::with_shortfall(1)},
                                           ShortHost{"NoConstructor",
                                                     xhost_test::hiding({"Constructor(bytes as Integer)"})},
                                           ShortHost{"NoDataPointer", xhost_test::hiding({"memoryBlockGetPtr"})}),
                         [](const auto &info) { return std::string(info.param.name); });

// Without the host's exception handler the block is made by a direct call.
class WithoutExceptionHandler : public ProbeTest {
 protected:
  xhost::Settings settings() override { return xhost_test::hiding({"PluginCallFunctionWithExceptionHandler"}); }
};

// Expects the same result as with the handler, so the fallback has to pass the size on and copy
// the bytes in the same way.
TEST_F(WithoutExceptionHandler, StillBuildsBlocks) {
  Obj source = block("hello");
  Obj copy = probe<Obj>("CopyMemory", source, int64_t(5));
  ASSERT_TRUE(copy);
  EXPECT_EQ(host().memoryblock_bytes(copy).substr(0, 5), "hello");
}

// Without LenB a string's bytes have no length; without StringGetCString no
// bytes, so the length is fixed to zero.
class WithoutStringBytes : public ProbeTest, public ::testing::WithParamInterface<const char *> {
 protected:
  // The parameter is itself the name of the host function to hide.
  xhost::Settings settings() override { return xhost_test::hiding({GetParam()}); }
};

// Hiding StringGetCString gives -1, the same answer as for a null string, and the log line. Hiding
// LenB gives 0 and no such line; comparing with noBytes checks the absence too.
TEST_P(WithoutStringBytes, ViewIsEmpty) {
  DebugLog log(host());
  Str s = text("abc", kREALEncodingUTF8);
  int64_t length = probe<int64_t>("StringViewLength", s);
  bool noBytes = std::string(GetParam()) == "StringGetCString";
  EXPECT_EQ(length, noBytes ? -1 : 0);
  EXPECT_EQ(logged(log, "ZRV Debug: data is NULL, so size fixed to zero."), noBytes) << log.text();
}

// The names go by position because the LenB signature holds blanks and brackets, which a test name
// may not contain. Reordering the values means reordering the names.
INSTANTIATE_TEST_SUITE_P(Hosts, WithoutStringBytes,
                         ::testing::Values("StringGetCString", "LenB( s as string ) as integer"),
                         [](const auto &info) { return info.index == 0 ? "NoBytes" : "NoLength"; });

}  // namespace
}  // namespace convert_test
