// File streams move to the offset set through NSStreamFileCurrentOffsetKey,
// as the platform does elsewhere: here the offset is stored and answered
// YES, but reading or writing goes on where it was. An offset set before
// opening applies when the stream opens; an input stream at its end that is
// moved back reads again. A negative offset, a closed stream and a file
// opened for appending (where every write goes to the end) answer NO.
#import <Foundation/Foundation.h>

#import "TessikClassMethods.h"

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
static TessikClassMethod gFileStreams[] = {
    {"GSFileInputStream", Nil, NULL},
    {"GSFileOutputStream", Nil, NULL},
};
enum { kFileStreamCount = TESSIK_COUNT(gFileStreams) };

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

// The stream classes receive their common methods when they are first used,
// so the inherited method is looked up at each call, not at load.
static BOOL StoreProperty(id self, SEL _cmd, id value, NSString *key) {
  for (int i = 0; i < kFileStreamCount; i++) {
    if (!gFileStreams[i].cls || ![self isKindOfClass:gFileStreams[i].cls]) continue;
    IMP inherited = class_getMethodImplementation(class_getSuperclass(gFileStreams[i].cls), _cmd);
    return ((SetPropertyIMP)(void (*)(void))inherited)(self, _cmd, value, key);
  }
  return NO;
}

static BOOL TessikSetProperty(id self, SEL _cmd, id value, NSString *key) {
  if (![key isEqual:NSStreamFileCurrentOffsetKey]) return StoreProperty(self, _cmd, value, key);
  if (![value respondsToSelector:@selector(longLongValue)] || [value longLongValue] < 0) return NO;
  if (IsOpenStatus([self streamStatus])) return SeekOpenStream(self, [value longLongValue]);
  if ([self streamStatus] != NSStreamStatusNotOpen) return NO;
  return StoreProperty(self, _cmd, value, kPendingOffsetKey);
}

static void TessikOpen(id self, SEL _cmd) {
  OpenIMP open = (OpenIMP)(void (*)(void))TessikClassMethodOf(gFileStreams, kFileStreamCount, self);
  if (!open) return;
  open(self, _cmd);
  NSNumber *pending = [self propertyForKey:kPendingOffsetKey];
  if (pending && IsOpenStatus([self streamStatus])) SeekOpenStream(self, [pending longLongValue]);
}

@interface NSStream (TessikFileOffset)
@end

@implementation NSStream (TessikFileOffset)

+ (void)load {
  // The file stream's own open, not an inherited one; the offset property is
  // added beside it.
  TessikReplaceInClasses(gFileStreams, kFileStreamCount, @selector(open), TESSIK_IMP(TessikOpen));
  SEL setProperty = @selector(setProperty:forKey:);
  for (int i = 0; i < kFileStreamCount; i++) {
    Method inherited = gFileStreams[i].cls ? class_getInstanceMethod(gFileStreams[i].cls, setProperty) : NULL;
    if (inherited)
      class_addMethod(gFileStreams[i].cls, setProperty, (IMP)(void (*)(void))TessikSetProperty,
                      method_getTypeEncoding(inherited));
  }
}

@end
