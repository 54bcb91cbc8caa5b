// The entry point and class registration.
#include "frame/registration.h"

#include "frame/entry_points.h"
#include "real_records.h"

#include <math.h>

// The class records, each defined by its family's source file.
extern REALclassDefinition NSEnumeratorZRVClass;
extern REALclassDefinition NSDirectoryEnumeratorZRVClass;
extern REALclassDefinition NSCoderZRVClass;
extern REALclassDefinition NSKeyedArchiverZRVClass;
extern REALclassDefinition NSKeyedUnarchiverZRVClass;
extern REALclassDefinition NSUserDefaultsZRVClass;
extern REALclassDefinition NSCharacterSetZRVClass;
extern REALclassDefinition NSMutableCharacterSetZRVClass;
extern REALclassDefinition NSLocaleZRVClass;
extern REALclassDefinition NSLocaleNumberZRVClass;
extern REALclassDefinition NSLocaleDateZRVClass;
extern REALclassDefinition NSBundleZRVClass;
extern REALclassDefinition NSHelpManagerZRVClass;
extern REALclassDefinition NSUUIDZRVClass;
extern REALclassDefinition NSStreamZRVClass;
extern REALclassDefinition NSInputStreamZRVClass;
extern REALclassDefinition NSOutputStreamZRVClass;
extern REALclassDefinition NSKeyValueObserverZRVClass;
extern REALclassDefinition NSIndexSetZRVClass;
extern REALclassDefinition NSMutableIndexSetZRVClass;
extern REALclassDefinition NSProcessInfoZRVClass;
extern REALclassDefinition NSProcessInfoActivityZRVClass;
extern REALclassDefinition NSSoundDelegateZRVClass;
extern REALclassDefinition NSSoundZRVClass;

// Registration order, superclasses first. Each class joins at its place:
//   1 NSEnumeratorZRV          2 NSDirectoryEnumeratorZRV  3 NSCoderZRV
//   4 NSKeyedArchiverZRV       5 NSKeyedUnarchiverZRV      6 NSUserDefaultsZRV
//   7 NSCharacterSetZRV        8 NSMutableCharacterSetZRV  9 NSLocaleZRV
//  10 NSLocaleNumberZRV       11 NSLocaleDateZRV          12 NSBundleZRV
//  13 NSHelpManagerZRV        14 NSUUIDZRV                15 NSStreamZRV
//  16 NSInputStreamZRV        17 NSOutputStreamZRV        18 NSKeyValueObserverZRV
//  19 NSIndexSetZRV           20 NSMutableIndexSetZRV     21 NSProcessInfoZRV
//  22 NSProcessInfoActivityZRV 23 NSSoundDelegateZRV      24 NSSoundZRV
static REALclassDefinition *const kClassRecords[] = {
    &NSEnumeratorZRVClass,
    &NSDirectoryEnumeratorZRVClass,
    &NSCoderZRVClass,
    &NSKeyedArchiverZRVClass,
    &NSKeyedUnarchiverZRVClass,
    &NSUserDefaultsZRVClass,
    &NSCharacterSetZRVClass,
    &NSMutableCharacterSetZRVClass,
    &NSLocaleZRVClass,
    &NSLocaleNumberZRVClass,
    &NSLocaleDateZRVClass,
    &NSBundleZRVClass,
    &NSHelpManagerZRVClass,
    &NSUUIDZRVClass,
    &NSStreamZRVClass,
    &NSInputStreamZRVClass,
    &NSOutputStreamZRVClass,
    &NSKeyValueObserverZRVClass,
    &NSIndexSetZRVClass,
    &NSMutableIndexSetZRVClass,
    &NSProcessInfoZRVClass,
    &NSProcessInfoActivityZRVClass,
    &NSSoundDelegateZRVClass,
    &NSSoundZRVClass,
};

// The class-record version for a host version; NaN gives 9.
static uint32_t RecordVersionForHost(double v) {
  if (v >= 2013.04) return 13;
  if (v >= 2013.03) return 12;
  if (v >= 2013.0) return 11;
  if (v >= 2012.0) return 10;
  return 9;
}

uint32_t AdjustFlagsForHost(uint32_t flags) {
  const double v = rbversion_rbversion;
  // Rule A: kRBFlagsSince2020 and kRBFlagsPropertySince2020 are newer than 2020.02.
  if (v < 2020.02 && (flags & 0x708) == kRBFlagsSince2020) flags = (flags & ~0x70cu) | kRBFlagsMember;
  // Rule B.
  if (flags & 0x40000) {
    flags &= ~0x40000u;
    if (v >= 2010.029) flags |= kRBFlagsMember;
  }
  return flags;
}

static void AdjustMethodFlags(REALmethodDefinition *methods, size_t count) {
  if (!methods) return;
  for (size_t i = 0; i < count; i++) methods[i].mFlags = AdjustFlagsForHost(methods[i].mFlags);
}

static void AdjustPropertyFlags(REALproperty *properties, size_t count) {
  if (!properties) return;
  for (size_t i = 0; i < count; i++) properties[i].flags = AdjustFlagsForHost(properties[i].flags);
}

void MyREALRegisterClass(REALclassDefinition *record) {
  record->mFlags = AdjustFlagsForHost(record->mFlags);
  AdjustMethodFlags(record->methods, record->methodCount);
  AdjustMethodFlags(record->sharedMethods, record->sharedMethodCount);
  AdjustPropertyFlags(record->properties, record->propertyCount);
  AdjustPropertyFlags(record->sharedProperties, record->sharedPropertyCount);
  record->dataSize = (record->dataSize + 15) & ~size_t(15);
  record->version = CurrentREALControlVersion;
  if (auto registerClass = HOST_ENTRY(PluginRegisterClass)) registerClass(record);
}

extern "C" void REALPluginMain(REALResolver resolver) {
  gResolver = resolver;
  if (resolver)
    if (auto getVersion = HOST_ENTRY(REALGetRBVersion)) rbversion_rbversion = getVersion();
  CurrentREALControlVersion = RecordVersionForHost(rbversion_rbversion);
  if (!gResolver) return;
  if (auto announce = HOST_ENTRY(RegisterPluginVersion)) announce(CurrentREALControlVersion);
  gpartname = "Tessik";
  gpluginname = "Quorvel";
  for (REALclassDefinition *record : kClassRecords) MyREALRegisterClass(record);
  if (TessikRegisterProbeClasses) TessikRegisterProbeClasses();
}
