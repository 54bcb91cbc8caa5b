// FolderItems from URLs and text, and URLs of FolderItems, on hosts of
// different versions and without the host's FolderItem helpers.
#include "convert_test_support.h"

#include <utility>

namespace convert_test {
namespace {

using Request = xhost::Host::FolderItemRequest;

// Base of the fixtures below. Tests judge a conversion by the request the host recorded (route,
// path and mode) as well as by the FolderItem that came back.
class FilesTest : public ProbeTest {
 protected:
  // The single FolderItem request made while running fn.
  template <class F>
  Request onlyRequest(F &&fn) {
    // Counting from here leaves out requests recorded before fn runs.
    size_t before = host().folderitem_requests().size();
    fn();
    const auto &requests = host().folderitem_requests();
    EXPECT_EQ(requests.size(), before + 1);
    // If nothing was requested, an empty Request is returned, so the caller's checks fail instead
    // of back() being called on an empty list. EXPECT is used above because ASSERT needs a
    // function returning void.
    return requests.size() > before ? requests.back() : Request{};
  }
  // The placeholder lets a null folder show up as a readable mismatch in comparisons instead of
  // being handed to native_path.
  std::string pathOf(const Obj &folder) { return folder ? host().native_path(folder) : "<nil>"; }
};

// Host versions around the thresholds: 2013.0 native paths, 2020.0 URL paths.
class FilesOnHost : public FilesTest, public ::testing::WithParamInterface<double> {
 protected:
  // The helpers below turn the version into expectations: 2012.0 gives mode 1, and everything from
  // 2013.0 on gives mode 3. For 2013.0 and 2019.9 nativeHost() is true but pathHost() is still
  // false.
  xhost::Settings settings() override { return xhost_test::at_version(GetParam()); }
  bool nativeHost() { return GetParam() >= 2013.0; }
  bool pathHost() { return GetParam() >= 2020.0; }
  int64_t nativeMode() { return nativeHost() ? 3 : 1; }
};

// Path text and file URL text give a FolderItem of the path, through the
// host's global method.
TEST_P(FilesOnHost, PathAndFileURLTextGiveAFolderItemOfThePath) {
  // Each pair holds the input and the path the host should be asked for. The file URL loses its
  // scheme and its %20 becomes a blank; the plain path stays as it is.
  const std::pair<const char *, const char *> cases[] = {{"/tmp/a b", "/tmp/a b"},
                                                         {"file:///tmp/x%20y", "/tmp/x y"}};
  for (const auto &[input, path] : cases) {
    SCOPED_TRACE(input);
    Obj folder;
    Request r = onlyRequest([&] { folder = probe<Obj>("FolderItemFromText", text(input, kREALEncodingUTF8)); });
    EXPECT_EQ(r.via, "global");
    EXPECT_EQ(r.path, path);
    // File URLs follow the native path threshold here, not the one of 2020.0: version 2012.0 asks
    // with mode 1, the later ones with mode 3.
    EXPECT_EQ(r.mode, nativeMode());
    EXPECT_EQ(pathOf(folder), path);
  }
}

// From 2020.0 on, only the path part is used, with mode 3, so scheme and server name are lost and
// a FolderItem for /dir/file results. Older hosts get the whole URL text with mode 2 and return no
// FolderItem.
TEST_P(FilesOnHost, OtherURLsGoByPathOrByURLText) {
  Obj folder;
  Request r = onlyRequest([&] {
    folder = probe<Obj>("FolderItemFromText", text("http://example.com/dir/file", kREALEncodingUTF8));
  });
  if (pathHost()) {
    EXPECT_EQ(r.path, "/dir/file");
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(pathOf(folder), "/dir/file");
  } else {
    EXPECT_EQ(r.path, "http://example.com/dir/file");
    EXPECT_EQ(r.mode, 2);
    EXPECT_FALSE(folder);
  }
}

// The base ends in a slash, so b/c.txt is placed below /tmp/a/. Older hosts receive the joined URL
// as text with mode 2, newer ones its path with mode 3, and both must reach the same file.
TEST_P(FilesOnHost, RelativeURLIsMadeAbsoluteFirst) {
  Obj folder;
  Request r = onlyRequest([&] {
    folder = probe<Obj>("FolderItemFromURL", text("b/c.txt", kREALEncodingUTF8),
                        text("file:///tmp/a/", kREALEncodingUTF8));
  });
  EXPECT_EQ(r.path, pathHost() ? "/tmp/a/b/c.txt" : "file:///tmp/a/b/c.txt");
  EXPECT_EQ(r.mode, pathHost() ? 3 : 2);
  EXPECT_EQ(pathOf(folder), "/tmp/a/b/c.txt");
}

// The blank is escaped as %20 on each version, and a nil FolderItem gives a null string.
TEST_P(FilesOnHost, URLOfAFolderItem) {
  Obj folder = host().folderitem("/tmp/a b");
  EXPECT_EQ(utf8(probe<Str>("URLOfFolderItem", folder)), "file:///tmp/a%20b");
  EXPECT_FALSE(probe<Str>("URLOfFolderItem", Obj()));
}

// The URL is the same for all versions, so only the debug line shows which way it was made: from
// the native path since 2013.0, from the host's URL path before that.
TEST_P(FilesOnHost, URLOfAFolderItemIsLoggedWhileDebugging) {
  DebugLog log(host());
  Obj folder = host().folderitem("/tmp/a b");
  Str url = probe<Str>("URLOfFolderItem", folder);
  EXPECT_TRUE(logged(log, nativeHost() ? "native path: /tmp/a b" : "url path: file:///tmp/a%20b")) << log.text();
}

// 2013.0 and 2020.0 lie exactly on the thresholds and 2019.9 just below one. Multiplying by ten
// keeps the dot out of the test name and the versions apart: 2019.9 becomes Host20199.
INSTANTIATE_TEST_SUITE_P(Versions, FilesOnHost, ::testing::Values(2012.0, 2013.0, 2019.9, 2020.0, 2023.0),
                         [](const auto &info) { return "Host" + std::to_string(int(info.param * 10)); });

class TextURLs : public FilesTest {};

// A path is escaped and given the file scheme, while text that already is a URL keeps its query
// unchanged. Empty and null text both give null.
TEST_F(TextURLs, PathsAndURLText) {
  EXPECT_EQ(utf8(probe<Str>("URLOfText", text("/tmp/a b", kREALEncodingUTF8))), "file:///tmp/a%20b");
  EXPECT_EQ(utf8(probe<Str>("URLOfText", text("http://x.org/p?q=1", kREALEncodingUTF8))), "http://x.org/p?q=1");
  EXPECT_FALSE(probe<Str>("URLOfText", text("", kREALEncodingUTF8)));
  EXPECT_FALSE(probe<Str>("URLOfText", Str()));
}

// Only a slash in first position marks a path. rfind with position 0 matches at the start alone,
// so the check means "does not begin with file:".
TEST_F(TextURLs, ABlankBeforeTheSlashMakesURLText) {
  Str url = probe<Str>("URLOfText", text(" /tmp", kREALEncodingUTF8));
  EXPECT_NE(utf8(url).rfind("file:", 0), 0u) << utf8(url);
  size_t before = host().folderitem_requests().size();
  Obj folder = probe<Obj>("FolderItemFromText", text(" /tmp", kREALEncodingUTF8));
  // Looks at whatever requests were made, even none at all; the rule is only that the text is
  // never passed on as a native path, which is mode 3.
  for (size_t i = before; i < host().folderitem_requests().size(); i++)
    EXPECT_NE(host().folderitem_requests()[i].mode, 3);
}

// The log must be open before the request. The FolderItem address differs from run to run, so that
// line is matched by its beginning and by the path after it.
TEST_F(TextURLs, RequestsAreTracedWhileDebugging) {
  DebugLog log(host());
  Str path = text("/tmp/p", kREALEncodingUTF8);
  Obj folder = probe<Obj>("FolderItemFromPath", path, int64_t(3));
  EXPECT_EQ(pathOf(folder), "/tmp/p");
  EXPECT_TRUE(logged(log, "ZRV Debug: pathmode 3")) << log.text();
  auto lines = log.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string &l) {
    return l.rfind("ZRV Debug: rbGetTrueFolderItem 0x", 0) == 0 && l.find(": /tmp/p") != std::string::npos;
  })) << log.text();
}

