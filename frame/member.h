// The member adapter: turns a function of platform types into a member
// function with the host's signature, its guard and its neutral result.
//
//   RB_METHOD(Member<[](NSBundle *bundle) { return [bundle bundleIdentifier]; }>, "bundleIdentifier as string"),
//
// A member that only sends and converts is its platform call, written in its
// row as a lambda without captures; a member with steps of its own is a
// named function, and its row names it:
//
//   static NSString *URLForKey(NSUserDefaults *defaults, KeyText key) { ... }
//   RB_METHOD(Member<URLForKey>, "URLForKey(key as string) as string"),
//
// The first parameter of an instance member is the wrapped platform object;
// a host object whose field is nil (its constructor never ran) answers the
// neutral result without sending anything. The other parameters and the
// result go through one caster per type (HostValue below). The neutral
// result, also after a failure, is zero, false or null, and an empty array
// for array results; a caster may give another (Neutral<-1>, frame/adapters.h).
// Constructors, -1 neutral values, geometry, Integer arrays and MemoryBlocks
// read in place have adapters and casters in frame/adapters.h; debug lines
// and autorelease pools are steps of a row (frame/row_steps.h); members of
// the host object's own fields have frame/host_object_member.h. What keeps a
// hand-written body on the same guard says why in its comment.
//
//   Member<fn>          method or assignable getter/setter: (self, args...)
//   Getter<fn>          property getter: (self, param)
//   Setter<fn>          property setter: (self, param, value)
//   Shared<fn>          shared method: (args...), after CocoaInit
//
// NSRange arguments and results are NSRangeZRV objects of the family.
#pragma once

#include "real_plugin.h"
#include "convert/arrays.h"
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/guard.h"
#include "frame/host_boolean.h"
#include "frame/objects.h"

#import <Foundation/Foundation.h>

#include <stdint.h>

#include <type_traits>

// Tags for platform values whose host form is not given by their type alone.
struct FolderPath {  // a POSIX path, a FolderItem on the host side
  NSString *path;
};
struct StringList {  // an NSArray of strings, a String() on the host side
  NSArray *strings;
};
struct VariantList {  // an NSArray of any values, a Variant() on the host side
  NSArray *objects;
};
struct URLText {  // a URL, a String on the host side (a POSIX path or URL text)
  NSURL *url;
};

// One caster per platform type: Host is the host type, FromHost reads an
// argument (the result may be a scoped reader that lives for the call),
// ToHost makes a result with one reference for the host.
template <class T, class Enable = void>
struct HostValue;

// Booleans. Host is the type a result goes back as; Argument, where a caster
// has one, the type an argument is read as (Host otherwise). A Boolean
// argument is read as the host's byte (HostBoolean), so that any non-zero
// byte reaches the platform as YES.
template <>
struct HostValue<bool> {
  using Host = bool;
  static constexpr const char *kXojoType = "Boolean";
  using Argument = HostBoolean;
  static bool FromHost(HostBoolean value) { return value; }
  static bool ToHost(bool value) { return value; }
};

// BOOL where it is a character type (unsigned char with this runtime, the
// very type of uint8_t) rather than bool: a parameter of that type stands for
// a byte-wide Integer, read at its own width (its low byte, the platform's
// own truncation); a function whose parameter is a Boolean takes bool. A
// result goes back as a whole Integer 0 or 1, which reads alike as a Boolean.
template <class T>
constexpr bool kIsCharacterBOOL = std::is_same_v<T, BOOL> && !std::is_same_v<BOOL, bool>;
template <class T>
struct HostValue<T, std::enable_if_t<kIsCharacterBOOL<T>>> {
  using Host = int64_t;
  static constexpr const char *kXojoType = "Boolean|Integer";
  using Argument = T;
  static T FromHost(T value) { return value; }
  static int64_t ToHost(T value) { return value ? 1 : 0; }
};

// Integers of every width: Integer on the host, passed at the platform's width.
template <class T>
struct HostValue<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !kIsCharacterBOOL<T>>> {
  using Host = int64_t;
  static constexpr const char *kXojoType = "Integer";
  static T FromHost(int64_t value) { return static_cast<T>(value); }
  static int64_t ToHost(T value) { return static_cast<int64_t>(value); }
};

