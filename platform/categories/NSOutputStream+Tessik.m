// NSOutputStream as the platform has it elsewhere: streams to file URLs; a
// write before Open or after an error answers -1 and changes nothing (here a
// memory stream would take the bytes, and a file stream would replace the
// error of its open with its own); a write of no bytes answers 0 instead of
// raising; a write that fails leaves the stream in the error state with the
// system's error.
#import "TessikPlatform/NSStream+Tessik.h"
#import "TessikClassMethods.h"

#include <errno.h>
#include <objc/runtime.h>

@interface NSStream (TessikPlatformPrivate)
- (void)_recordError;
@end

@implementation NSOutputStream (TessikURLs)

+ (instancetype)outputStreamWithURL:(NSURL *)url append:(BOOL)shouldAppend {
  return [[[self alloc] initWithURL:url append:shouldAppend] autorelease];
}

// Only file URLs name a place to write to.
- (instancetype)initWithURL:(NSURL *)url append:(BOOL)shouldAppend {
  if (![url isFileURL] || ![url path]) {
    [self release];
    return nil;
  }
  return [self initToFileAtPath:[url path] append:shouldAppend];
}

@end

// The concrete stream classes that write themselves, with their own write.
typedef NSInteger (*WriteIMP)(id, SEL, const uint8_t *, NSUInteger);
static TessikClassMethod gWriters[] = {
    {"GSFileOutputStream", Nil, NULL},
    {"GSDataOutputStream", Nil, NULL},
    {"GSBufferOutputStream", Nil, NULL},
    {"GSSocketOutputStream", Nil, NULL},
};

static NSInteger TessikWrite(id self, SEL _cmd, const uint8_t *buffer, NSUInteger length) {
  const NSStreamStatus status = [self streamStatus];
  if (status == NSStreamStatusNotOpen || status == NSStreamStatusError) return -1;
  if (length == 0) return 0;
  WriteIMP write = (WriteIMP)(void (*)(void))TessikClassMethodOf(gWriters, TESSIK_COUNT(gWriters), self);
  if (!write) return -1;
  errno = 0;
  NSInteger written = write(self, _cmd, buffer, length);
  const int failure = errno;
  if (written < 0 && failure && ![self streamError] && [self respondsToSelector:@selector(_recordError)]) {
    errno = failure;
    [self _recordError];
  }
  return written;
}

@interface NSOutputStream (TessikWrites)
@end

@implementation NSOutputStream (TessikWrites)

+ (void)load {
  TessikReplaceInClasses(gWriters, TESSIK_COUNT(gWriters), @selector(write:maxLength:), TESSIK_IMP(TessikWrite));
}

@end