// Without the global method every request, the first and all later ones,
// goes through the FolderItem constructor.
class WithoutGetTrueFolderItem : public FilesTest {
 protected:
  // The global method is hidden by its full declaration, so this text must match the one the host
  // is asked for.
  xhost::Settings settings() override {
    return xhost_test::hiding({"GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem"});
  }
};

// Two rounds are needed because the second request comes after the lookup has already failed once,
// and it must not go a different way or give nothing.
TEST_F(WithoutGetTrueFolderItem, EveryRequestUsesTheConstructor) {
  for (const char *path : {"/tmp/one", "/tmp/two"}) {
    Obj folder;
    Request r = onlyRequest([&] { folder = probe<Obj>("FolderItemFromText", text(path, kREALEncodingUTF8)); });
    EXPECT_EQ(r.via, "constructor");
    EXPECT_EQ(r.mode, 3);
    EXPECT_EQ(pathOf(folder), path);
  }
}

// A null pointer is printed as "(nil)" or "0x0" depending on the C library, so either is accepted.
// The two constructor lines end in an address and are matched only by their beginning.
TEST_F(WithoutGetTrueFolderItem, DebugLinesNameTheFallback) {
  DebugLog log(host());
  Obj folder = probe<Obj>("FolderItemFromPath", text("/tmp/p", kREALEncodingUTF8), int64_t(3));
  EXPECT_TRUE(logged(log, "ZRV Debug: GetTrueFolderItem missing")) << log.text();
  EXPECT_TRUE(logged(log, "ZRV Debug: exception (nil)") || logged(log, "ZRV Debug: exception 0x0")) << log.text();
  auto lines = log.lines();
  for (const char *label : {"ZRV Debug: NewFolderItem 0x", "ZRV Debug: NewFolderItemFunc 0x"})
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return l.rfind(label, 0) == 0; }))
        << label << "\n" << log.text();
}

