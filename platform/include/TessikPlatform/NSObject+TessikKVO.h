// Key-value observing members GNUstep lacks, filled by the platform layer
// (categories/NSObject+TessikKVO.m) on platforms without them.
#import <Foundation/Foundation.h>

#ifndef __APPLE__
@interface NSObject (TessikKVOContext)
- (void)removeObserver:(NSObject *)observer forKeyPath:(NSString *)keyPath context:(void *)context;
@end
#endif
