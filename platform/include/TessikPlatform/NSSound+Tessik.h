// NSSound pieces GNUstep lacks, filled by the platform layer
// (categories/NSSound+Tessik.m) on platforms without them.
#import <AppKit/AppKit.h>

#ifndef __APPLE__
APPKIT_EXPORT NSString *const NSSoundPboardType;
#endif
