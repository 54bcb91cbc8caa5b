// Numbers: NSNumber objects made and read by CF number type.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>
#include <string.h>

CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType, const void *valuePtr) {
  (void)allocator;
  if (!valuePtr) return NULL;
  NSNumber *number = [NSNumber alloc];
  switch (theType) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: return (CFNumberRef)[number initWithChar:*(const SInt8 *)valuePtr];
    case kCFNumberSInt16Type:
    case kCFNumberShortType: return (CFNumberRef)[number initWithShort:*(const SInt16 *)valuePtr];
    case kCFNumberSInt32Type:
    case kCFNumberIntType: return (CFNumberRef)[number initWithInt:*(const SInt32 *)valuePtr];
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: return (CFNumberRef)[number initWithLongLong:*(const SInt64 *)valuePtr];
    case kCFNumberLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: return (CFNumberRef)[number initWithLong:*(const long *)valuePtr];
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: return (CFNumberRef)[number initWithFloat:*(const Float32 *)valuePtr];
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType: return (CFNumberRef)[number initWithDouble:*(const Float64 *)valuePtr];
  }
  [number release];
  return NULL;
}

static bool IsFloatingNumber(NSNumber *number) {
  const char *type = [number objCType];
  return type && (type[0] == 'f' || type[0] == 'd');
}

// Writes the value as type T; true when reading it back gives the same value.
#define STORE_INTEGER(T)                                      \
  {                                                           \
    T stored = (T)integer;                                    \
    memcpy(valuePtr, &stored, sizeof stored);                 \
    return stored == integer && (!floating || (double)stored == real); \
  }
#define STORE_REAL(T)                                                          \
  {                                                                            \
    T stored = (T)real;                                                        \
    memcpy(valuePtr, &stored, sizeof stored);                                  \
    if (floating) return (double)stored == real || real != real;              \
    return stored > -9.2e18 && stored < 9.2e18 && (long long)stored == integer; \
  }

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void *valuePtr) {
  if (!number || !valuePtr) return false;
  NSNumber *object = (NSNumber *)number;
  bool floating = IsFloatingNumber(object);
  long long integer = [object longLongValue];
  double real = [object doubleValue];
  switch (theType) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: STORE_INTEGER(SInt8)
    case kCFNumberSInt16Type:
    case kCFNumberShortType: STORE_INTEGER(SInt16)
    case kCFNumberSInt32Type:
    case kCFNumberIntType: STORE_INTEGER(SInt32)
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: STORE_INTEGER(SInt64)
    case kCFNumberLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: STORE_INTEGER(long)
    case kCFNumberFloat32Type:
    case kCFNumberFloatType: STORE_REAL(Float32)
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    case kCFNumberCGFloatType: STORE_REAL(Float64)
  }
  return false;
}
