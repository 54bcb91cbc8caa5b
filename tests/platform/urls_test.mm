// CF URLs from POSIX paths and texts, relative and absolute.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

#include "pool_test_base.h"

class URLs : public PlatformTest {};

static std::string CopiedPath(CFURLRef url) {
  CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
  std::string text = UTF8Of(path);
  if (path) CFRelease(path);
  return text;
}

static std::string AbsoluteText(CFURLRef url) {
  CFURLRef absolute = CFURLCopyAbsoluteURL(url);
  std::string text = absolute ? UTF8Of(CFURLGetString(absolute)) : "(null)";
  if (absolute) CFRelease(absolute);
  return text;
}

static CFURLRef URLFromPath(const char *path, Boolean isDirectory) {
  CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, isDirectory);
  CFRelease(text);
  return url;
}

static std::string CurrentDirectory() {
  return [[[NSFileManager defaultManager] currentDirectoryPath] UTF8String];
}

TEST_F(URLs, FromFileSystemPaths) {
  struct {
    const char *path;
    Boolean isDirectory;
    const char *text;      // CFURLGetString
    const char *backPath;  // CFURLCopyFileSystemPath
  } cases[] = {
      {"/tmp/a b/c.txt", false, "file:///tmp/a%20b/c.txt", "/tmp/a b/c.txt"},
      {"/tmp/folder", true, "file:///tmp/folder/", "/tmp/folder"},
      {"/tmp/folder/", true, "file:///tmp/folder/", "/tmp/folder"},
      {"/", true, "file:///", "/"},
      {"/tmp/100%;#?.txt", false, "file:///tmp/100%25%3B%23%3F.txt", "/tmp/100%;#?.txt"},
      {"/tmp/caf\xC3\xA9", false, "file:///tmp/caf%C3%A9", "/tmp/caf\xC3\xA9"},
      {"sub/x y", false, "sub/x%20y", "sub/x y"},
      {"a:b", false, "a%3Ab", "a:b"},
      {"sub", true, "sub/", "sub"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    CFURLRef url = URLFromPath(c.path, c.isDirectory);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(CFGetTypeID(url), CFURLGetTypeID());
    EXPECT_EQ(UTF8Of(CFURLGetString(url)), c.text);
    EXPECT_EQ(CopiedPath(url), c.backPath);
    CFRelease(url);
  }
}

TEST_F(URLs, RelativePathsResolveAgainstTheCurrentDirectory) {
  CFURLRef url = URLFromPath("sub/x y", false);
  EXPECT_TRUE([(NSURL *)url baseURL] != nil);
  std::string directory = CurrentDirectory();
  NSString *expected = [[NSURL fileURLWithPath:[NSString stringWithFormat:@"%s/sub/x y", directory.c_str()]]
      absoluteString];
  EXPECT_EQ(AbsoluteText(url), [expected UTF8String]);

  CFURLRef absolute = CFURLCopyAbsoluteURL(url);
  EXPECT_EQ(CopiedPath(absolute), directory + "/sub/x y");
  CFRelease(absolute);
  CFRelease(url);

  url = URLFromPath("../up", false);
  absolute = CFURLCopyAbsoluteURL(url);
  EXPECT_EQ(CopiedPath(absolute), directory.substr(0, directory.rfind('/')) + "/up");
  CFRelease(absolute);
  CFRelease(url);
}

TEST_F(URLs, AbsoluteURLOfAnAbsoluteURLIsItself) {
  CFURLRef url = URLFromPath("/tmp/x", false);
  CFURLRef absolute = CFURLCopyAbsoluteURL(url);
  EXPECT_EQ(UTF8Of(CFURLGetString(absolute)), "file:///tmp/x");
  CFRelease(absolute);
  CFRelease(url);
}

TEST_F(URLs, FromTexts) {
  CFURLRef base = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("http://example.com/a/b#top"), NULL);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(UTF8Of(CFURLGetString(base)), "http://example.com/a/b#top");
  EXPECT_EQ(CopiedPath(base), "/a/b");
  EXPECT_EQ(AbsoluteText(base), "http://example.com/a/b#top");

  CFURLRef relative = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("c/d%20e"), base);
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(UTF8Of(CFURLGetString(relative)), "c/d%20e");
  EXPECT_EQ(CopiedPath(relative), "c/d e");
  EXPECT_EQ(AbsoluteText(relative), "http://example.com/a/c/d%20e");
  CFRelease(relative);
  CFRelease(base);

  CFURLRef file = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("file:///tmp/a%20b/"), NULL);
  EXPECT_EQ(CopiedPath(file), "/tmp/a b");
  CFRelease(file);
}

TEST_F(URLs, AReferenceReplacesTheQueryAndFragmentOfItsBase) {
  CFURLRef base = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("http://example.com/a/b?q=1#top"), NULL);
  struct {
    CFStringRef reference;
    const char *absolute;
  } cases[] = {
      {CFSTR("c"), "http://example.com/a/c"},
      {CFSTR("c?r=2"), "http://example.com/a/c?r=2"},
      {CFSTR("c#end"), "http://example.com/a/c#end"},
      {CFSTR("?r=2"), "http://example.com/a/b?r=2"},
      {CFSTR("#end"), "http://example.com/a/b?q=1#end"},
      {CFSTR("../d"), "http://example.com/d"},
      {CFSTR("./e/./f/../g?x#y"), "http://example.com/a/e/g?x#y"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(UTF8Of(c.reference));
    CFURLRef relative = CFURLCreateWithString(kCFAllocatorDefault, c.reference, base);
    ASSERT_NE(relative, nullptr);
    EXPECT_EQ(AbsoluteText(relative), c.absolute);
    CFRelease(relative);
  }
  CFRelease(base);
}

TEST_F(URLs, WhatMakesNoURLGivesNull) {
  EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, CFSTR("ht tp://x y"), NULL), nullptr);
  EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, NULL, NULL), nullptr);
  EXPECT_EQ(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR(""), kCFURLPOSIXPathStyle, false), nullptr);
  EXPECT_EQ(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, NULL, kCFURLPOSIXPathStyle, false), nullptr);
  EXPECT_EQ(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR("C:\\x"), kCFURLWindowsPathStyle, false),
            nullptr);
  CFURLRef url = URLFromPath("/tmp", true);
  EXPECT_EQ(CFURLCopyFileSystemPath(url, kCFURLWindowsPathStyle), nullptr);
  CFRelease(url);
  EXPECT_EQ(CFURLCopyAbsoluteURL(NULL), nullptr);
  EXPECT_EQ(CFURLGetString(NULL), nullptr);
}

TEST_F(URLs, CopiesAreOwnedAndGetIsBorrowed) {
  CFURLRef url = URLFromPath("/tmp/owned", false);
  CFStringRef text = CFURLGetString(url);
  EXPECT_EQ(text, CFURLGetString(url));  // the URL's own text, every time
  CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
  EXPECT_EQ([(id)path retainCount], 1u);
  CFRelease(path);
  CFRelease(url);
}
