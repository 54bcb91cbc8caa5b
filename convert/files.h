// FolderItems to and from platform URLs and paths.
#pragma once

#include "real_plugin.h"

#include <CoreFoundation/CoreFoundation.h>
#include <stdint.h>

#ifdef __OBJC__
@class NSURL, NSString;
#endif

// Path modes handed to the host with a path.
enum : int64_t { kPathModeURL = 2, kPathModeNative = 3, kPathModeNativeOldHost = 1 };

// New URL of a FolderItem (never null), one reference for the caller; or null.
CFURLRef CreateCFURLfromFolderItem(REALfolderItem folder);

#ifdef __OBJC__
// Autoreleased URL of a text: a POSIX path when it begins with "/", otherwise
// URL text. Nil for a nil or empty text.
NSURL *URLOfText(NSString *text);
// FolderItem of a URL (may be null), one reference for the caller; or null.
REALfolderItem NSURLRBFile(NSURL *url);
#endif

// FolderItem of a URL made absolute, one reference for the caller; or null.
REALfolderItem CFURL2RBFile(CFURLRef url);

// FolderItem of a borrowed path in a path mode, one reference for the caller;
// or null. Every FolderItem of the plug-in is made here.
REALfolderItem rbGetTrueFolderItem(REALstring path, int64_t pathMode);

// Handed to "PluginCallFunctionWithExceptionHandler" by rbGetTrueFolderItem.
struct FolderItemWork {
  REALstring path;     // borrowed
  int64_t pathMode;
  bool followAlias;    // always false here
  REALfolderItem result;
};
void NewFolderItemFunc(void *work);  // takes a FolderItemWork
