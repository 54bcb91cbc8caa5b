// Retain and release, type identifiers by class, null and booleans.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>
#include <objc/runtime.h>

// Stand-ins for the CF and CoreText types that have no Foundation class here.
#define MARKER_CLASS(name) \
  @interface name : NSObject \
  @end \
  @implementation name \
  @end

MARKER_CLASS(CFBagObject)
MARKER_CLASS(CFBundleObject)
MARKER_CLASS(CFUUIDObject)
MARKER_CLASS(CTFontObject)
MARKER_CLASS(CTFontCollectionObject)
MARKER_CLASS(CTFrameObject)
MARKER_CLASS(CTFramesetterObject)
MARKER_CLASS(CTGlyphInfoObject)
MARKER_CLASS(CTLineObject)
MARKER_CLASS(CTParagraphStyleObject)
MARKER_CLASS(CTRunObject)
MARKER_CLASS(CTTypesetterObject)
MARKER_CLASS(CTRunDelegateObject)

enum {
  kNotATypeID = 0,
  kPlainObjectTypeID = 1,
  kNullTypeID,
  kStringTypeID,
  kURLTypeID,
  kDataTypeID,
  kNumberTypeID,
  kBooleanTypeID,
  kArrayTypeID,
  kDictionaryTypeID,
  kSetTypeID,
  kBagTypeID,
  kCharacterSetTypeID,
  kBundleTypeID,
  kUUIDTypeID,
  kTimeZoneTypeID,
  kDateTypeID,
  kAttributedStringTypeID,
  kErrorTypeID,
  kLocaleTypeID,
  kCalendarTypeID,
  kReadStreamTypeID,
  kWriteStreamTypeID,
  kCTFontTypeID,
  kCTFontCollectionTypeID,
  kCTFrameTypeID,
  kCTFramesetterTypeID,
  kCTGlyphInfoTypeID,
  kCTLineTypeID,
  kCTParagraphStyleTypeID,
  kCTRunTypeID,
  kCTTypesetterTypeID,
  kCTRunDelegateTypeID,
};

// The class whose instances (and subclasses' instances) have each type.
// CFPointerDictionary is the dictionary without callbacks (CFDictionary.m).
static const struct {
  const char *className;
  CFTypeID typeID;
} kTypesByClass[] = {
    {"NSNull", kNullTypeID},
    {"NSString", kStringTypeID},
    {"NSURL", kURLTypeID},
    {"NSData", kDataTypeID},
    {"NSNumber", kNumberTypeID},
    {"NSArray", kArrayTypeID},
    {"NSDictionary", kDictionaryTypeID},
    {"CFPointerDictionary", kDictionaryTypeID},
    {"NSSet", kSetTypeID},
    {"CFBagObject", kBagTypeID},
    {"NSCharacterSet", kCharacterSetTypeID},
    {"CFBundleObject", kBundleTypeID},
    {"CFUUIDObject", kUUIDTypeID},
    {"NSTimeZone", kTimeZoneTypeID},
    {"NSDate", kDateTypeID},
    {"NSAttributedString", kAttributedStringTypeID},
    {"NSError", kErrorTypeID},
    {"NSLocale", kLocaleTypeID},
    {"NSCalendar", kCalendarTypeID},
    {"NSInputStream", kReadStreamTypeID},
    {"NSOutputStream", kWriteStreamTypeID},
    {"CTFontObject", kCTFontTypeID},
    {"CTFontCollectionObject", kCTFontCollectionTypeID},
    {"CTFrameObject", kCTFrameTypeID},
    {"CTFramesetterObject", kCTFramesetterTypeID},
    {"CTGlyphInfoObject", kCTGlyphInfoTypeID},
    {"CTLineObject", kCTLineTypeID},
    {"CTParagraphStyleObject", kCTParagraphStyleTypeID},
    {"CTRunObject", kCTRunTypeID},
    {"CTTypesetterObject", kCTTypesetterTypeID},
    {"CTRunDelegateObject", kCTRunDelegateTypeID},
};

