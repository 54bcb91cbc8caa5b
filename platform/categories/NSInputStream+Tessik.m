// File input streams move to the offset set through
// NSStreamFileCurrentOffsetKey, as the platform does elsewhere: here the
// offset is stored and answered YES, but reading goes on where it was. An
// offset set before opening applies when the stream opens; a stream at its
// end that is moved back reads again.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

#include <objc/runtime.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

@interface NSStream (TessikPlatformFileOffset)
- (void *)_loopID;
- (void)_setStatus:(NSStreamStatus)status;
@end

typedef BOOL (*SetPropertyIMP)(id, SEL, id, NSString *);
typedef void (*OpenIMP)(id, SEL);
static Class gFileInputStream;
static OpenIMP gOpen;
// Where an offset set before opening waits: the platform answers the offset
// key from the file itself.
static NSString *const kPendingOffsetKey = @"TessikPendingFileOffset";

static BOOL IsOpenStatus(NSStreamStatus status) {
  return status == NSStreamStatusOpen || status == NSStreamStatusReading || status == NSStreamStatusAtEnd;
}

// Moves the open file to the offset; NO when the system refuses.
static BOOL SeekOpenStream(NSInputStream *stream, long long offset) {
  const int fd = (int)(intptr_t)[stream _loopID];
  if (fd < 0 || lseek(fd, (off_t)offset, SEEK_SET) < 0) return NO;
  if ([stream streamStatus] == NSStreamStatusAtEnd) [stream _setStatus:NSStreamStatusOpen];
  return YES;
}

// The stream classes receive their common methods when they are first used,
// so the inherited method is looked up at each call, not at load.
static BOOL StoreProperty(id self, SEL _cmd, id value, NSString *key) {
  IMP inherited = class_getMethodImplementation(class_getSuperclass(gFileInputStream), _cmd);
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
  gOpen(self, _cmd);
  NSNumber *pending = [self propertyForKey:kPendingOffsetKey];
  if (pending && IsOpenStatus([self streamStatus])) SeekOpenStream(self, [pending longLongValue]);
}

@interface NSInputStream (TessikFileOffset)
@end

@implementation NSInputStream (TessikFileOffset)

+ (void)load {
  gFileInputStream = objc_lookUpClass("GSFileInputStream");
  if (!gFileInputStream) return;
  SEL setProperty = @selector(setProperty:forKey:);
  Method inherited = class_getInstanceMethod(gFileInputStream, setProperty);
  if (!inherited) return;
  class_addMethod(gFileInputStream, setProperty, (IMP)(void (*)(void))TessikSetProperty,
                  method_getTypeEncoding(inherited));
  // The file stream's own open, not an inherited one.
  gOpen = (OpenIMP)(void (*)(void))TessikReplaceMethod(gFileInputStream, NO, @selector(open), TESSIK_IMP(TessikOpen));
}

@end
