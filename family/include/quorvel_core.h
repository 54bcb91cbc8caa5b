/*
 * QuorvelCore: the family's core part and the family classes that the other
 * parts create or read by name. A REAL plug-in of its own (QuorvelCore.so),
 * loaded before the parts that lean on it.
 *
 * Other parts reach the core only by sending the messages declared below;
 * this header is the contract, declared once: the other parts include it for
 * the declarations and the family class layouts, and link nothing of the core.
 *
 * ---------------------------------------------------------------- ownership
 *
 *   +[NSException GetInstancesDictionaryZRV]     the one process-wide mutable
 *        dictionary (no callbacks: pointer keys and values, nothing retained)
 *   +[NSException PrepareNSExceptionZRV]         idempotent; creates the dictionary
 *   +[NSException NewNSExceptionZRV:]            NSExceptionZRV, one reference for
 *        the caller; nil for nil. Message is
 *        "A Cocoa <name> was not handled: <reason>"
 *   +[NSDictionary ZRV_NSDictionaryRB:]          host Dictionary, one reference; nil for nil
 *   +[NSDictionary ZRV_NewNSDictionary:]         NSDictionary, autoreleased; nil for nil
 *   +[NSDictionary ZRV_NewVariantFromNSObject:]  Variant, one reference; nil for nil/NSNull
 *   +[NSDictionary ZRV_GetVariantAsNSObject:]    platform object, autoreleased
 *   +[NSDictionary ZRV_FillVariantArray:toArray:]          appends to the host array
 *   +[NSDictionary ZRV_CreateVariantArray:ReturnNilOnZeroCount:]  NSArray, autoreleased
 *   +[ZRVREALobjectWrapper wrap:]                autoreleased; holds one host
 *        reference (REALLockObject) until deallocated
 *
 * Arguments are borrowed. A value that cannot be converted raises an
 * NSException named NSInvalidArgumentException, which the caller's guard
 * reports; no host reference is left behind. Data for which the host makes no
 * MemoryBlock raises the host's OutOfMemoryException ("Failed to allocate a
 * memoryblock with <n> bytes in size.") and converts to Nil.
 *
 * ------------------------------------------------------- platform -> host
 *
 *   nil, NSNull                      Nil (a null Variant handle)
 *   NSString                         String (UTF-8)
 *   NSNumber boolean                 Boolean
 *   NSNumber float/double            Double
 *   NSNumber integer                 Integer (Int64); unsigned above 2^63-1: Double
 *   NSDate                           Date
 *   NSData                           MemoryBlock (a copy; empty data: a 0-byte block)
 *   NSArray                          object array of Variants, each element converted
 *   NSDictionary                     Dictionary, keys and values converted
 *   ZRVREALobjectWrapper             the host object it holds
 *   object registered in the instance dictionary   that host object
 *   any other object                 NSObjectZRV holding the retained object
 *
 * ------------------------------------------------------- host -> platform
 *
 *   Nil                              nil (NSNull inside arrays and dictionaries)
 *   Int32, Int64                     NSNumber (long long)
 *   Double                           NSNumber (double)
 *   Boolean                          NSNumber (bool)
 *   Date                             NSDate
 *   String                           NSString
 *   Dictionary                       NSDictionary
 *   MemoryBlock                      NSData (a copy)
 *   String(), Integer(), Variant()/object arrays    NSArray, elements converted
 *   NSObjectZRV, NSErrorZRV, NSExceptionZRV, CFObjectZRV and its subclasses
 *                                    the platform object they hold
 *   NSRangeZRV, NSPointZRV, NSSizeZRV, NSRectZRV    NSValue of the struct
 *   any other host object (the other parts' wrappers included)
 *                                    ZRVREALobjectWrapper holding it
 *   other Variant types (Single, Currency, Color...)  not converted: raises
 *   arrays of another element kind   not converted: raises
 *
 * ------------------------------------------------- family class layouts
 *
 * Instance data, at the offset the host writes into each class record.
 */
#ifndef QUORVEL_CORE_H
#define QUORVEL_CORE_H

#include "real_plugin.h"

#include <stdint.h>

/* The value the CF wrapper classes keep in their third field. */
#define QUORVEL_CF_WRAPPER_MARKER 0x52424346ULL

typedef struct CFObjectZRVData {  /* CFObjectZRV and every subclass */
  const void *object;             /* the CF object, one CFRetain */
  uint64_t reserved;
  uint64_t marker;                /* QUORVEL_CF_WRAPPER_MARKER, set by the constructor */
} CFObjectZRVData;

typedef struct NSObjectHolderData {  /* NSObjectZRV, NSErrorZRV, NSExceptionZRV */
  void *object;                      /* the retained platform object or null */
} NSObjectHolderData;

typedef struct NSRangeZRVData { int64_t location, length; } NSRangeZRVData;
typedef struct NSPointZRVData { double x, y; } NSPointZRVData;
typedef struct NSSizeZRVData { double width, height; } NSSizeZRVData;
typedef struct NSRectZRVData { double x, y, width, height; } NSRectZRVData;

#ifdef __OBJC__
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

@interface NSException (QuorvelCore)
+ (CFMutableDictionaryRef)GetInstancesDictionaryZRV;
+ (void)PrepareNSExceptionZRV;
+ (REALobject)NewNSExceptionZRV:(NSException *)exception;
@end

@interface NSDictionary (QuorvelCore)
+ (REALobject)ZRV_NSDictionaryRB:(NSDictionary *)dictionary;
+ (NSDictionary *)ZRV_NewNSDictionary:(REALobject)dictionary;
+ (REALvariant)ZRV_NewVariantFromNSObject:(id)object;
+ (id)ZRV_GetVariantAsNSObject:(REALvariant)variant;
+ (void)ZRV_FillVariantArray:(REALobject)hostArray toArray:(NSArray *)array;
+ (NSArray *)ZRV_CreateVariantArray:(REALobject)hostArray ReturnNilOnZeroCount:(BOOL)nilOnZero;
@end

@interface ZRVREALobjectWrapper : NSObject {
  REALobject object_;
}
+ (id)wrap:(REALobject)object;
- (id)initWithHostObject:(REALobject)object;
- (REALobject)hostObject;  /* borrowed */
@end
#endif

#endif
