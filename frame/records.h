// The plug-in's record builders: the common set (real_records.h) and the
// wrapper classes' Handle property. A class file's tables read like its
// member table:
//
//   static REALproperty NSUUIDProperties[] = {
//     HANDLE_PROPERTY(kRBFlagsProperty),
//     RB_PROPERTY("data", "MemoryBlock", data, nullptr),
//   };
//   static REALmethodDefinition NSUUIDMethods[] = {
//     RB_METHOD(Member<isEqual>, "isEqual(other as NSUUIDZRV) as boolean"),
//   };
//   REALclassDefinition NSUUIDZRVClass = RB_CLASS_RECORD("NSUUIDZRV",
//       STANDARD_WRAPPER_RECORD(NSUUID), RB_PROPERTIES(NSUUIDProperties),
//       RB_METHODS(NSUUIDMethods), .mFlags = kRBFlagsMember,
//       RB_SHARED_METHODS(NSUUIDSharedMethods));
//
// Each row's declaration is checked against its functions when it compiles
// (frame/declaration_check.h); each class joins the plug-in through the list
// of classes (frame/classes.h).
#pragma once

#include "real_records.h"

#ifdef __cplusplus
#include "frame/declaration_check.h"

// Every row's declaration is checked against its functions at compile time
// (frame/declaration_check.h).
#undef RB_CHECKED_METHOD
#define RB_CHECKED_METHOD(text, getter, setter) (::declaration_check::CheckedMethod(text, getter, setter))
#undef RB_CHECKED_PROPERTY
#define RB_CHECKED_PROPERTY(type, getter, setter) (::declaration_check::CheckedProperty(type, getter, setter))
#undef RB_ROW_FUNCTION
#define RB_ROW_FUNCTION(fn) (::declaration_check::FunctionOf(fn))
#endif

// The platform object's address as the Integer property Handle (first field).
#define HANDLE_PROPERTY(flags) RB_DIRECT_FIELD("Handle", "Integer", 0, flags)
