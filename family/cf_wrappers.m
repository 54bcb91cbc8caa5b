// CFObjectZRV and its CoreFoundation and CoreText subclasses: the CF object
// in the first field, the wrapper marker in the third.
#import "core_frame.h"
#import "core_records.h"
#import "quorvel_core.h"

#include <CoreFoundation/CoreFoundation.h>
#include <stdbool.h>

static CFObjectZRVData *CFData(REALobject self) {
  return CoreInstanceData(self, &CFObjectZRVClass);
}

static void CFObjectConstructor(REALobject self) {
  CFData(self)->marker = QUORVEL_CF_WRAPPER_MARKER;
}

static void CFObjectDestructor(REALobject self) {
  CFObjectZRVData *data = CFData(self);
  if (!data->object) return;
  @try {
    CFRelease(data->object);
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  data->object = NULL;
}

static intptr_t CFObjectGetHandle(REALobject self, intptr_t param) {
  (void)param;
  return (intptr_t)CFData(self)->object;
}

static int64_t CFObjectTypeID(REALobject self) {
  const void *object = CFData(self)->object;
  @try {
    return object ? (int64_t)CFGetTypeID(object) : 0;
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return 0;
}

static REALstring CFObjectDescription(REALobject self) {
  return CoreGuardedString((id)CFData(self)->object, @selector(description));
}

static REALobject CFObjectValue(REALobject self) {
  @try {
    return [NSDictionary ZRV_NewVariantFromNSObject:(id)CFData(self)->object];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return NULL;
}

static bool CFObjectEquals(REALobject self, REALobject other) {
  id mine = (id)CFData(self)->object;
  id theirs = (other && CoreObjectIsA(other, "CFObjectZRV")) ? (id)CFData(other)->object : nil;
  @try {
    return mine == theirs || [mine isEqual:theirs];
  } @catch (NSException *exception) {
    CoreRaisePlatformException(exception);
  }
  return false;
}

static REALproperty CFObjectProperties[] = {
  RB_PROPERTY("Handle", "Integer", CFObjectGetHandle, NULL),
};

static REALmethodDefinition CFObjectMethods[] = {
  RB_METHOD(CFObjectTypeID, "TypeID as Integer"),
  RB_METHOD(CFObjectDescription, "Description as String"),
  RB_METHOD(CFObjectValue, "Value as Variant"),
  RB_METHOD(CFObjectEquals, "Equals(other as CFObjectZRV) as Boolean"),
};

REALclassDefinition CFObjectZRVClass =
    RB_CLASS_RECORD("CFObjectZRV", RB_DATA(CFObjectZRVData), .constructor = CFObjectConstructor,
        .destructor = CFObjectDestructor, RB_PROPERTIES(CFObjectProperties),
        RB_METHODS(CFObjectMethods), .mFlags = kRBFlagsMember);

// The subclasses name the CF type they hold and work on CFObjectZRV's data.
#define CF_WRAPPER_SUBCLASS(className) \
  {.version = 15, .name = (className), .superName = "CFObjectZRV", .mFlags = kRBFlagsMember}

REALclassDefinition kCFWrapperSubclasses[] = {
  CF_WRAPPER_SUBCLASS("CFURLZRV"),
  CF_WRAPPER_SUBCLASS("CFDictionaryZRV"),
  CF_WRAPPER_SUBCLASS("CFStringZRV"),
  CF_WRAPPER_SUBCLASS("CFNumberZRV"),
  CF_WRAPPER_SUBCLASS("CFArrayZRV"),
  CF_WRAPPER_SUBCLASS("CFBooleanZRV"),
  CF_WRAPPER_SUBCLASS("CFBinaryDataZRV"),
  CF_WRAPPER_SUBCLASS("CFCharacterSetZRV"),
  CF_WRAPPER_SUBCLASS("CFBundleZRV"),
  CF_WRAPPER_SUBCLASS("CFSetZRV"),
  CF_WRAPPER_SUBCLASS("CFBagZRV"),
  CF_WRAPPER_SUBCLASS("CFUUIDZRV"),
  CF_WRAPPER_SUBCLASS("CFTimeZoneZRV"),
  CF_WRAPPER_SUBCLASS("CFDateZRV"),
  CF_WRAPPER_SUBCLASS("CFAttributedStringZRV"),
  CF_WRAPPER_SUBCLASS("CFErrorZRV"),
  CF_WRAPPER_SUBCLASS("CTFontZRV"),
  CF_WRAPPER_SUBCLASS("CTFontCollectionZRV"),
  CF_WRAPPER_SUBCLASS("CTFrameZRV"),
  CF_WRAPPER_SUBCLASS("CTFramesetterZRV"),
  CF_WRAPPER_SUBCLASS("CTGlyphInfoZRV"),
  CF_WRAPPER_SUBCLASS("CTLineZRV"),
  CF_WRAPPER_SUBCLASS("CTParagraphStyleZRV"),
  CF_WRAPPER_SUBCLASS("CTRunZRV"),
  CF_WRAPPER_SUBCLASS("CTTypesetterZRV"),
  CF_WRAPPER_SUBCLASS("CTRunDelegateZRV"),
};
const size_t kCFWrapperSubclassCount = RB_COUNT(kCFWrapperSubclasses);
