// Value classes: NSRangeZRV (two Integers), NSPointZRV, NSSizeZRV and
// NSRectZRV (Doubles). Other parts read and write the fields directly.
#import "core_frame.h"
#import "core_records.h"
#import "quorvel_core.h"

#include <stdbool.h>

// "{first, second}", as the platform describes a point or a size.
static REALstring DoublePairDescription(double first, double second) {
  return CoreHostString([NSString stringWithFormat:@"{%.15g, %.15g}", first, second]);
}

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
  RB_DIRECT_FIELD("Location", "Integer", offsetof(NSRangeZRVData, location), kRBFlagsProperty),
  RB_DIRECT_FIELD("Length", "Integer", offsetof(NSRangeZRVData, length), kRBFlagsProperty),
};

static REALmethodDefinition NSRangeMethods[] = {
  RB_METHOD(NSRangeConstructor, "Constructor(location as Integer, length as Integer)"),
  RB_METHOD(NSRangeMaxRange, "MaxRange as Integer"),
  RB_METHOD(NSRangeContains, "Contains(index as Integer) as Boolean"),
  RB_METHOD(NSRangeDescription, "Description as String"),
};

REALclassDefinition NSRangeZRVClass =
    RB_CLASS_RECORD("NSRangeZRV", RB_DATA(NSRangeZRVData), RB_PROPERTIES(NSRangeProperties),
        RB_METHODS(NSRangeMethods), .mFlags = kRBFlagsMember);

// --------------------------------------------------------------- NSPointZRV

static NSPointZRVData *PointData(REALobject self) {
  return CoreInstanceData(self, &NSPointZRVClass);
}

static void NSPointConstructor(REALobject self, double x, double y) {
  PointData(self)->x = x;
  PointData(self)->y = y;
}

static REALstring NSPointDescription(REALobject self) {
  return DoublePairDescription(PointData(self)->x, PointData(self)->y);
}

static REALproperty NSPointProperties[] = {
  RB_DIRECT_FIELD("X", "Double", offsetof(NSPointZRVData, x), kRBFlagsProperty),
  RB_DIRECT_FIELD("Y", "Double", offsetof(NSPointZRVData, y), kRBFlagsProperty),
};

static REALmethodDefinition NSPointMethods[] = {
  RB_METHOD(NSPointConstructor, "Constructor(x as Double, y as Double)"),
  RB_METHOD(NSPointDescription, "Description as String"),
};

REALclassDefinition NSPointZRVClass =
    RB_CLASS_RECORD("NSPointZRV", RB_DATA(NSPointZRVData), RB_PROPERTIES(NSPointProperties),
        RB_METHODS(NSPointMethods), .mFlags = kRBFlagsMember);

// ---------------------------------------------------------------- NSSizeZRV

static NSSizeZRVData *SizeData(REALobject self) {
  return CoreInstanceData(self, &NSSizeZRVClass);
}

static void NSSizeConstructor(REALobject self, double width, double height) {
  SizeData(self)->width = width;
  SizeData(self)->height = height;
}

static REALstring NSSizeDescription(REALobject self) {
  return DoublePairDescription(SizeData(self)->width, SizeData(self)->height);
}

static REALproperty NSSizeProperties[] = {
  RB_DIRECT_FIELD("Width", "Double", offsetof(NSSizeZRVData, width), kRBFlagsProperty),
  RB_DIRECT_FIELD("Height", "Double", offsetof(NSSizeZRVData, height), kRBFlagsProperty),
};

static REALmethodDefinition NSSizeMethods[] = {
  RB_METHOD(NSSizeConstructor, "Constructor(width as Double, height as Double)"),
  RB_METHOD(NSSizeDescription, "Description as String"),
};

REALclassDefinition NSSizeZRVClass =
    RB_CLASS_RECORD("NSSizeZRV", RB_DATA(NSSizeZRVData), RB_PROPERTIES(NSSizeProperties),
        RB_METHODS(NSSizeMethods), .mFlags = kRBFlagsMember);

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
  RB_DIRECT_FIELD("X", "Double", offsetof(NSRectZRVData, x), kRBFlagsProperty),
  RB_DIRECT_FIELD("Y", "Double", offsetof(NSRectZRVData, y), kRBFlagsProperty),
  RB_DIRECT_FIELD("Width", "Double", offsetof(NSRectZRVData, width), kRBFlagsProperty),
  RB_DIRECT_FIELD("Height", "Double", offsetof(NSRectZRVData, height), kRBFlagsProperty),
};

static REALmethodDefinition NSRectMethods[] = {
  RB_METHOD(NSRectConstructor, "Constructor(x as Double, y as Double, width as Double, height as Double)"),
  RB_METHOD(NSRectDescription, "Description as String"),
};

REALclassDefinition NSRectZRVClass =
    RB_CLASS_RECORD("NSRectZRV", RB_DATA(NSRectZRVData), RB_PROPERTIES(NSRectProperties),
        RB_METHODS(NSRectMethods), .mFlags = kRBFlagsMember);
