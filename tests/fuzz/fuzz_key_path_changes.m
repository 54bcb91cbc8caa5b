// A change made by the key-path harness, with the platform exception it may
// raise caught here, in Objective-C, where it is named; answers whether one
// was raised.
#import <Foundation/Foundation.h>

BOOL FuzzChangeRaised(void (*change)(void *), void *context) {
  @try {
    change(context);
  } @catch (id exception) {
    return YES;
  }
  return NO;
}
