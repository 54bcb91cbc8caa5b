// ZRVREALobjectWrapper: a platform object that keeps one host object
// referenced for as long as it lives.
#import "core_frame.h"
#import "quorvel_core.h"

@implementation ZRVREALobjectWrapper

+ (id)wrap:(REALobject)object {
  if (!object) return nil;
  return [[(ZRVREALobjectWrapper *)[self alloc] initWithHostObject:object] autorelease];
}

- (id)initWithHostObject:(REALobject)object {
  if ((self = [super init])) {
    object_ = object;
    CoreLockObject(object_);
  }
  return self;
}

- (REALobject)hostObject {
  return object_;
}

- (void)dealloc {
  CoreUnlockObject(object_);
  object_ = NULL;
  [super dealloc];
}

- (NSString *)description {
  return [NSString stringWithFormat:@"<ZRVREALobjectWrapper %p: %s %p>", (void *)self,
                                    CoreClassNameOf(object_), (void *)object_];
}

@end
