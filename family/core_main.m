// Entry point of QuorvelCore: registers the family's host classes,
// superclasses first.
#import "core_frame.h"

#include <math.h>

// The class-record version a host of this version expects.
static uint32_t RecordVersionForHost(double version) {
  if (isnan(version)) return 9;
  if (version >= 2013.04) return 13;
  if (version >= 2013.03) return 12;
  if (version >= 2013.0) return 11;
  if (version >= 2012.0) return 10;
  return 9;
}

__attribute__((visibility("default"))) void REALPluginMain(REALResolver resolver) {
  CoreSetResolver(resolver);
  if (!resolver) return;
  REAL_ENTRY_TYPE(REALGetRBVersion) getVersion = CORE_ENTRY(REALGetRBVersion);
  REAL_ENTRY_TYPE(RegisterPluginVersion) announce = CORE_ENTRY(RegisterPluginVersion);
  uint32_t version = RecordVersionForHost(getVersion ? getVersion() : 0.0);
  if (announce) announce(version);
  CoreSetRecordVersion(version);

  CoreRegisterClass(&NSExceptionZRVClass);
  CoreRegisterClass(&CFObjectZRVClass);
  for (size_t i = 0; i < kCFWrapperSubclassCount; i++) CoreRegisterClass(&kCFWrapperSubclasses[i]);
  CoreRegisterClass(&NSErrorZRVClass);
  CoreRegisterClass(&NSRangeZRVClass);
  CoreRegisterClass(&NSPointZRVClass);
  CoreRegisterClass(&NSSizeZRVClass);
  CoreRegisterClass(&NSRectZRVClass);
  CoreRegisterClass(&NSObjectZRVClass);
}
