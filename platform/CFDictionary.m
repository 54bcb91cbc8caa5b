// Dictionaries: NSMutableDictionary for object keys and values; with null
// callbacks on a side, a map table that compares and keeps that side's
// pointers as they are.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

@interface CFPointerDictionary : NSObject {
 @public
  NSMapTable *table;
}
@end

@implementation CFPointerDictionary
- (void)dealloc {
  if (table) NSFreeMapTable(table);
  [super dealloc];
}
@end

static const void *RetainObject(CFAllocatorRef allocator, const void *value) {
  (void)allocator;
  return CFRetain(value);
}

static const void *CopyString(CFAllocatorRef allocator, const void *value) {
  (void)allocator;
  return [(id)value copy];
}

static void ReleaseObject(CFAllocatorRef allocator, const void *value) {
  (void)allocator;
  CFRelease(value);
}

static CFStringRef DescribeObject(const void *value) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSString *description = [[(id)value description] copy];
  [pool release];
  return (CFStringRef)description;
}

static Boolean EqualObjects(const void *value1, const void *value2) {
  return [(id)value1 isEqual:(id)value2] ? true : false;
}

static CFHashCode HashObject(const void *value) {
  return (CFHashCode)[(id)value hash];
}

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {
    0, RetainObject, ReleaseObject, DescribeObject, EqualObjects, HashObject};
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {
    0, CopyString, ReleaseObject, DescribeObject, EqualObjects, HashObject};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {
    0, RetainObject, ReleaseObject, DescribeObject, EqualObjects};

typedef enum { kPointerSide, kObjectSide, kUnsupportedSide } CallBackKind;

// Null or empty callbacks keep pointers; ours keep objects.
static CallBackKind KindOfCallBacks(CFDictionaryRetainCallBack retain, CFDictionaryReleaseCallBack release,
                                    CFDictionaryEqualCallBack equal) {
  if (!retain && !release && !equal) return kPointerSide;
  if ((retain == RetainObject || retain == CopyString) && release == ReleaseObject) return kObjectSide;
  return kUnsupportedSide;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks *keyCallBacks,
                                                 const CFDictionaryValueCallBacks *valueCallBacks) {
  (void)allocator;
  CallBackKind keys = keyCallBacks ? KindOfCallBacks(keyCallBacks->retain, keyCallBacks->release,
                                                     keyCallBacks->equal)
                                   : kPointerSide;
  CallBackKind values = valueCallBacks ? KindOfCallBacks(valueCallBacks->retain, valueCallBacks->release,
                                                         valueCallBacks->equal)
                                       : kPointerSide;
  if (keys == kUnsupportedSide || values == kUnsupportedSide || capacity < 0) return NULL;
  if (keys == kObjectSide && values == kObjectSide)
    return (CFMutableDictionaryRef)[[NSMutableDictionary alloc] initWithCapacity:(NSUInteger)capacity];
  CFPointerDictionary *dictionary = [[CFPointerDictionary alloc] init];
  dictionary->table = NSCreateMapTable(
      keys == kObjectSide ? NSObjectMapKeyCallBacks : NSNonOwnedPointerOrNullMapKeyCallBacks,
      values == kObjectSide ? NSObjectMapValueCallBacks : NSNonOwnedPointerMapValueCallBacks,
      (NSUInteger)capacity);
  return (CFMutableDictionaryRef)dictionary;
}

// The map table of a pointer dictionary; NULL for a Foundation dictionary.
static NSMapTable *PointerTable(CFDictionaryRef theDict) {
  id dictionary = (id)theDict;
  return [dictionary isKindOfClass:[CFPointerDictionary class]] ? ((CFPointerDictionary *)dictionary)->table
                                                                : NULL;
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  if (!theDict) return;
  NSMapTable *table = PointerTable(theDict);
  if (table)
    NSMapInsert(table, key, value);
  else if (key && value)
    [(NSMutableDictionary *)theDict setObject:(id)value forKey:(id)key];
}

const void *CFDictionaryGetValue(CFDictionaryRef theDict, const void *key) {
  if (!theDict) return NULL;
  NSMapTable *table = PointerTable(theDict);
  if (table) return NSMapGet(table, key);
  return key ? [(NSDictionary *)theDict objectForKey:(id)key] : NULL;
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key) {
  if (!theDict) return;
  NSMapTable *table = PointerTable(theDict);
  if (table)
    NSMapRemove(table, key);
  else if (key)
    [(NSMutableDictionary *)theDict removeObjectForKey:(id)key];
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
  if (!theDict) return 0;
  NSMapTable *table = PointerTable(theDict);
  return table ? (CFIndex)NSCountMapTable(table) : (CFIndex)[(NSDictionary *)theDict count];
}
