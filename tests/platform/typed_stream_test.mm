// Typed streams are decoded in a child process first. A lock that another
// thread held when the child was made stays taken in the child; the child
// that waits for it is given up and the stream decoded in a new one, rather
// than the stream refused once the child's time is out.
#import <Foundation/Foundation.h>

#include "pool_test_base.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

static pthread_mutex_t gDecodingLock = PTHREAD_MUTEX_INITIALIZER;

// Takes gDecodingLock for a moment while it is decoded.
@interface TessikDecodedUnderLock : NSObject <NSCoding> {
 @public
  int value;
}
@end

@implementation TessikDecodedUnderLock

- (void)encodeWithCoder:(NSCoder *)coder {
  if ([coder allowsKeyedCoding])
    [coder encodeInt:value forKey:@"value"];
  else
    [coder encodeValueOfObjCType:@encode(int) at:&value];
}

- (id)initWithCoder:(NSCoder *)coder {
  if (!(self = [super init])) return nil;
  pthread_mutex_lock(&gDecodingLock);
  pthread_mutex_unlock(&gDecodingLock);
  if ([coder allowsKeyedCoding])
    value = [coder decodeIntForKey:@"value"];
  else
    [coder decodeValueOfObjCType:@encode(int) at:&value];
  return self;
}

@end

namespace {

class TypedStreams : public PlatformTest {};

TEST_F(TypedStreams, AChildWaitingForALockOfAnotherThreadIsReplaced) {
  TessikDecodedUnderLock *original = [[[TessikDecodedUnderLock alloc] init] autorelease];
  original->value = 41;
  NSData *typed = [NSArchiver archivedDataWithRootObject:original];

  // Another thread holds the lock while the first child is made.
  std::atomic<bool> held{false};
  std::thread holder([&held] {
    pthread_mutex_lock(&gDecodingLock);
    held = true;
    usleep(200 * 1000);
    pthread_mutex_unlock(&gDecodingLock);
  });
  while (!held) std::this_thread::yield();

  const auto start = std::chrono::steady_clock::now();
  NSUnarchiver *reader = nil;
  std::string refused;
  try {
    reader = [[NSUnarchiver alloc] initForReadingWithData:typed];
  } catch (...) {
    refused = "the stream was refused";
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  holder.join();

  EXPECT_EQ(refused, "");
  ASSERT_NE(reader, nil);
  TessikDecodedUnderLock *decoded = [reader decodeObject];
  ASSERT_TRUE([decoded isKindOfClass:[TessikDecodedUnderLock class]]);
  EXPECT_EQ(decoded->value, 41);
  // Well before the child's own time of 5 s runs out.
  EXPECT_LT(seconds, 3.0);
  [reader release];
}

}  // namespace
