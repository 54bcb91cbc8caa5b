// What the guard of platform callbacks writes: a callback has no host call to
// raise into, so its failures go to the system log.
#import <Foundation/Foundation.h>

void LogCallbackPlatformException(void *exception) { NSLog(@"%@", (NSException *)exception); }

void LogCallbackFailure(const char *description) {
  NSLog(@"%s", description ? description : "");
}
