// Platform exceptions are caught in plain Objective-C only; tests call
// through these.
#pragma once

#import <Foundation/Foundation.h>

#ifdef __cplusplus
extern "C" {
#endif

// Runs fn(context); answers the platform exception it raised, or nil.
NSException *CatchPlatformException(void (*fn)(void *), void *context);

#ifdef __cplusplus
}
#endif

// An object whose description raises FamilyTestFault, "description failed".
@interface FamilyTestFaultyObject : NSObject
@end
