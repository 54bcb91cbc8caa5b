#import "platform_catch.h"

NSException *CatchPlatformException(void (*fn)(void *), void *context) {
  @try {
    fn(context);
  } @catch (NSException *exception) {
    return exception;
  }
  return nil;
}

@implementation FamilyTestFaultyObject
- (NSString *)description {
  [NSException raise:@"FamilyTestFault" format:@"description failed"];
  return nil;
}
@end
