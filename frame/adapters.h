// Adapters and casters beyond the member adapter (frame/member.h), for the
// shapes that used to need a hand-written body:
//
//   Constructor<make>        a constructor: make answers the new platform
//                            object (owned: alloc/init, or a ScopedNS) from
//                            the converted arguments; CocoaInit, the guard
//                            and the field are the adapter's. The row is
//                            checked like any (make's parameters, no result).
//                            A class whose check says more (a debug line
//                            first) passes its own: Constructor<make, how, check>.
//   Neutral<-1>              a result type whose neutral value is not zero:
//                            static Neutral<-1> position(NSStream *s);
//   ScopedNS<T *> results    a new object the member made, wrapped.
//   IntegerList              an NSArray of NSNumbers, an Integer() on the host.
//   BundleList               an NSArray of bundles, an NSBundleZRV() on the host.
//   MemoryBytes              a MemoryBlock's bytes read in place for the call.
//   OWNED_WRAPPER_RECORD     instance data with scoped members after the
//                            wrapped object, built and destroyed with it.
//   NSPoint, NSSize, NSRect  NSPointZRV, NSSizeZRV, NSRectZRV of the family.
#pragma once

#include "convert/arrays.h"
#include "convert/data.h"
#include "convert/member_values.h"
#include "frame/entry_points.h"
#include "frame/member.h"

#include <stddef.h>
#include <string.h>

#include <new>
#include <type_traits>

// ------------------------------------------------------------ constructors

// How a constructor treats a field that already holds an object.
enum class Construction {
  Once,                 // the constructor check: a second call raises
  OnceUnregistered,     // the same; never registered (results get new wrappers)
  Replace,              // replaces it; the new object is registered
  ReplaceUnregistered,  // replaces it; never registered (results get new wrappers)
};

template <auto make, Construction how = Construction::Once, bool (*check)(REALobject) = ConstructorCheckZRV>
struct ConstructorAdapter;

// make answers an object it owns: a retained id, or a scoped owner that hands
// its reference on.
inline id Owned(id object) { return object; }
template <class T>
id Owned(Scoped<NSObjectTraits<T>> object) {
  return object.release();
}

// A nil object from make (it failed, or raised and answered nil) leaves the
// field as it was.
template <class R, class... A, R (*make)(A...), Construction how, bool (*check)(REALobject)>
struct ConstructorAdapter<make, how, check> {
  static void Call(REALobject self, ArgumentOf<A>... args) {
    constexpr bool once = how == Construction::Once || how == Construction::OnceUnregistered;
    constexpr bool registered = how == Construction::Once || how == Construction::Replace;
    if (once && !check(self)) return;
    guardedVoid([&] {
      CocoaInit();
      id object = Owned(make(HostValue<std::decay_t<A>>::FromHost(args)...));
      if (object) ReplaceInstanceObject(self, object, registered);
    });
  }
  // What the declaration check reads: the wrapped object first, make's
  // parameters, no result.
  static void Shape(id, A...) {}
};

template <auto make, Construction how = Construction::Once, bool (*check)(REALobject) = ConstructorCheckZRV>
constexpr declaration_check::AdapterRow<&ConstructorAdapter<+make, how, check>::Call,
                                        &ConstructorAdapter<+make, how, check>::Shape,
                                        declaration_check::Adapter::Member>
    Constructor{};

// A new platform object as a result (what a constructor's make answers):
// its find-or-create wrapper, after which the owner lets it go.
template <class T>
struct HostValue<Scoped<NSObjectTraits<T>>> {
  using Caster = HostValue<T>;
  using Host = typename Caster::Host;
  static constexpr const char *kXojoType = Caster::kXojoType;
  static Host ToHost(Scoped<NSObjectTraits<T>> object) { return Caster::ToHost(object.get()); }
};

// ----------------------------------------------------------- neutral values

// A result whose neutral value (for an object that holds nothing, and after
// a failure) is kNeutral rather than zero. Integer neutral values make an
// Integer result of the platform's full width.
template <auto kNeutral>
struct Neutral {
  using Type = std::conditional_t<std::is_integral_v<decltype(kNeutral)>, int64_t, decltype(kNeutral)>;
  Type value;
  template <class V>
  Neutral(V v) : value(Type(v)) {}
};
template <auto kNeutral>
struct HostValue<Neutral<kNeutral>> {
  using Caster = HostValue<typename Neutral<kNeutral>::Type>;
  using Host = typename Caster::Host;
  static constexpr const char *kXojoType = Caster::kXojoType;
  static Host ToHost(Neutral<kNeutral> result) { return Caster::ToHost(result.value); }
  static Host Neutral() { return Caster::ToHost(kNeutral); }
};

// ------------------------------------------------------------ Integer arrays

