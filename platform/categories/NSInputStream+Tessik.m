// Input streams read only while open, as the platform does elsewhere: a read
// before Open (or after an error) answers -1 and changes nothing. Here a
// file stream would record an error (it has no file yet) that keeps it from
// opening, and a data stream would hand out its bytes.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

#include <objc/runtime.h>

// The concrete stream classes that read themselves, with their own read.
typedef NSInteger (*ReadIMP)(id, SEL, uint8_t *, NSUInteger);
static struct {
  const char *className;
  Class cls;
  ReadIMP read;
} gReaders[] = {
    {"GSFileInputStream", Nil, NULL},
    {"GSDataInputStream", Nil, NULL},
    {"GSSocketInputStream", Nil, NULL},
};

static NSInteger TessikRead(id self, SEL _cmd, uint8_t *buffer, NSUInteger length) {
  const NSStreamStatus status = [self streamStatus];
  if (status == NSStreamStatusNotOpen || status == NSStreamStatusError) return -1;
  for (size_t i = 0; i < sizeof gReaders / sizeof gReaders[0]; i++)
    if (gReaders[i].read && [self isKindOfClass:gReaders[i].cls]) return gReaders[i].read(self, _cmd, buffer, length);
  return -1;
}

@interface NSInputStream (TessikReads)
@end

@implementation NSInputStream (TessikReads)

+ (void)load {
  for (size_t i = 0; i < sizeof gReaders / sizeof gReaders[0]; i++) {
    // Only a class that defines its own read is replaced: inherited ones are
    // reached through their class.
    Class cls = objc_lookUpClass(gReaders[i].className);
    if (!cls) continue;
    gReaders[i].cls = cls;
    gReaders[i].read =
        (ReadIMP)(void (*)(void))TessikReplaceMethod(cls, NO, @selector(read:maxLength:), TESSIK_IMP(TessikRead));
  }
}

@end
