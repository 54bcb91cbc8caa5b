// The steps that wrapper members share around the conversions: FolderItem
// arguments as paths, paths as FolderItem results, and the empty host arrays
// that array results are filled into. String arguments and results:
// convert/strings.h.
#pragma once

#include "real_plugin.h"
#include "convert/strings.h"
#include "frame/guard.h"

#include <stdint.h>

#ifdef __OBJC__
@class NSString;

// The POSIX path of a FolderItem (through its URL), autoreleased; nil for a
// nil FolderItem or when it gives no URL or path.
NSString *PathOfFolderItem(REALfolderItem folder);
// The FolderItem of a path (through its file URL), one reference for the
// caller; nil for a nil path.
REALfolderItem FolderItemOfPath(NSString *path);
#endif

// "RuntimeArrayCreateSingleDimBoundedArray" with the element kind
// (kREALArrayOf...) and upper bound -1; null when the host lacks it.
REALobject NewEmptyHostArray(int32_t elementKind);

// An empty host array of the element kind, then filled by fill(array) inside
// the per-call guard: a platform exception leaves the array as filled so far.
template <class F>
REALobject GuardedFilledArray(int32_t elementKind, F &&fill) {
  REALobject array = NewEmptyHostArray(elementKind);
  guardedVoid([&] { fill(array); });
  return array;
}
