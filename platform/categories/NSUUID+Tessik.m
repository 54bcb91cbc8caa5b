// Random UUIDs as RFC 4122 version 4 values drawn from the system's random
// source. GNUstep's own -init fills all 128 bits at random, so its values
// carry no version and no variant; +UUID is built on -init.
#import "TessikReplaceMethod.h"

#include <errno.h>
#include <sys/random.h>

static IMP platformInit;

// Fills the buffer from getrandom, retrying after interruptions; NO when the
// source fails.
static BOOL FillRandom(unsigned char *bytes, size_t length) {
  size_t filled = 0;
  while (filled < length) {
    ssize_t got = getrandom(bytes + filled, length - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return NO;
    }
    filled += (size_t)got;
  }
  return YES;
}

static id InitVersion4(NSUUID *self, SEL _cmd) {
  unsigned char bytes[16];
  if (!FillRandom(bytes, sizeof bytes)) return ((id (*)(id, SEL))platformInit)(self, _cmd);
  bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  return [self initWithUUIDBytes:bytes];
}

@implementation NSUUID (TessikVersion4)

+ (void)load {
  platformInit = TessikReplaceMethod(self, NO, @selector(init), TESSIK_IMP(InitVersion4));
}

@end
