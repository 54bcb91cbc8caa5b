// CF dictionaries: with null callbacks nothing is retained and keys compare
// by address; with the object callbacks it is a Foundation dictionary.
#include <CoreFoundation/CoreFoundation.h>
#import <Foundation/Foundation.h>

#include "pool_test_base.h"

class Dictionary : public PlatformTest {};

TEST_F(Dictionary, NullCallbacksKeepNoObjectAlive) {
  NSObject *key = [[NSObject alloc] init];
  NSObject *value = [[NSObject alloc] init];
  NSUInteger keyCount = [key retainCount], valueCount = [value retainCount];

  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, NULL, NULL);
  ASSERT_NE(dictionary, nullptr);
  EXPECT_EQ(CFGetTypeID(dictionary), CFDictionaryGetTypeID());
  CFDictionarySetValue(dictionary, key, value);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, key), value);
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
  EXPECT_EQ([key retainCount], keyCount);
  EXPECT_EQ([value retainCount], valueCount);

  CFDictionaryRemoveValue(dictionary, key);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, key), nullptr);
  EXPECT_EQ([key retainCount], keyCount);
  EXPECT_EQ([value retainCount], valueCount);

  CFDictionarySetValue(dictionary, key, value);
  CFRelease(dictionary);  // releasing the dictionary releases neither
  EXPECT_EQ([key retainCount], keyCount);
  EXPECT_EQ([value retainCount], valueCount);
  [key release];
  [value release];
}

TEST_F(Dictionary, NullCallbacksTakeAnyPointerAndCompareAddresses) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 4, NULL, NULL);
  // Not objects: nothing may be sent to them.
  const void *keyA = (const void *)0x1000, *keyB = (const void *)0x2000;
  CFDictionarySetValue(dictionary, keyA, (const void *)0x11);
  CFDictionarySetValue(dictionary, keyB, (const void *)0x22);
  CFDictionarySetValue(dictionary, keyA, (const void *)0x33);  // replaces
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 2);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, keyA), (const void *)0x33);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, keyB), (const void *)0x22);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, (const void *)0x3000), nullptr);
  CFDictionaryRemoveValue(dictionary, (const void *)0x3000);  // absent: nothing happens
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 2);

  // Equal strings at different addresses are different keys.
  NSString *first = [[NSString alloc] initWithFormat:@"%s", "same"];
  NSString *second = [[NSString alloc] initWithFormat:@"%s", "same"];
  ASSERT_NE(first, second);
  CFDictionarySetValue(dictionary, first, (const void *)0x1);
  EXPECT_EQ(CFDictionaryGetValue(dictionary, second), nullptr);
  CFRelease(dictionary);
  [first release];
  [second release];
}

TEST_F(Dictionary, ObjectCallbacksMakeAFoundationDictionary) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  ASSERT_TRUE([(id)dictionary isKindOfClass:[NSMutableDictionary class]]);
  EXPECT_EQ(CFGetTypeID(dictionary), CFDictionaryGetTypeID());

  NSObject *value = [[NSObject alloc] init];
  NSUInteger valueCount = [value retainCount];
  CFDictionarySetValue(dictionary, CFSTR("key"), value);
  EXPECT_EQ([value retainCount], valueCount + 1);
  NSString *equalKey = [NSString stringWithFormat:@"%s", "key"];
  EXPECT_EQ(CFDictionaryGetValue(dictionary, equalKey), value);
  EXPECT_EQ(CFDictionaryGetCount(dictionary), 1);
  CFDictionaryRemoveValue(dictionary, equalKey);
  EXPECT_EQ([value retainCount], valueCount);
  CFRelease(dictionary);
  [value release];

  // The functions work on any Foundation dictionary.
  NSDictionary *plain = [NSDictionary dictionaryWithObject:@"b" forKey:@"a"];
  EXPECT_EQ(CFDictionaryGetValue((CFDictionaryRef)plain, CFSTR("a")), [plain objectForKey:@"a"]);
  EXPECT_EQ(CFDictionaryGetCount((CFDictionaryRef)plain), 1);
}

TEST_F(Dictionary, MixedCallbacksRetainOnlyTheirSide) {
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, NULL, &kCFTypeDictionaryValueCallBacks);
  NSObject *key = [[NSObject alloc] init];
  NSObject *value = [[NSObject alloc] init];
  NSUInteger keyCount = [key retainCount], valueCount = [value retainCount];
  CFDictionarySetValue(dictionary, key, value);
  EXPECT_EQ([key retainCount], keyCount);
  EXPECT_EQ([value retainCount], valueCount + 1);
  CFRelease(dictionary);
  EXPECT_EQ([value retainCount], valueCount);
  [key release];
  [value release];
}

static const void *CustomRetain(CFAllocatorRef, const void *value) { return value; }

TEST_F(Dictionary, UnknownCallbacksAreRefused) {
  CFDictionaryKeyCallBacks custom = {0, CustomRetain, NULL, NULL, NULL, NULL};
  EXPECT_EQ(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &custom, NULL), nullptr);
  // A copy of the standard callbacks is the standard callbacks.
  CFDictionaryKeyCallBacks copied = kCFTypeDictionaryKeyCallBacks;
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &copied, NULL);
  EXPECT_NE(dictionary, nullptr);
  CFRelease(dictionary);
}
