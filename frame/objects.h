// The wrapper object model: a host object whose instance data (48 bytes into
// the host object) begins with one retained platform object; the instance
// dictionary of the core part maps platform objects to their host objects.
#pragma once

#include "real_plugin.h"
#include "frame/classes.h"
#include "frame/records.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>
#include <stdint.h>
#include <stdlib.h>

#ifdef __OBJC__
#import <Foundation/Foundation.h>
#endif

// Platform object -> host object, owned by the core part; null without it.
extern CFMutableDictionaryRef instances;
extern unsigned char CocoaInited;
extern unsigned char ExceptionsInitialized;

constexpr size_t kInstanceDataOffset = 48;

// The instance data of a wrapper class: one retained platform object.
struct WrapperFields {
  void *object;
};

// The first instance field of a host object; readable and writable.
inline void **FirstFieldOf(REALobject object) {
  return reinterpret_cast<void **>(reinterpret_cast<char *>(object) + kInstanceDataOffset);
}
// The instance data of a host object as the struct of its class's fields.
template <class Fields>
Fields *FieldsOf(REALobject object) {
  return reinterpret_cast<Fields *>(reinterpret_cast<char *>(object) + kInstanceDataOffset);
}

// Runs once per process: fetches the instance dictionary and prepares the
// core part's exception support.
void CocoaInit(void);

// The standard record constructor (CocoaInit) and destructor (unregisters
// and releases the first field, inside the per-call guard).
void StandardConstructorZRV(REALobject self);
void StandardDestructorZRV(REALobject self);
// Defines <Platform>Constructor and <Platform>Destructor for a class record:
// STANDARD_LIFECYCLE(NSUUID) -> NSUUIDConstructor, NSUUIDDestructor.
#define STANDARD_LIFECYCLE(platformName)                                                \
  static void platformName##Constructor(REALobject self) { StandardConstructorZRV(self); } \
  static void platformName##Destructor(REALobject self) { StandardDestructorZRV(self); }
// The record fields of such a class: one platform object as instance data,
// the standard constructor and destructor.
#define STANDARD_WRAPPER_RECORD(platformName) \
  RB_DATA(WrapperFields), .constructor = platformName##Constructor, .destructor = platformName##Destructor

// Hidden members: a do-nothing "Constructor" and "_exception as
// NSExceptionZRV", which answers nil.
void DummyConstructor(REALobject self);
REALobject HiddenExceptionMember(REALobject self);
#define HIDDEN_CONSTRUCTOR_METHOD RB_METHOD_FLAGS(DummyConstructor, "Constructor", kRBFlagsHidden)
#define HIDDEN_EXCEPTION_METHOD \
  RB_METHOD_FLAGS(HiddenExceptionMember, "_exception as NSExceptionZRV", kRBFlagsHidden)

// The constructor check: answers true when the first field is still empty;
// otherwise raises "UnsupportedOperationException" and answers false.
bool ConstructorCheckZRV(REALobject self);

// Whether the host object is of the host class of that name or a subclass.
bool HostObjectIsA(REALobject object, const char *hostClassName);

#ifdef __OBJC__
// The wrapped platform object of a host object; nil for a nil host object.
inline id WrappedObject(REALobject object) {
  return object ? (id)*FirstFieldOf(object) : nil;
}
// The same, as the platform class the host class wraps: WrappedAs<NSUUID>(self).
template <class T>
T *WrappedAs(REALobject object) {
  return (T *)WrappedObject(object);
}

// Records the pair platformObject -> hostObject in the instance dictionary.
void RegisterInstance(REALobject hostObject, id platformObject);

// How constructors fill the field: stores newObject (already owned:
// alloc/init, copy or retained) in it, releases what the field held and drops
// that object's entry when it pointed at self (constructors without the
// constructor check may find one); registers the new pair when registerIt is set.
void ReplaceInstanceObject(REALobject self, id newObject, bool registerIt);

// The find-or-create factory of one fixed host class: the registered host
// object of platformObject with one more reference, or a new host object of
// the class holding platformObject retained and registered; nil for nil.
// It runs CocoaInit first, so a member that only wraps needs no call of its own.
// Members that wrap into another fixed class call this with its name.
// A few members find their wrapper without the "found instance" debug line.
enum class FoundInstanceLine { Written, Skipped };
REALobject NewWrapperOfClassZRV(const char *hostClassName, id platformObject,
                                FoundInstanceLine line = FoundInstanceLine::Written);

