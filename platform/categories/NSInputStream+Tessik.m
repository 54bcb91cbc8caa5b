// Input streams read only while open, as the platform does elsewhere: a read
// before Open (or after an error) answers -1 and changes nothing. Here a
// file stream would record an error (it has no file yet) that keeps it from
// opening, and a data stream would hand out its bytes.
#import <Foundation/Foundation.h>

#import "TessikClassMethods.h"

// The concrete stream classes that read themselves, with their own read.
typedef NSInteger (*ReadIMP)(id, SEL, uint8_t *, NSUInteger);
static TessikClassMethod gReaders[] = {
    {"GSFileInputStream", Nil, NULL},
    {"GSDataInputStream", Nil, NULL},
    {"GSSocketInputStream", Nil, NULL},
};

static NSInteger TessikRead(id self, SEL _cmd, uint8_t *buffer, NSUInteger length) {
  const NSStreamStatus status = [self streamStatus];
  if (status == NSStreamStatusNotOpen || status == NSStreamStatusError) return -1;
  ReadIMP read = (ReadIMP)(void (*)(void))TessikClassMethodOf(gReaders, TESSIK_COUNT(gReaders), self);
  return read ? read(self, _cmd, buffer, length) : -1;
}

@interface NSInputStream (TessikReads)
@end

@implementation NSInputStream (TessikReads)

+ (void)load {
  TessikReplaceInClasses(gReaders, TESSIK_COUNT(gReaders), @selector(read:maxLength:), TESSIK_IMP(TessikRead));
}

@end