// Single and Double: the host passes and expects each at its own width.
template <class T>
struct HostValue<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  using Host = T;
  static constexpr const char *kXojoType = sizeof(T) == sizeof(float) ? "Single" : "Double";
  static T FromHost(T value) { return value; }
  static T ToHost(T value) { return value; }
};

// Texts: the empty host string is nil, nil is the empty host string. An
// argument's platform string is owned while the call lasts (StringArgument),
// so that no string is autoreleased per argument; a member takes NSString *.
struct StringArgument {
  ScopedCF<CFStringRef> text;
  operator NSString *() const { return (NSString *)text.get(); }
};
template <>
struct HostValue<NSString *> {
  using Host = REALstring;
  static constexpr const char *kXojoType = "String";
  static StringArgument FromHost(REALstring text) { return {PlatformTextOrNil(text)}; }
  static REALstring ToHost(NSString *text) { return HostText(text); }
};

// Keys and names (archive keys, defaults keys and domain names, key paths)
// are texts in their own right: the empty host string is the empty platform
// string, never nil, so an empty key is stored and found like any other.
struct KeyText {
  NSString *text;
};
template <>
struct HostValue<KeyText> {
  using Host = REALstring;
  static constexpr const char *kXojoType = "String";
  static KeyText FromHost(REALstring text) {
    NSString *key = PlatformText(text);
    return {key ? key : @""};
  }
};

template <>
struct HostValue<URLText> {
  using Host = REALstring;
  static constexpr const char *kXojoType = "String";
  static URLText FromHost(REALstring text) { return {URLOfText((NSString *)PlatformTextOrNil(text).get())}; }
  static REALstring ToHost(URLText value) { return HostText([value.url absoluteString]); }
};

// Bytes: a MemoryBlock as a copy of its bytes; an empty or nil block is nil.
template <>
struct HostValue<NSData *> {
  using Host = REALmemoryBlock;
  static constexpr const char *kXojoType = "MemoryBlock";
  static NSData *FromHost(REALmemoryBlock block) { return DataOfMemoryBlock(block); }
  static REALmemoryBlock ToHost(NSData *data) {
    return data ? REALBuildMemoryblock([data bytes], int64_t([data length])) : nullptr;
  }
};

// Files: a FolderItem as a file URL or as a path.
template <>
struct HostValue<NSURL *> {
  using Host = REALfolderItem;
  static constexpr const char *kXojoType = "FolderItem";
  static NSURL *FromHost(REALfolderItem folder) {
    return folder ? [(NSURL *)CreateCFURLfromFolderItem(folder) autorelease] : nil;
  }
  static REALfolderItem ToHost(NSURL *url) { return url ? NSURLRBFile(url) : nullptr; }
};
template <>
struct HostValue<FolderPath> {
  using Host = REALfolderItem;
  static constexpr const char *kXojoType = "FolderItem";
  static FolderPath FromHost(REALfolderItem folder) { return {PathOfFolderItem(folder)}; }
  static REALfolderItem ToHost(FolderPath value) { return FolderItemOfPath(value.path); }
};

