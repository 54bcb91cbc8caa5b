// NSUserDefaults members GNUstep lacks, stored as the platform stores them
// elsewhere: a path-based file URL as its path abbreviated with a tilde, any
// other URL as a keyed archive. Also the empty key, which GNUstep reads and
// removes but refuses to set.
#import "TessikPlatform/NSUserDefaults+Tessik.h"

#import "TessikReplaceMethod.h"

static IMP GNUstepSetObjectForKey;

// The empty key goes into the application's domain, where GNUstep's own
// setter puts every other key.
static void SetObjectForKey(NSUserDefaults *self, SEL _cmd, id value, NSString *key) {
  if (!value || ![key isKindOfClass:[NSString class]] || [key length]) {
    ((void (*)(id, SEL, id, NSString *))(void (*)(void))GNUstepSetObjectForKey)(self, _cmd, value, key);
    return;
  }
  NSString *application = [[NSProcessInfo processInfo] processName];
  NSMutableDictionary *domain = [[[self persistentDomainForName:application] mutableCopy] autorelease];
  if (!domain) domain = [NSMutableDictionary dictionary];
  [domain setObject:value forKey:key];
  [self setPersistentDomain:domain forName:application];
}

@interface NSUserDefaults (TessikEmptyKey)
@end

@implementation NSUserDefaults (TessikEmptyKey)

+ (void)load {
  GNUstepSetObjectForKey =
      TessikReplaceMethod(self, NO, @selector(setObject:forKey:), TESSIK_IMP(SetObjectForKey));
}

@end

@implementation NSUserDefaults (TessikURLsAndForcedValues)

- (NSURL *)URLForKey:(NSString *)defaultName {
  id value = [self objectForKey:defaultName];
  if ([value isKindOfClass:[NSString class]])
    return [value length] ? [NSURL fileURLWithPath:[value stringByExpandingTildeInPath]] : nil;
  if ([value isKindOfClass:[NSData class]]) {
    // Data that is no archived URL gives nil, as on macOS, not an exception.
    // The unarchiver is made here rather than by unarchiveObjectWithData:,
    // which loses it when its initialiser raises on such data.
    NSKeyedUnarchiver *unarchiver = [NSKeyedUnarchiver alloc];
    id url = nil;
    @try {
      unarchiver = [unarchiver initForReadingWithData:value];
      url = [[[unarchiver decodeObjectForKey:@"root"] retain] autorelease];
      [unarchiver finishDecoding];
    } @catch (NSException *e) {
      url = nil;
    }
    [unarchiver release];
    return [url isKindOfClass:[NSURL class]] ? url : nil;
  }
  return nil;
}

- (void)setURL:(NSURL *)url forKey:(NSString *)defaultName {
  id value = nil;
  if (url && [url isFileURL] && [[url absoluteURL] path])
    value = [[[url absoluteURL] path] stringByAbbreviatingWithTildeInPath];
  else if (url)
    value = [NSKeyedArchiver archivedDataWithRootObject:url];
  [self setObject:value forKey:defaultName];
}

// No managed preferences here: nothing is ever forced.
- (BOOL)objectIsForcedForKey:(NSString *)key {
  return NO;
}

- (BOOL)objectIsForcedForKey:(NSString *)key inDomain:(NSString *)domain {
  return NO;
}

@end
