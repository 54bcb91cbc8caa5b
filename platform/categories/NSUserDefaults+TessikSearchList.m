// Defaults objects made with -init or -initWithUser: for the current user
// search as the standard defaults do, and -stringForKey: answers a number's
// text.
//
// GNUstep's +standardUserDefaults makes its object with -init and then fills
// the search list itself, so -init leaves the list empty and an object made
// that way reads nothing, not even what is written to it. Here such an
// object takes the standard defaults' search list and the volatile domains
// it reads (arguments, languages, registration), and reads the persistent
// domains of that list. +standardUserDefaults still gets GNUstep's empty
// list, which it relies on.
#import "TessikReplaceMethod.h"

static IMP platformStandardUserDefaults, platformInitWithUser, platformStringForKey;

// How deep this thread is inside +standardUserDefaults.
static __thread int standardDepth = 0;

static void SearchAsTheStandardDefaults(NSUserDefaults *defaults) {
  NSUserDefaults *standard = [NSUserDefaults standardUserDefaults];
  if (!standard || standard == defaults) return;
  NSEnumerator *names = [[standard volatileDomainNames] objectEnumerator];
  for (NSString *name; (name = [names nextObject]);) {
    NSDictionary *domain = [standard volatileDomainForName:name];
    if ([name isEqualToString:NSRegistrationDomain])
      [defaults registerDefaults:domain];
    else if (![defaults volatileDomainForName:name] && domain)
      [defaults setVolatileDomain:domain forName:name];
  }
  [defaults setSearchList:[standard searchList]];
  [defaults synchronize];  // reads the persistent domains of the list
}

static id StandardUserDefaults(Class self, SEL _cmd) {
  id standard = nil;
  standardDepth++;
  @try {
    standard = ((id (*)(Class, SEL))platformStandardUserDefaults)(self, _cmd);
  } @finally {
    standardDepth--;
  }
  return standard;
}

// -init reaches this through -initWithUser: with the current user's name.
static id InitWithUser(NSUserDefaults *self, SEL _cmd, NSString *user) {
  self = ((id (*)(id, SEL, NSString *))platformInitWithUser)(self, _cmd, user);
  if (self && standardDepth == 0 && (!user || [user isEqualToString:NSUserName()]) && [[self searchList] count] == 0)
    SearchAsTheStandardDefaults(self);
  return self;
}

static NSString *StringForKey(NSUserDefaults *self, SEL _cmd, NSString *defaultName) {
  NSString *text = ((NSString * (*)(id, SEL, NSString *)) platformStringForKey)(self, _cmd, defaultName);
  if (text) return text;
  id value = [self objectForKey:defaultName];
  return [value isKindOfClass:[NSNumber class]] ? [value stringValue] : nil;
}

@implementation NSUserDefaults (TessikSearchList)

+ (void)load {
  platformStandardUserDefaults =
      TessikReplaceMethod(self, YES, @selector(standardUserDefaults), TESSIK_IMP(StandardUserDefaults));
  platformInitWithUser = TessikReplaceMethod(self, NO, @selector(initWithUser:), TESSIK_IMP(InitWithUser));
  platformStringForKey = TessikReplaceMethod(self, NO, @selector(stringForKey:), TESSIK_IMP(StringForKey));
}

@end
