// NSProcessInfo members GNUstep lacks: automatic termination support (a flag
// and a count of reasons that hold it off; nothing here terminates a process
// on its own), the thermal-state notification name, the operating system's
// version numbers and, where the system reports thermal zones, the thermal
// state.
#import "TessikPlatform/NSProcessInfo+Tessik.h"
#import "TessikPlatform/NSProcessInfo+Newer.h"
#include <objc/runtime.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

__attribute__((visibility("default"))) NSString *const NSProcessInfoThermalStateDidChangeNotification =
    @"NSProcessInfoThermalStateDidChangeNotification";

static BOOL automaticTerminationSupport = NO;
static NSInteger automaticTerminationDisabledCount = 0;

@implementation NSProcessInfo (TessikAutomaticTermination)

- (BOOL)automaticTerminationSupportEnabled {
  return automaticTerminationSupport;
}

- (void)setAutomaticTerminationSupportEnabled:(BOOL)flag {
  automaticTerminationSupport = flag ? YES : NO;
}

- (void)disableAutomaticTermination:(NSString *)reason {
  automaticTerminationDisabledCount++;
}

- (void)enableAutomaticTermination:(NSString *)reason {
  if (automaticTerminationDisabledCount > 0) automaticTerminationDisabledCount--;
}

@end

// The first integer of a sysfs file, or NO when it cannot be read.
static BOOL ReadNumber(const char *path, long long *number) {
  FILE *file = fopen(path, "r");
  if (!file) return NO;
  BOOL read = fscanf(file, "%lld", number) == 1;
  fclose(file);
  return read;
}

static BOOL ReadWord(const char *path, char *word, size_t size) {
  FILE *file = fopen(path, "r");
  if (!file) return NO;
  BOOL read = fgets(word, (int)size, file) != NULL;
  fclose(file);
  if (read) word[strcspn(word, "\n")] = '\0';
  return read;
}

// The state a reached trip point stands for: fans running (active) is fair,
// throttling (passive) is serious, the hot and critical points are critical.
static long StateOfTrip(const char *type) {
  if (strcmp(type, "active") == 0) return 1;
  if (strcmp(type, "passive") == 0) return 2;
  if (strcmp(type, "hot") == 0 || strcmp(type, "critical") == 0) return 3;
  return 0;
}

long TessikThermalStateOfZones(const char *root) {
  DIR *folder = opendir(root);
  if (!folder) return -1;
  long state = -1;
  char path[4096], type[64];
  for (struct dirent *entry; (entry = readdir(folder));) {
    if (strncmp(entry->d_name, "thermal_zone", 12) != 0) continue;
    long long temperature = 0;
    snprintf(path, sizeof path, "%s/%s/temp", root, entry->d_name);
    if (!ReadNumber(path, &temperature)) continue;
    for (int trip = 0;; trip++) {
      long long limit = 0;
      snprintf(path, sizeof path, "%s/%s/trip_point_%d_temp", root, entry->d_name, trip);
      if (!ReadNumber(path, &limit)) break;
      snprintf(path, sizeof path, "%s/%s/trip_point_%d_type", root, entry->d_name, trip);
      if (!ReadWord(path, type, sizeof type)) break;
      if (state < 0) state = 0;  // a zone with trip points: at least nominal
      long reached = temperature >= limit ? StateOfTrip(type) : 0;
      if (reached > state) state = reached;
    }
  }
  closedir(folder);
  return state;
}

static const char *const kThermalZones = "/sys/class/thermal";

static NSInteger ThermalState(id self, SEL _cmd) {
  long state = TessikThermalStateOfZones(kThermalZones);
  return state < 0 ? 0 : state;
}

@implementation NSProcessInfo (TessikSystemFacts)

// Answered only where the system reports thermal zones with trip points, so
// that elsewhere the state stays unanswered, as callers ask first.
+ (void)load {
  if (TessikThermalStateOfZones(kThermalZones) >= 0)
    class_addMethod(self, @selector(thermalState), (IMP)(void (*)(void))ThermalState, "q@:");
}

// The numbers the version string begins with ("7.3.0-..." gives 7, 3, 0);
// numbers the string leaves out are 0.
- (NSOperatingSystemVersion)operatingSystemVersion {
  NSOperatingSystemVersion version = {0, 0, 0};
  const char *text = [[self operatingSystemVersionString] UTF8String];
  NSInteger *parts[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
  for (int i = 0; text && i < 3; i++) {
    if (*text < '0' || *text > '9') break;
    char *end = NULL;
    *parts[i] = (NSInteger)strtol(text, &end, 10);
    text = *end == '.' ? end + 1 : "";
  }
  return version;
}

@end
