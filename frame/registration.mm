// The entry point and class registration.
#include "frame/registration.h"

#include "frame/classes.h"
#include "frame/entry_points.h"
#include "real_records.h"

#include <math.h>

// The class records, each defined by its class's file, in registration order.
#define TESSIK_DECLARE_RECORD(hostClass, ...) extern REALclassDefinition hostClass##Class;
TESSIK_CLASSES(TESSIK_DECLARE_RECORD, TESSIK_DECLARE_RECORD)
#undef TESSIK_DECLARE_RECORD

#define TESSIK_RECORD_ADDRESS(hostClass, ...) &hostClass##Class,
static REALclassDefinition *const kClassRecords[] = {TESSIK_CLASSES(TESSIK_RECORD_ADDRESS, TESSIK_RECORD_ADDRESS)};
#undef TESSIK_RECORD_ADDRESS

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
