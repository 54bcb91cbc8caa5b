// Host arrays to and from platform arrays.
#pragma once

#include "real_plugin.h"

#include <stdint.h>

#ifdef __OBJC__
@class NSArray, NSMutableArray;

// Appends each platform string, in order, to the host String array.
void FillStringArray(REALarrayString array, NSArray *strings);
// Appends each number's intValue, in order, to the host Integer array.
void FillIntegerArray(REALarrayInteger array, NSArray *numbers);
// Appends each NSBundle, wrapped as NSBundleZRV, to the host object array.
void FillNSBundleArray(REALarrayObject array, NSArray *bundles);
// Autoreleased platform array of the host String array's non-empty elements;
// nil for a nil host array.
NSMutableArray *StringsOfHostArray(REALarrayString array);
#endif

// Element `index` of a host String array with one reference for the caller;
// null for the empty string or when it cannot be read (an index beyond the
// upper bound also raises OutOfBoundsException).
REALstring ReadStringArrayElement(REALarrayString array, int64_t index);
// Element `index` of a host Integer array; 0 when it cannot be read (an index
// beyond the upper bound also raises OutOfBoundsException).
int64_t ReadIntegerArrayElement(REALarrayInteger array, int64_t index);

// Once per process, before the first element read, the layout self-test
// decides whether elements are read straight from the host array's memory.
extern uint8_t ArrayAccessTested;
extern uint8_t ArrayAccessSuccess;
// Runs the self-test on a host Integer array of upper bound 1234 made for it
// (may be null); sets ArrayAccessSuccess when every check passes.
void TestArray(REALarrayInteger array);
