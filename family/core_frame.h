/* The core part's own frame: host entry points, class registration, host
   strings and instance data. Internal to QuorvelCore. */
#ifndef QUORVEL_CORE_FRAME_H
#define QUORVEL_CORE_FRAME_H

#import <Foundation/Foundation.h>

#include "real_entry_points.h"

/* Host entry points of the host's table (real_entry_points.h), looked up by
   name on first use and cached: CORE_ENTRY(PluginNewInstance) is a
   REALobject (*)(const char *), or null when the host lacks it (tried again
   next time). */
#define CORE_DECLARE_ENTRY(name, result, params) REAL_ENTRY_TYPE(name) CoreEntry_##name(void);
REAL_HOST_ENTRY_POINTS(CORE_DECLARE_ENTRY)
#undef CORE_DECLARE_ENTRY
#define CORE_ENTRY(name) CoreEntry_##name()

void CoreSetResolver(REALResolver resolver);

/* Registers a class record after filling its version and rounding its size. */
void CoreRegisterClass(REALclassDefinition *record);
void CoreSetRecordVersion(uint32_t version);

/* Host object references; each skips its work when the host lacks the entry. */
REALobject CoreNewInstance(const char *className);
void CoreLockObject(REALobject object);
void CoreUnlockObject(REALobject object);
void CoreUnlockString(REALstring string);
/* Non-zero when `object` is of the host class `className` or a subclass. */
int CoreObjectIsA(REALobject object, const char *className);
/* The host class name of any host object ("" when unknown). */
const char *CoreClassNameOf(REALobject object);

/* Instance data of a family class inside a host object. */
void *CoreInstanceData(REALobject object, const REALclassDefinition *record);

/* Host strings, through the family's conversions (quorvel_strings.h): a new
   UTF-8 host string (null for nil or empty) and back, autoreleased. The core
   part's own rules: the way back answers @"" for null or what cannot be read,
   never nil, as the arrays and dictionaries it fills cannot hold nil; host
   strings are built with "REALBuildStringWithEncoding" only, as the core part
   keeps no host version to choose the older host's way by. */
REALstring CoreHostString(NSString *text);
NSString *CoreNSString(REALstring text);

/* Sets the Message of a host exception. */
void CoreSetExceptionMessage(REALobject exception, NSString *message);
/* Raises a host exception of the class (RuntimeException when the host lacks
   it) with the message. */
void CoreRaiseException(const char *className, const char *message);
/* Raises a host exception for a platform exception caught by a member. */
void CoreRaisePlatformException(NSException *exception);
/* The string a member answers: `selector` (answering an NSString) sent to
   `receiver` inside the guard, as a host string. */
REALstring CoreGuardedString(id receiver, SEL selector);
/* Likewise for `selector` answering an NSDictionary, as a host Dictionary
   (one reference for the caller; null for nil). */
REALobject CoreGuardedDictionary(id receiver, SEL selector);

/* The retained platform object of a holder class (NSObjectZRV, NSErrorZRV,
   NSExceptionZRV): the getter, the replacement (retains the new one,
   releases the old one), and the standard holder destructor. */
id CoreHeldObject(REALobject object, const REALclassDefinition *record);
void CoreSetHeldObject(REALobject object, const REALclassDefinition *record, id value);
void CoreReleaseHeldObject(REALobject object, const REALclassDefinition *record);

/* The family's class records, in registration order. */
extern REALclassDefinition NSExceptionZRVClass;
extern REALclassDefinition CFObjectZRVClass;
extern REALclassDefinition kCFWrapperSubclasses[];
extern const size_t kCFWrapperSubclassCount;
extern REALclassDefinition NSErrorZRVClass;
extern REALclassDefinition NSRangeZRVClass;
extern REALclassDefinition NSPointZRVClass;
extern REALclassDefinition NSSizeZRVClass;
extern REALclassDefinition NSRectZRVClass;
extern REALclassDefinition NSObjectZRVClass;

/* YES for a family object, with the platform object it stands for (nil when
   it holds none); NO for any other host object. */
BOOL CoreFamilyObjectValue(REALobject object, id *value);
/* A new NSObjectZRV holding `object`, one reference for the caller. */
REALobject CoreNewObjectHolder(id object);

#endif