// An NSArray of NSNumbers, each of an element's low 32 bits both ways (the
// intValue that FillIntegerArray reads back); a nil host array is nil, and
// an array result is never nil (empty for nil, and the neutral result).
struct IntegerList {
  NSArray *numbers;
};
template <>
struct HostValue<IntegerList> : HostArrayResult<REALarrayInteger, kREALArrayOfInteger, FillIntegerArray> {
  static constexpr const char *kXojoType = "Integer()";
  static IntegerList FromHost(REALarrayInteger array) {
    if (!array) return {nil};
    auto ubound = HOST_ENTRY(RuntimeUBound);
    const int64_t upper = ubound ? ubound((REALobject)array) : -1;
    NSMutableArray *numbers = [NSMutableArray arrayWithCapacity:NSUInteger(upper + 1)];
    for (int64_t i = 0; i <= upper; i++)
      [numbers addObject:[NSNumber numberWithInt:int(int32_t(ReadIntegerArrayElement(array, i)))]];
    return {numbers};
  }
  static REALarrayInteger ToHost(IntegerList list) { return FilledWith(list.numbers); }
};

// ------------------------------------------------------------ bundle arrays

// An NSArray of bundles, an NSBundleZRV() on the host: each element its
// find-or-create wrapper; never nil (empty for nil, and the neutral result).
struct BundleList {
  NSArray *bundles;
};
template <>
struct HostValue<BundleList> : HostArrayResult<REALarrayObject, kREALArrayOfObject, FillNSBundleArray> {
  static constexpr const char *kXojoType = "NSBundleZRV()";
  static REALarrayObject ToHost(BundleList list) { return FilledWith(list.bundles); }
};

// ------------------------------------------------------- MemoryBlocks in place

// A MemoryBlock's bytes, viewed in place while the call lasts (rbData): null
// and 0 for a nil or empty block. A member takes it as const MemoryBytes &.
struct MemoryBytes : rbData {
  explicit MemoryBytes(REALmemoryBlock block) : rbData(block) {}
};
template <>
struct HostValue<MemoryBytes> {
  using Host = REALmemoryBlock;
  static constexpr const char *kXojoType = "MemoryBlock";
  static MemoryBytes FromHost(REALmemoryBlock block) { return MemoryBytes(block); }
};

// ------------------------------------------------------- instance data

// Instance data that owns itself: the wrapped object first, as every
// wrapper's (the standard constructor and destructor keep it), then members
// that own what they hold (sdk/scoped.h), built when the host object is made
// and destroyed with it, so no class file releases them by hand:
//
//   struct EnumeratorFields {
//     id object;                        // Handle, kept by the frame
//     ScopedNS<NSString *> basePath;
//   };
//   RB_CLASS_RECORD("...", OWNED_WRAPPER_RECORD(EnumeratorFields), ...)
template <class Fields>
void BuildFields(REALobject self) {
  new (FieldsOf<Fields>(self)) Fields();
}
template <class Fields>
void DestroyFields(REALobject self) {
  guardedVoid([self] { FieldsOf<Fields>(self)->~Fields(); });
}
template <class Fields>
void OwnedFieldsConstructor(REALobject self) {
  static_assert(offsetof(Fields, object) == 0, "the wrapped object comes first");
  BuildFields<Fields>(self);
  StandardConstructorZRV(self);
}
template <class Fields>
void OwnedFieldsDestructor(REALobject self) {
  StandardDestructorZRV(self);
  DestroyFields<Fields>(self);
}
#define OWNED_WRAPPER_RECORD(Fields) \
  RB_DATA(Fields), .constructor = OwnedFieldsConstructor<Fields>, .destructor = OwnedFieldsDestructor<Fields>

// ------------------------------------------------------------------ geometry

// Points, sizes and rects: NSPointZRV, NSSizeZRV and NSRectZRV of the family,
// whose instance data is the value's Doubles in field order, read and written
// in place. A nil argument reads as the zero value; a result is a new object
// (nil without the class), and the zero value is also the neutral result.
template <class Value, class Data>
struct GeometryValue {
  using Host = REALobject;
  static Value FromHost(REALobject object) {
    if (!object) return Value{};
    Value value;
    static_assert(sizeof(Value) == sizeof(Data), "the platform value is the family's Doubles");
    const Data *fields = FieldsOf<Data>(object);
    memcpy(&value, fields, sizeof value);
    return value;
  }
  static REALobject ToHost(Value value, const char *hostClassName) {
    REALobject object = NewInstanceZRV(hostClassName);
    if (object) memcpy(FieldsOf<Data>(object), &value, sizeof value);
    return object;
  }
};
#define TESSIK_GEOMETRY_CASTER(platformType, hostClass)                                          \
  template <>                                                                                    \
  struct HostValue<platformType> : GeometryValue<platformType, hostClass##Data> {                \
    static constexpr const char *kXojoType = #hostClass;                                         \
    static REALobject ToHost(platformType value) { return GeometryValue::ToHost(value, #hostClass); } \
    static REALobject Neutral() { return ToHost(platformType{}); }                               \
  };
TESSIK_GEOMETRY_CASTER(NSPoint, NSPointZRV)
TESSIK_GEOMETRY_CASTER(NSSize, NSSizeZRV)
TESSIK_GEOMETRY_CASTER(NSRect, NSRectZRV)
#undef TESSIK_GEOMETRY_CASTER
