// -[NSUUID initWithUUIDString:] raises a character-conversion exception for
// text that is not ASCII, where it answers nil for every text that is not a
// UUID. Such text is refused before the platform's parser sees it.
#import <Foundation/Foundation.h>
#import <objc/runtime.h>

@interface NSUUID (TessikTextParsing)
- (instancetype)tessik_initWithUUIDString:(NSString *)string;
@end

@implementation NSUUID (TessikTextParsing)

+ (void)load {
  Method platform = class_getInstanceMethod(self, @selector(initWithUUIDString:));
  Method checked = class_getInstanceMethod(self, @selector(tessik_initWithUUIDString:));
  if (platform && checked) method_exchangeImplementations(platform, checked);
}

// After the exchange this name reaches the platform's parser.
- (instancetype)tessik_initWithUUIDString:(NSString *)string {
  if (string && ![string canBeConvertedToEncoding:NSASCIIStringEncoding]) {
    [self release];
    return nil;
  }
  return [self tessik_initWithUUIDString:string];
}

@end
