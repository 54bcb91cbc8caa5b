// The shared frameworks and shared support folders of a bundle, beside its
// private frameworks folder as the platform lays them out. Like the other
// path accessors, they answer the path whether or not the folder exists.
//
// The main bundle's code is the running program, so it is loaded, as macOS
// answers; GNUstep answers NO until something sends it -load.
#import "TessikReplaceMethod.h"

static IMP platformIsLoaded;

// Set while this thread asks for the main bundle, which GNUstep may make
// (and ask things of) on the way.
static __thread BOOL askingForMain = NO;

static BOOL IsLoaded(NSBundle *self, SEL _cmd) {
  if (((BOOL (*)(id, SEL))(void (*)(void))platformIsLoaded)(self, _cmd)) return YES;
  if (askingForMain) return NO;
  askingForMain = YES;
  NSBundle *main = nil;
  @try {
    main = [NSBundle mainBundle];
  } @finally {
    askingForMain = NO;
  }
  return self == main;
}

@implementation NSBundle (Tessik)

+ (void)load {
  platformIsLoaded = TessikReplaceMethod(self, NO, @selector(isLoaded), TESSIK_IMP(IsLoaded));
}

- (NSString *)sharedFrameworksPath {
  return [[[self privateFrameworksPath] stringByDeletingLastPathComponent]
      stringByAppendingPathComponent:@"SharedFrameworks"];
}

- (NSString *)sharedSupportPath {
  return [[[self privateFrameworksPath] stringByDeletingLastPathComponent]
      stringByAppendingPathComponent:@"SharedSupport"];
}

@end
