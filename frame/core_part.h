// The core part's services as this part sends them (class methods that the
// family's core part adds to NSException and NSDictionary). Only declared
// here; without the core part the tested ones are skipped and the others
// raise the platform's unrecognized-selector exception.
#pragma once

#include "real_plugin.h"

#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

@interface NSException (QuorvelCoreServices)
+ (CFMutableDictionaryRef)GetInstancesDictionaryZRV;
+ (void)PrepareNSExceptionZRV;
// A host exception object with one reference for the caller, or nil.
+ (REALobject)NewNSExceptionZRV:(NSException *)exception;
@end

@interface NSDictionary (QuorvelCoreServices)
// Host Dictionary with one reference for the caller.
+ (REALobject)ZRV_NSDictionaryRB:(NSDictionary *)dictionary;
// Not released by the caller.
+ (NSDictionary *)ZRV_NewNSDictionary:(REALobject)dictionary;
// Host Variant with one reference for the caller.
+ (REALvariant)ZRV_NewVariantFromNSObject:(id)object;
// Not released by the caller.
+ (id)ZRV_GetVariantAsNSObject:(REALvariant)variant;
+ (void)ZRV_FillVariantArray:(REALarrayObject)array toArray:(NSArray *)objects;
// Not released by the caller.
+ (NSArray *)ZRV_CreateVariantArray:(REALarrayObject)array ReturnNilOnZeroCount:(BOOL)nilOnZero;
@end
