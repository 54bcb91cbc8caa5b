// CoreFoundation objects in Variants, both ways.
#include "convert/cf_objects.h"

#include "frame/entry_points.h"
#include "frame/objects.h"

REALobject NewCFWrapperOf(CFTypeRef object) {
  const CFTypeID type = CFGetTypeID(object);
  if (type == CFNullGetTypeID()) return nullptr;
  if (type == CFURLGetTypeID()) return NewCFObjectWithClassNameZRV(object, "CFURLZRV");
  if (type == CFDictionaryGetTypeID()) return NewCFObjectWithClassNameZRV(object, "CFDictionaryZRV");
  if (type == CFStringGetTypeID()) return NewCFObjectWithClassNameZRV(object, "CFStringZRV");
#define TESSIK_CF_TYPE_CASE(factory, cfType) \
  if (type == cfType##GetTypeID()) return factory((cfType##Ref)object);
  TESSIK_CF_TYPE_CASE(NewCFNumberZRV, CFNumber)
  TESSIK_CF_TYPE_CASE(NewCFArrayZRV, CFArray)
  TESSIK_CF_TYPE_CASE(NewCFBooleanZRV, CFBoolean)
  TESSIK_CF_TYPE_CASE(NewCFBinaryZRV, CFData)
  TESSIK_CF_TYPE_CASE(NewCFCharacterSetZRV, CFCharacterSet)
  TESSIK_CF_TYPE_CASE(NewCFBundleZRV, CFBundle)
  TESSIK_CF_TYPE_CASE(NewCFSetZRV, CFSet)
  TESSIK_CF_TYPE_CASE(NewCFBagZRV, CFBag)
  TESSIK_CF_TYPE_CASE(NewCFUUIDZRV, CFUUID)
  TESSIK_CF_TYPE_CASE(NewCFTimeZoneZRV, CFTimeZone)
  TESSIK_CF_TYPE_CASE(NewCFDateZRV, CFDate)
  TESSIK_CF_TYPE_CASE(NewCFAttributedStringZRV, CFAttributedString)
  TESSIK_CF_TYPE_CASE(NewCFErrorZRV, CFError)
  TESSIK_CF_TYPE_CASE(NewCTFontZRV, CTFont)
  TESSIK_CF_TYPE_CASE(NewCTFontCollectionZRV, CTFontCollection)
  TESSIK_CF_TYPE_CASE(NewCTFrameZRV, CTFrame)
  TESSIK_CF_TYPE_CASE(NewCTFramesetterZRV, CTFramesetter)
  TESSIK_CF_TYPE_CASE(NewCTGlyphInfoZRV, CTGlyphInfo)
  TESSIK_CF_TYPE_CASE(NewCTLineZRV, CTLine)
  TESSIK_CF_TYPE_CASE(NewCTParagraphStyleZRV, CTParagraphStyle)
  TESSIK_CF_TYPE_CASE(NewCTRunZRV, CTRun)
  TESSIK_CF_TYPE_CASE(NewCTTypesetterZRV, CTTypesetter)
  TESSIK_CF_TYPE_CASE(NewCTRunDelegateZRV, CTRunDelegate)
#undef TESSIK_CF_TYPE_CASE
  if (type == 1) return nullptr;
  return NewCFObjectWithClassNameZRV(object, "CFObjectZRV");
}

// The object a Variant argument holds: hosts that box objects in Variants
// answer "XHVariantObject"; elsewhere the argument is the object itself.
static HostObject<> ObjectInVariant(REALobject value) {
  auto variantObject = HOST_ENTRY(XHVariantObject);
  if (!value || !variantObject) return HostObject<>::retain(value);
  return HostObject<>::adopt(variantObject(value));
}

CFObjectInVariant HostValue<CFObjectInVariant>::FromHost(REALobject value) {
  HostObject<> wrapper = ObjectInVariant(value);
  const bool isCFObject = !value || (wrapper && HostObjectIsA(wrapper.get(), "CFObjectZRV"));
  id object = isCFObject ? WrappedObject(wrapper.get()) : nil;
  return {std::move(wrapper), isCFObject, object};
}

REALobject HostValue<CFObjectInVariant>::ToHost(const CFObjectInVariant &value) {
  return value.object ? NewCFWrapperOf((CFTypeRef)value.object) : nullptr;
}
