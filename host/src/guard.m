// Catches platform exceptions that escape plug-in code (only plain
// Objective-C may catch them on this runtime).
#import <Foundation/Foundation.h>

#include <stdlib.h>
#include <string.h>

static char *copy_text(NSString *s) { return strdup(s && [s UTF8String] ? [s UTF8String] : ""); }

int xhost_platform_guard(void (*fn)(void *), void *ctx, char **name, char **reason) {
  @try {
    fn(ctx);
    return 0;
  } @catch (NSException *e) {
    *name = copy_text([e name]);
    *reason = copy_text([e reason]);
    return 1;
  } @catch (id other) {
    *name = copy_text(NSStringFromClass([other class]));
    *reason = copy_text([other description]);
    return 1;
  }
}