// A host exception raised by the constructor is caught by the host's
// handler and dropped; the caller gets no exception.
TEST_F(WithoutGetTrueFolderItem, ConstructorExceptionIsDropped) {
  // Mode 2 hands over URL text. The result is not checked; the test needs only that the call
  // returns and that the constructor was the route taken.
  Obj folder = probe<Obj>("FolderItemFromPath", text("http://example.com/", kREALEncodingUTF8), int64_t(2));
  EXPECT_EQ(host().folderitem_requests().back().via, "constructor");
}

class WithoutFolderItemConstructors : public FilesTest {
 protected:
  // All three routes to a FolderItem are closed; with any one of them left, the request could
  // still be served.
  xhost::Settings settings() override {
    return xhost_test::hiding({"GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem",
                               "Constructor(path As String, pathMode As FolderItem.PathModes, followAlias As Boolean)",
                               "Constructor(path As String, pathMode As Integer = 0)"});
  }
};

// The caller gets a null object, and the reason is found only in the debug log.
TEST_F(WithoutFolderItemConstructors, GiveNull) {
  DebugLog log(host());
  EXPECT_FALSE(probe<Obj>("FolderItemFromPath", text("/tmp/p", kREALEncodingUTF8), int64_t(3)));
  EXPECT_TRUE(logged(log, "ZRV Debug: FolderItem constructor not found!?")) << log.text();
}

// The second constructor serves when the first is missing.
class WithOnlyThePathConstructor : public FilesTest {
 protected:
  // The global method has to be hidden as well, since the constructors are used only in its
  // absence.
  xhost::Settings settings() override {
    return xhost_test::hiding(
        {"GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem",
         "Constructor(path As String, pathMode As FolderItem.PathModes, followAlias As Boolean)"});
  }
};

// The remaining constructor takes no followAlias argument, yet it must give a FolderItem for the
// same path.
TEST_F(WithOnlyThePathConstructor, MakesTheFolderItem) {
  Obj folder = probe<Obj>("FolderItemFromPath", text("/tmp/p", kREALEncodingUTF8), int64_t(3));
  EXPECT_EQ(pathOf(folder), "/tmp/p");
}

}  // namespace
}  // namespace convert_test
