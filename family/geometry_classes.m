// Value classes: NSRangeZRV (two Integers), NSPointZRV, NSSizeZRV and
// NSRectZRV (Doubles). Other parts read and write the fields directly.
#import "core_frame.h"
#import "quorvel_core.h"

#include <stdbool.h>
#include <stddef.h>

#define DIRECT_FIELD(fieldName, fieldType, structType, member)                                   \
  {.name = fieldName, .type = fieldType, .flags = 0x6, .getter = REAL_DIRECT_FIELD,              \
   .setter = REAL_DIRECT_FIELD, .param = offsetof(structType, member)}

// --------------------------------------------------------------- NSRangeZRV

static NSRangeZRVData *RangeData(REALobject self) {
  return CoreInstanceData(self, &NSRangeZRVClass);
}

static void NSRangeConstructor(REALobject self, int64_t location, int64_t length) {
  RangeData(self)->location = location;
  RangeData(self)->length = length;
}

// Unsigned arithmetic, as the platform's NSRange does, so no overflow traps.
static int64_t NSRangeMaxRange(REALobject self) {
  return (int64_t)((uint64_t)RangeData(self)->location + (uint64_t)RangeData(self)->length);
}

static bool NSRangeContains(REALobject self, int64_t index) {
  const NSRangeZRVData *range = RangeData(self);
  return range->length > 0 && index >= range->location &&
         (uint64_t)index - (uint64_t)range->location < (uint64_t)range->length;
}

static REALstring NSRangeDescription(REALobject self) {
  return CoreHostString([NSString stringWithFormat:@"{%lld, %lld}", (long long)RangeData(self)->location,
                                                   (long long)RangeData(self)->length]);
}

static REALproperty NSRangeProperties[] = {
  DIRECT_FIELD("Location", "Integer", NSRangeZRVData, location),
  DIRECT_FIELD("Length", "Integer", NSRangeZRVData, length),
};

static REALmethodDefinition NSRangeMethods[] = {
  {.function = (void *)NSRangeConstructor, .declaration = "Constructor(location as Integer, length as Integer)",
   .mFlags = 0x4},
  {.function = (void *)NSRangeMaxRange, .declaration = "MaxRange as Integer", .mFlags = 0x4},
  {.function = (void *)NSRangeContains, .declaration = "Contains(index as Integer) as Boolean", .mFlags = 0x4},
  {.function = (void *)NSRangeDescription, .declaration = "Description as String", .mFlags = 0x4},
};

REALclassDefinition NSRangeZRVClass = {
  .version = 15,
  .name = "NSRangeZRV",
  .dataSize = sizeof(NSRangeZRVData),
  .properties = NSRangeProperties,
  .propertyCount = sizeof NSRangeProperties / sizeof NSRangeProperties[0],
  .methods = NSRangeMethods,
  .methodCount = sizeof NSRangeMethods / sizeof NSRangeMethods[0],
  .mFlags = 0x4,
};

// --------------------------------------------------------------- NSPointZRV

static NSPointZRVData *PointData(REALobject self) {
  return CoreInstanceData(self, &NSPointZRVClass);
}

static void NSPointConstructor(REALobject self, double x, double y) {
  PointData(self)->x = x;
  PointData(self)->y = y;
}

static REALstring NSPointDescription(REALobject self) {
  return CoreHostString([NSString stringWithFormat:@"{%.15g, %.15g}", PointData(self)->x, PointData(self)->y]);
}

static REALproperty NSPointProperties[] = {
  DIRECT_FIELD("X", "Double", NSPointZRVData, x),
  DIRECT_FIELD("Y", "Double", NSPointZRVData, y),
};

static REALmethodDefinition NSPointMethods[] = {
  {.function = (void *)NSPointConstructor, .declaration = "Constructor(x as Double, y as Double)", .mFlags = 0x4},
  {.function = (void *)NSPointDescription, .declaration = "Description as String", .mFlags = 0x4},
};

REALclassDefinition NSPointZRVClass = {
  .version = 15,
  .name = "NSPointZRV",
  .dataSize = sizeof(NSPointZRVData),
  .properties = NSPointProperties,
  .propertyCount = sizeof NSPointProperties / sizeof NSPointProperties[0],
  .methods = NSPointMethods,
  .methodCount = sizeof NSPointMethods / sizeof NSPointMethods[0],
  .mFlags = 0x4,
};

// ---------------------------------------------------------------- NSSizeZRV

static NSSizeZRVData *SizeData(REALobject self) {
  return CoreInstanceData(self, &NSSizeZRVClass);
}

static void NSSizeConstructor(REALobject self, double width, double height) {
  SizeData(self)->width = width;
  SizeData(self)->height = height;
}

static REALstring NSSizeDescription(REALobject self) {
  return CoreHostString(
      [NSString stringWithFormat:@"{%.15g, %.15g}", SizeData(self)->width, SizeData(self)->height]);
}

static REALproperty NSSizeProperties[] = {
  DIRECT_FIELD("Width", "Double", NSSizeZRVData, width),
  DIRECT_FIELD("Height", "Double", NSSizeZRVData, height),
};

static REALmethodDefinition NSSizeMethods[] = {
  {.function = (void *)NSSizeConstructor, .declaration = "Constructor(width as Double, height as Double)",
   .mFlags = 0x4},
  {.function = (void *)NSSizeDescription, .declaration = "Description as String", .mFlags = 0x4},
};

REALclassDefinition NSSizeZRVClass = {
  .version = 15,
  .name = "NSSizeZRV",
  .dataSize = sizeof(NSSizeZRVData),
  .properties = NSSizeProperties,
  .propertyCount = sizeof NSSizeProperties / sizeof NSSizeProperties[0],
  .methods = NSSizeMethods,
  .methodCount = sizeof NSSizeMethods / sizeof NSSizeMethods[0],
  .mFlags = 0x4,
};

// ---------------------------------------------------------------- NSRectZRV

static NSRectZRVData *RectData(REALobject self) {
  return CoreInstanceData(self, &NSRectZRVClass);
}

static void NSRectConstructor(REALobject self, double x, double y, double width, double height) {
  NSRectZRVData *rect = RectData(self);
  rect->x = x;
  rect->y = y;
  rect->width = width;
  rect->height = height;
}

static REALstring NSRectDescription(REALobject self) {
  const NSRectZRVData *rect = RectData(self);
  return CoreHostString([NSString stringWithFormat:@"{{%.15g, %.15g}, {%.15g, %.15g}}", rect->x, rect->y,
                                                   rect->width, rect->height]);
}

static REALproperty NSRectProperties[] = {
  DIRECT_FIELD("X", "Double", NSRectZRVData, x),
  DIRECT_FIELD("Y", "Double", NSRectZRVData, y),
  DIRECT_FIELD("Width", "Double", NSRectZRVData, width),
  DIRECT_FIELD("Height", "Double", NSRectZRVData, height),
};

static REALmethodDefinition NSRectMethods[] = {
  {.function = (void *)NSRectConstructor,
   .declaration = "Constructor(x as Double, y as Double, width as Double, height as Double)", .mFlags = 0x4},
  {.function = (void *)NSRectDescription, .declaration = "Description as String", .mFlags = 0x4},
};

REALclassDefinition NSRectZRVClass = {
  .version = 15,
  .name = "NSRectZRV",
  .dataSize = sizeof(NSRectZRVData),
  .properties = NSRectProperties,
  .propertyCount = sizeof NSRectProperties / sizeof NSRectProperties[0],
  .methods = NSRectMethods,
  .methodCount = sizeof NSRectMethods / sizeof NSRectMethods[0],
  .mFlags = 0x4,
};
