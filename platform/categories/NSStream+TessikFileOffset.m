// File streams move to the offset set through NSStreamFileCurrentOffsetKey,
// as the platform does elsewhere: here the offset is stored and answered
// YES, but reading or writing goes on where it was. An offset set before
// opening applies when the stream opens; an input stream at its end that is
// moved back reads again. A negative offset, a closed stream and a file
// opened for appending (where every write goes to the end) answer NO.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

#include <fcntl.h>
#include <objc/runtime.h>
#include <stdint.h>
#include <sys/types.h>
#include <unistd.h>

@interface NSStream (TessikPlatformFileOffset)
- (void *)_loopID;
- (void)_setStatus:(NSStreamStatus)status;
@end

typedef BOOL (*SetPropertyIMP)(id, SEL, id, NSString *);
typedef void (*OpenIMP)(id, SEL);

// The file stream classes, with their own open.
static struct {
  const char *className;
  Class cls;
  OpenIMP open;
} gFileStreams[] = {
    {"GSFileInputStream", Nil, NULL},
    {"GSFileOutputStream", Nil, NULL},
};
enum { kFileStreamCount = sizeof gFileStreams / sizeof gFileStreams[0] };

// Where an offset set before opening waits: the platform answers the offset
// key from the file itself.
static NSString *const kPendingOffsetKey = @"TessikPendingFileOffset";

static BOOL IsOpenStatus(NSStreamStatus status) {
  return status == NSStreamStatusOpen || status == NSStreamStatusReading || status == NSStreamStatusWriting ||
         status == NSStreamStatusAtEnd;
}

// Moves the open file to the offset; NO when the system refuses or the file
// appends whatever its offset.
static BOOL SeekOpenStream(NSStream *stream, long long offset) {
  const int fd = (int)(intptr_t)[stream _loopID];
  if (fd < 0) return NO;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) || lseek(fd, (off_t)offset, SEEK_SET) < 0) return NO;
  if ([stream streamStatus] == NSStreamStatusAtEnd) [stream _setStatus:NSStreamStatusOpen];
  return YES;
}

static int FileStreamIndex(id stream) {
  for (int i = 0; i < kFileStreamCount; i++)
    if (gFileStreams[i].cls && [stream isKindOfClass:gFileStreams[i].cls]) return i;
  return -1;
}

// The stream classes receive their common methods when they are first used,
// so the inherited method is looked up at each call, not at load.
static BOOL StoreProperty(id self, SEL _cmd, id value, NSString *key) {
  const int i = FileStreamIndex(self);
  if (i < 0) return NO;
  IMP inherited = class_getMethodImplementation(class_getSuperclass(gFileStreams[i].cls), _cmd);
  return ((SetPropertyIMP)(void (*)(void))inherited)(self, _cmd, value, key);
}

static BOOL TessikSetProperty(id self, SEL _cmd, id value, NSString *key) {
  if (![key isEqual:NSStreamFileCurrentOffsetKey]) return StoreProperty(self, _cmd, value, key);
  if (![value respondsToSelector:@selector(longLongValue)] || [value longLongValue] < 0) return NO;
  if (IsOpenStatus([self streamStatus])) return SeekOpenStream(self, [value longLongValue]);
  if ([self streamStatus] != NSStreamStatusNotOpen) return NO;
  return StoreProperty(self, _cmd, value, kPendingOffsetKey);
}

static void TessikOpen(id self, SEL _cmd) {
  const int i = FileStreamIndex(self);
  if (i < 0) return;
  gFileStreams[i].open(self, _cmd);
  NSNumber *pending = [self propertyForKey:kPendingOffsetKey];
  if (pending && IsOpenStatus([self streamStatus])) SeekOpenStream(self, [pending longLongValue]);
}

@interface NSStream (TessikFileOffset)
@end

@implementation NSStream (TessikFileOffset)

+ (void)load {
  SEL setProperty = @selector(setProperty:forKey:);
  for (int i = 0; i < kFileStreamCount; i++) {
    Class cls = objc_lookUpClass(gFileStreams[i].className);
    Method inherited = cls ? class_getInstanceMethod(cls, setProperty) : NULL;
    if (!inherited) continue;
    class_addMethod(cls, setProperty, (IMP)(void (*)(void))TessikSetProperty, method_getTypeEncoding(inherited));
    // The file stream's own open, not an inherited one.
    gFileStreams[i].open = (OpenIMP)(void (*)(void))TessikReplaceMethod(cls, NO, @selector(open), TESSIK_IMP(TessikOpen));
    gFileStreams[i].cls = cls;
  }
}

@end
