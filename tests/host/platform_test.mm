// The host's platform side: platform strings, NSLog capture, the run loop
// and platform exceptions that escape plug-in code.
#import <Foundation/Foundation.h>

#include "plugin_test.h"

@interface RunLoopProbe : NSObject {
 @public
  int fired;
}
- (void)fire:(id)unused;
@end

@implementation RunLoopProbe
- (void)fire:(id)unused {
  (void)unused;
  fired++;
}
@end

namespace {

class Platform : public xhost_test::PluginTest {
 protected:
  std::vector<std::string> plugins() override { return {XHOST_TEST_PLUGIN}; }
};

TEST_F(Platform, GetStringCFStringAnswersAnOwnedPlatformString) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  auto cf = reinterpret_cast<void *(*)(REALstring, int)>(host().resolver()("REALGetStringCFString"));
  struct Case {
    uint32_t encoding;
  } cases[] = {{kREALEncodingUTF8}, {kREALEncodingMacRoman}, {kREALEncodingUTF16}, {kREALEncodingUTF32BE},
               {kREALEncodingWindowsLatin1}};
  for (auto &c : cases) {
    auto s = host().str("Grüße", c.encoding);
    NSString *ns = static_cast<NSString *>(cf(s.get(), 0));
    ASSERT_NE(ns, nil) << c.encoding;
    EXPECT_STREQ([ns UTF8String], "Grüße") << c.encoding;
    [ns release];
  }
  auto none = host().str_bytes("\xa5", 1, kREALEncodingNone);
  NSString *bullet = static_cast<NSString *>(cf(none.get(), 0));
  EXPECT_EQ([bullet characterAtIndex:0], 0x2022);
  [bullet release];
  [pool release];
}

TEST_F(Platform, LogCaptureKeepsTheMessageText) {
  xhost::LogCapture capture;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSLog(@"%s%s", "ZRV Debug: ", "hello");
  NSLog(@"second %d", 2);
  [pool release];
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{"ZRV Debug: hello", "second 2"}));
  capture.clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(Platform, RunLoopDeliversTimers) {
  RunLoopProbe *probe = [[RunLoopProbe alloc] init];
  [probe performSelector:@selector(fire:) withObject:nil afterDelay:0.05];
  EXPECT_EQ(probe->fired, 0);
  host().run_loop(0.3);
  EXPECT_EQ(probe->fired, 1);
  [probe release];
}

TEST_F(Platform, EscapedPlatformExceptionIsAHostError) {
  EXPECT_HOST_ERROR(host().invoke([] { [NSException raise:@"TestException" format:@"from %s", "plug-in"]; }),
                    "platform exception TestException (from plug-in) escaped from plug-in code");
}

}  // namespace
