// removeObserver:forKeyPath:context:, which GNUstep lacks. GNUstep keeps at
// most one observation per observer and key path (a second registration
// replaces the first, context included), so the observation to remove is
// that one whatever its context.
#import "TessikPlatform/NSObject+TessikKVO.h"

@implementation NSObject (TessikKVOContext)

- (void)removeObserver:(NSObject *)observer forKeyPath:(NSString *)keyPath context:(void *)context {
  [self removeObserver:observer forKeyPath:keyPath];
}

@end
