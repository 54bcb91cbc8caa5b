// What a class file writes its members with: the member adapters and their
// row steps, the casters and conversions, the records, failures, events and
// the host's entry points, and the platform's Foundation. A class file
// includes this first, then the platform mends and headers of its own.
#pragma once

#include "convert/arrays.h"
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "convert/text.h"
#include "frame/adapters.h"
#include "frame/copies.h"
#include "frame/entry_points.h"
#include "frame/events.h"
#include "frame/failure.h"
#include "frame/guard.h"
#include "frame/host_object_member.h"
#include "frame/member.h"
#include "frame/named_rows.h"
#include "frame/object_required.h"
#include "frame/objects.h"
#include "frame/records.h"
#include "frame/row_steps.h"
#include "frame/wrapper_results.h"

#import <Foundation/Foundation.h>