CFNullRef __CFNullSingleton(void) { return (CFNullRef)[NSNull null]; }

CFBooleanRef __CFBooleanSingleton(Boolean value) {
  return (CFBooleanRef)[NSNumber numberWithBool:value ? YES : NO];
}

CFTypeRef CFRetain(CFTypeRef cf) {
  if (cf) [(id)cf retain];
  return cf;
}

void CFRelease(CFTypeRef cf) {
  if (cf) [(id)cf release];
}

CFTypeID CFGetTypeID(CFTypeRef cf) {
  if (!cf) return kNotATypeID;
  id object = (id)cf;
  // The booleans are numbers of their own class.
  if ([object class] == [(id)kCFBooleanTrue class]) return kBooleanTypeID;
  for (size_t i = 0; i < sizeof kTypesByClass / sizeof kTypesByClass[0]; i++) {
    Class typeClass = objc_lookUpClass(kTypesByClass[i].className);
    if (typeClass && [object isKindOfClass:typeClass]) return kTypesByClass[i].typeID;
  }
  return kPlainObjectTypeID;
}

CFTypeID CFNullGetTypeID(void) { return kNullTypeID; }
CFTypeID CFStringGetTypeID(void) { return kStringTypeID; }
CFTypeID CFURLGetTypeID(void) { return kURLTypeID; }
CFTypeID CFDataGetTypeID(void) { return kDataTypeID; }
CFTypeID CFNumberGetTypeID(void) { return kNumberTypeID; }
CFTypeID CFBooleanGetTypeID(void) { return kBooleanTypeID; }
CFTypeID CFArrayGetTypeID(void) { return kArrayTypeID; }
CFTypeID CFDictionaryGetTypeID(void) { return kDictionaryTypeID; }
CFTypeID CFSetGetTypeID(void) { return kSetTypeID; }
CFTypeID CFBagGetTypeID(void) { return kBagTypeID; }
CFTypeID CFCharacterSetGetTypeID(void) { return kCharacterSetTypeID; }
CFTypeID CFBundleGetTypeID(void) { return kBundleTypeID; }
CFTypeID CFUUIDGetTypeID(void) { return kUUIDTypeID; }
CFTypeID CFTimeZoneGetTypeID(void) { return kTimeZoneTypeID; }
CFTypeID CFDateGetTypeID(void) { return kDateTypeID; }
CFTypeID CFAttributedStringGetTypeID(void) { return kAttributedStringTypeID; }
CFTypeID CFErrorGetTypeID(void) { return kErrorTypeID; }
CFTypeID CFLocaleGetTypeID(void) { return kLocaleTypeID; }
CFTypeID CFCalendarGetTypeID(void) { return kCalendarTypeID; }
CFTypeID CFReadStreamGetTypeID(void) { return kReadStreamTypeID; }
CFTypeID CFWriteStreamGetTypeID(void) { return kWriteStreamTypeID; }
CFTypeID CTFontGetTypeID(void) { return kCTFontTypeID; }
CFTypeID CTFontCollectionGetTypeID(void) { return kCTFontCollectionTypeID; }
CFTypeID CTFrameGetTypeID(void) { return kCTFrameTypeID; }
CFTypeID CTFramesetterGetTypeID(void) { return kCTFramesetterTypeID; }
CFTypeID CTGlyphInfoGetTypeID(void) { return kCTGlyphInfoTypeID; }
CFTypeID CTLineGetTypeID(void) { return kCTLineTypeID; }
CFTypeID CTParagraphStyleGetTypeID(void) { return kCTParagraphStyleTypeID; }
CFTypeID CTRunGetTypeID(void) { return kCTRunTypeID; }
CFTypeID CTTypesetterGetTypeID(void) { return kCTTypesetterTypeID; }
CFTypeID CTRunDelegateGetTypeID(void) { return kCTRunDelegateTypeID; }

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
  return [(NSNumber *)boolean boolValue] ? true : false;
}
