// -[NSUUID initWithUUIDString:] raises a character-conversion exception for
// text that is not ASCII, where it answers nil for every text that is not a
// UUID. Such text is refused before the platform's parser sees it.
#import "TessikReplaceMethod.h"

static IMP platformInitWithUUIDString;

static id InitWithUUIDString(NSUUID *self, SEL _cmd, NSString *string) {
  if (string && ![string canBeConvertedToEncoding:NSASCIIStringEncoding]) {
    [self release];
    return nil;
  }
  return ((id (*)(id, SEL, NSString *))platformInitWithUUIDString)(self, _cmd, string);
}

@implementation NSUUID (TessikTextParsing)

+ (void)load {
  platformInitWithUUIDString =
      TessikReplaceMethod(self, NO, @selector(initWithUUIDString:), TESSIK_IMP(InitWithUUIDString));
}

@end