// Collections, through the core part's conversions.
template <>
struct HostValue<NSDictionary *> {
  using Host = REALobject;
  static constexpr const char *kXojoType = "Dictionary";
  static NSDictionary *FromHost(REALobject dictionary) {
    return dictionary ? [NSDictionary ZRV_NewNSDictionary:dictionary] : nil;
  }
  static REALobject ToHost(NSDictionary *dictionary) {
    return dictionary ? [NSDictionary ZRV_NSDictionaryRB:dictionary] : nullptr;
  }
};
template <>
struct HostValue<id> {  // a Variant
  using Host = REALvariant;
  static constexpr const char *kXojoType = "Variant";
  static id FromHost(REALvariant value) { return [NSDictionary ZRV_GetVariantAsNSObject:value]; }
  static REALvariant ToHost(id object) { return [NSDictionary ZRV_NewVariantFromNSObject:object]; }
};
// Array results are never nil: an empty array stands for nil, and is the
// neutral result of a member that failed or whose object holds nothing.
// The result side of such a caster: a new host array of the element kind,
// filled from the platform array.
template <class Array, int32_t kElementKind, void (*fill)(Array, NSArray *)>
struct HostArrayResult {
  using Host = Array;
  static Array Neutral() { return (Array)NewEmptyHostArray(kElementKind); }
  static Array FilledWith(NSArray *items) {
    Array array = Neutral();
    if (array) fill(array, items);
    return array;
  }
};
template <>
struct HostValue<StringList> : HostArrayResult<REALarrayString, kREALArrayOfString, FillStringArray> {
  static constexpr const char *kXojoType = "String()";
  static StringList FromHost(REALarrayString array) { return {StringsOfHostArray(array)}; }
  static REALarrayString ToHost(StringList list) { return FilledWith(list.strings); }
};
template <>
struct HostValue<VariantList> {
  using Host = REALarrayObject;
  static constexpr const char *kXojoType = "Variant()";
  static VariantList FromHost(REALarrayObject array) {
    return {[NSDictionary ZRV_CreateVariantArray:(REALobject)array ReturnNilOnZeroCount:NO]};
  }
  static REALarrayObject ToHost(VariantList list) {
    REALarrayObject array = Neutral();
    if (array) [NSDictionary ZRV_FillVariantArray:(REALobject)array toArray:list.objects];
    return array;
  }
  static REALarrayObject Neutral() { return (REALarrayObject)NewEmptyHostArray(kREALArrayOfObject); }
};

// Host handles pass through unchanged.
template <class T>
struct HostHandleValue {
  using Host = T;
  static T FromHost(T value) { return value; }
  static T ToHost(T value) { return value; }
};
template <> struct HostValue<REALobject> : HostHandleValue<REALobject> {};
template <> struct HostValue<REALstring> : HostHandleValue<REALstring> {};
template <> struct HostValue<REALmemoryBlock> : HostHandleValue<REALmemoryBlock> {};
template <> struct HostValue<REALfolderItem> : HostHandleValue<REALfolderItem> {};
template <> struct HostValue<REALarrayInteger> : HostHandleValue<REALarrayInteger> {};
template <> struct HostValue<REALarrayString> : HostHandleValue<REALarrayString> {};
template <> struct HostValue<REALarrayObject> : HostHandleValue<REALarrayObject> {};

// Wrapped platform objects: the object in a wrapper's first field, and the
// class's find-or-create factory for results (HostWrapper, frame/objects.h).
template <class T>
struct HostValue<T *, std::enable_if_t<HostWrapper<T>::kDeclared>> {
  using Host = REALobject;
  static constexpr const char *kXojoType = HostWrapper<T>::kHostClassName;
  static T *FromHost(REALobject object) { return (T *)WrappedObject(object); }
  static REALobject ToHost(T *object) { return HostWrapper<T>::New(object); }
};

// Ranges: an NSRangeZRV of the family, whose instance data begins with the
// location and the length as two 64-bit integers, read and written in place.
// A nil range reads as {0, 0}; a result is a new NSRangeZRV (nil without the
// class).
template <>
struct HostValue<NSRange> {
  using Host = REALobject;
  static constexpr const char *kXojoType = "NSRangeZRV";
  static NSRange FromHost(REALobject range) {
    if (!range) return NSMakeRange(0, 0);
    const NSRangeZRVData *fields = FieldsOf<NSRangeZRVData>(range);
    return NSMakeRange(NSUInteger(fields->location), NSUInteger(fields->length));
  }
  static REALobject ToHost(NSRange value) {
    REALobject range = NewInstanceZRV("NSRangeZRV");
    if (!range) return nullptr;
    *FieldsOf<NSRangeZRVData>(range) = {int64_t(value.location), int64_t(value.length)};
    return range;
  }
};

// Members without a result.
template <>
struct HostValue<void> {
  using Host = void;
};

template <class T>
using HostOf = typename HostValue<std::decay_t<T>>::Host;