// The find-or-create factory of each wrapped platform class, and the
// adapter's way to it (frame/member.h): HostWrapper<NSUUID>::New(uuid).
// Each WRAPPER line of the list of classes (frame/classes.h) declares one:
// WRAPPER(NSUUIDZRV, NSUUID) gives NewNSUUIDZRV(NSUUID *).
template <class T>
struct HostWrapper {
  static constexpr bool kDeclared = false;
};
#define TESSIK_WRAPPER_FACTORY(hostClass, platformClass)                         \
  @class platformClass;                                                          \
  inline REALobject New##hostClass(platformClass *p) {                           \
    return NewWrapperOfClassZRV(#hostClass, (id)p);                              \
  }                                                                              \
  template <>                                                                    \
  struct HostWrapper<platformClass> {                                            \
    static constexpr bool kDeclared = true;                                      \
    static constexpr const char *kHostClassName = #hostClass;                    \
    static REALobject New(platformClass *p) { return New##hostClass(p); }        \
  };
#define TESSIK_NO_FACTORY(hostClass)
TESSIK_CLASSES(TESSIK_NO_FACTORY, TESSIK_WRAPPER_FACTORY)
#undef TESSIK_NO_FACTORY
#undef TESSIK_WRAPPER_FACTORY

// Wraps an index set in the host class of its nearest platform class that
// has one (NSMutableIndexSetZRV, NSIndexSetZRV, ...); nil for nil or a
// non-index-set.
REALobject NewNSIndexSetZRV(NSIndexSet *platformObject);
template <>
struct HostWrapper<NSIndexSet> {
  static constexpr bool kDeclared = true;
  static constexpr const char *kHostClassName = "NSIndexSetZRV";
  static REALobject New(NSIndexSet *p) { return NewNSIndexSetZRV(p); }
};

// Errors: NSErrorZRV, the family's core part's class.
template <>
struct HostWrapper<NSError> {
  static constexpr bool kDeclared = true;
  static constexpr const char *kHostClassName = "NSErrorZRV";
  static REALobject New(NSError *p) { return NewWrapperOfClassZRV(kHostClassName, p); }
};
#endif

// CoreFoundation wrappers of the family: a new host object of the class (or
// of "CFObjectZRV") holding the object with CFRetain; nil when neither class
// exists or the object lacks the wrapper marker. Never registered.
REALobject NewCFObjectWithClassNameZRV(CFTypeRef object, const char *hostClassName);

// name, CF type, class tried first
#define TESSIK_CF_FACTORIES(X)                                   \
  X(NewCFNumberZRV, CFNumberRef, "CFNumberZRV")                  \
  X(NewCFArrayZRV, CFArrayRef, "CFArrayZRV")                     \
  X(NewCFBooleanZRV, CFBooleanRef, "CFBooleanZRV")               \
  X(NewCFBinaryZRV, CFDataRef, "CFBinaryDataZRV")                \
  X(NewCFCharacterSetZRV, CFCharacterSetRef, "CFCharacterSetZRV") \
  X(NewCFBundleZRV, CFBundleRef, "CFBundleZRV")                  \
  X(NewCFSetZRV, CFSetRef, "CFSetZRV")                           \
  X(NewCFBagZRV, CFBagRef, "CFBagZRV")                           \
  X(NewCFUUIDZRV, CFUUIDRef, "CFUUIDZRV")                        \
  X(NewCFTimeZoneZRV, CFTimeZoneRef, "CFTimeZoneZRV")            \
  X(NewCFDateZRV, CFDateRef, "CFDateZRV")                        \
  X(NewCFAttributedStringZRV, CFAttributedStringRef, "CFAttributedStringZRV") \
  X(NewCFErrorZRV, CFErrorRef, "CFErrorZRV")                     \
  X(NewCTFontZRV, CTFontRef, "CTFontZRV")                        \
  X(NewCTFontCollectionZRV, CTFontCollectionRef, "CTFontCollectionZRV") \
  X(NewCTFrameZRV, CTFrameRef, "CTFrameZRV")                     \
  X(NewCTFramesetterZRV, CTFramesetterRef, "CTFramesetterZRV")   \
  X(NewCTGlyphInfoZRV, CTGlyphInfoRef, "CTGlyphInfoZRV")         \
  X(NewCTLineZRV, CTLineRef, "CTLineZRV")                        \
  X(NewCTParagraphStyleZRV, CTParagraphStyleRef, "CTParagraphStyleZRV") \
  X(NewCTRunZRV, CTRunRef, "CTRunZRV")                           \
  X(NewCTTypesetterZRV, CTTypesetterRef, "CTTypesetterZRV")      \
  X(NewCTRunDelegateZRV, CTRunDelegateRef, "CTRunDelegateZRV")

#define TESSIK_DECLARE_CF_FACTORY(name, type, hostClass) \
  inline REALobject name(type object) { return NewCFObjectWithClassNameZRV(object, hostClass); }
TESSIK_CF_FACTORIES(TESSIK_DECLARE_CF_FACTORY)
#undef TESSIK_DECLARE_CF_FACTORY
