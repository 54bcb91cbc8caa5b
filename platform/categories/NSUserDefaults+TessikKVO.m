// Key-value notifications for values set through the defaults object: an
// observer of a key of NSUserDefaults hears every change made with the
// set...:forKey: and removeObjectForKey: members, as on macOS. GNUstep sends
// none. Every setter of GNUstep's defaults ends in setObject:forKey:, so the
// two members below carry the notifications; nested calls (one member calling
// the other) notify once, from the outermost call.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

static IMP platformSetObject;
static IMP platformRemoveObject;
static __thread int changeDepth;

static void setObjectNotifying(NSUserDefaults *self, SEL _cmd, id value, NSString *key) {
  BOOL outermost = changeDepth++ == 0 && key != nil;
  if (outermost) [self willChangeValueForKey:key];
  @try {
    ((void (*)(id, SEL, id, NSString *))(void (*)(void))platformSetObject)(self, _cmd, value, key);
  } @finally {
    changeDepth--;
  }
  if (outermost) [self didChangeValueForKey:key];
}

static void removeObjectNotifying(NSUserDefaults *self, SEL _cmd, NSString *key) {
  BOOL outermost = changeDepth++ == 0 && key != nil;
  if (outermost) [self willChangeValueForKey:key];
  @try {
    ((void (*)(id, SEL, NSString *))(void (*)(void))platformRemoveObject)(self, _cmd, key);
  } @finally {
    changeDepth--;
  }
  if (outermost) [self didChangeValueForKey:key];
}

@interface NSUserDefaults (TessikKVONotifications)
@end

@implementation NSUserDefaults (TessikKVONotifications)

+ (void)load {
  Class cls = self;
  platformSetObject = TessikReplaceMethod(cls, NO, @selector(setObject:forKey:), TESSIK_IMP(setObjectNotifying));
  platformRemoveObject = TessikReplaceMethod(cls, NO, @selector(removeObjectForKey:), TESSIK_IMP(removeObjectNotifying));
}

@end
