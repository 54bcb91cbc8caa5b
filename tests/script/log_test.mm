// The platform's log under plughost run: NSLog goes to the system log, not
// to the script's streams; verbose runs keep GNUstep's stderr.
#import <Foundation/Foundation.h>

#include "log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// What NSLog wrote to stderr while `log` ran.
template <class F>
std::string stderr_of(F log) {
  std::fflush(stderr);
  FILE *capture = std::tmpfile();
  int saved = ::dup(2);
  ::dup2(fileno(capture), 2);
  log();
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::rewind(capture);
  std::string text;
  char buf[512];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, capture)) > 0;) text.append(buf, n);
  std::fclose(capture);
  return text;
}

void log_line() {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSLog(@"a line from the plug-in");
  [pool release];
}

TEST(PlatformLog, GoesToTheSystemLog) {
  xscript::route_platform_log(false);
  EXPECT_EQ(stderr_of(log_line), "");
  EXPECT_NE(_NSLog_printf_handler, nullptr);
}

TEST(PlatformLog, VerboseShowsItOnStderr) {
  xscript::route_platform_log(true);
  std::string text = stderr_of(log_line);
  EXPECT_NE(text.find("a line from the plug-in"), std::string::npos) << text;
}

}  // namespace