template <class T>
struct ArgumentType {
  using type = HostOf<T>;
};
template <class T>
  requires requires { typename HostValue<std::decay_t<T>>::Argument; }
struct ArgumentType<T> {
  using type = typename HostValue<std::decay_t<T>>::Argument;
};
template <class T>
using ArgumentOf = typename ArgumentType<T>::type;
static_assert(!std::is_same_v<ArgumentOf<uint8_t>, bool> && !std::is_same_v<ArgumentOf<int8_t>, bool> &&
                  !std::is_same_v<ArgumentOf<bool>, bool>,
              "no argument is read as a C++ bool");
static_assert(sizeof(HostBoolean) == 1 && std::is_trivially_copyable_v<HostBoolean>,
              "a HostBoolean is passed as the host's Boolean byte");

// The host's neutral result of a platform type: the caster's Neutral() where
// it has one (arrays), otherwise zero, false or null.
template <class R>
HostOf<R> NeutralOf() {
  using Caster = HostValue<std::decay_t<R>>;
  if constexpr (requires { Caster::Neutral(); }) return Caster::Neutral();
  else return HostOf<R>{};
}

// Calls fn with the converted arguments and converts its result, inside the
// guard; answers the neutral result after a failure.
template <class R, class... A, class... H>
auto CallConverted(R (*fn)(A...), H... args) {
  if constexpr (std::is_void_v<R>) {
    guardedVoid([fn, args...] { fn(HostValue<std::decay_t<A>>::FromHost(args)...); });
  } else {
    return guardedOr(NeutralOf<R>, [fn, args...] {
      return HostValue<std::decay_t<R>>::ToHost(fn(HostValue<std::decay_t<A>>::FromHost(args)...));
    });
  }
}

template <auto fn>
struct MemberAdapter;

template <class R, class P, class... A, R (*fn)(P, A...)>
struct MemberAdapter<fn> {
  using Result = HostOf<R>;
  static Result Method(REALobject self, ArgumentOf<A>... args) {
    // A nil field (the constructor never ran) answers neutral, sending nothing.
    P object = self ? (P)WrappedObject(self) : nil;
    if (!object) {
      if constexpr (std::is_void_v<R>) return;
      else return NeutralOf<R>();
    }
    // The object and the arguments are copied into the body, so the guarded
    // call reads them from its context in one step.
    if constexpr (std::is_void_v<R>) {
      guardedVoid([object, args...] { fn(object, HostValue<std::decay_t<A>>::FromHost(args)...); });
    } else {
      return guardedOr(NeutralOf<R>, [object, args...] {
        return HostValue<std::decay_t<R>>::ToHost(fn(object, HostValue<std::decay_t<A>>::FromHost(args)...));
      });
    }
  }
  static Result Getter(REALobject self, intptr_t) { return Method(self); }
  static void Setter(REALobject self, intptr_t, ArgumentOf<A>... value) { Method(self, value...); }
};

template <auto fn>
struct SharedAdapter;

template <class R, class... A, R (*fn)(A...)>
struct SharedAdapter<fn> {
  // A shared member may be the first call into the plug-in: CocoaInit first.
  static auto Call(ArgumentOf<A>... args) {
    guardedVoid(CocoaInit);
    return CallConverted(fn, args...);
  }
};

// A member that only sends and converts is written in its row, as a lambda
// without captures: +fn is then the function it converts to (and a function
// itself otherwise).
template <auto fn>
constexpr declaration_check::AdapterRow<&MemberAdapter<+fn>::Method, +fn, declaration_check::Adapter::Member> Member{};
template <auto fn>
constexpr declaration_check::AdapterRow<&MemberAdapter<+fn>::Getter, +fn, declaration_check::Adapter::Getter> Getter{};
template <auto fn>
constexpr declaration_check::AdapterRow<&MemberAdapter<+fn>::Setter, +fn, declaration_check::Adapter::Setter> Setter{};
template <auto fn>
constexpr declaration_check::AdapterRow<&SharedAdapter<+fn>::Call, +fn, declaration_check::Adapter::Shared> Shared{};
