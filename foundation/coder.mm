// NSCoderZRV and its subclasses: keyed archiving and coding.
#include "frame/failure.h"
#include "frame/objects.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

STANDARD_LIFECYCLE(NSCoder)

static REALproperty NSCoderProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSCoderMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
};

REALclassDefinition NSCoderZRVClass =
    RB_CLASS("NSCoderZRV", nullptr, sizeof(WrapperFields), kRBFlagsMember, NSCoderConstructor, NSCoderDestructor,
             RB_TABLE(NSCoderProperties), RB_TABLE(NSCoderMethods), RB_NONE, RB_NONE, RB_NONE,
             RB_NONE);

static REALattribute HiddenAttribute[] = {{"Hidden", ""}};

static REALproperty NSKeyedArchiverSharedProperties[] = {
    RB_PROPERTY_RECORD("Debugging", "Boolean", kRBFlagsHiddenProperty, getDebugging, setDebugging, 0,
                       HiddenAttribute, 1),
};

REALclassDefinition NSKeyedArchiverZRVClass =
    RB_CLASS("NSKeyedArchiverZRV", "NSCoderZRV", 0, kRBFlagsMember, nullptr, nullptr, RB_NONE, RB_NONE,
             RB_NONE, RB_NONE, RB_TABLE(NSKeyedArchiverSharedProperties), RB_NONE);
