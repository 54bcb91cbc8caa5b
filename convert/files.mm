// FolderItems to and from platform URLs and paths.
#include "convert/files.h"

#include "convert/strings.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/objects.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSURL+Tessik.h"

#include <string.h>

namespace {

typedef REALfolderItem (*GetTrueFolderItemFn)(REALstring path, int64_t pathMode);
typedef void (*FolderItemConstructorFn)(REALobject folder, REALstring path, int64_t pathMode,
                                        bool followAlias);
typedef void (*FolderItemPathConstructorFn)(REALobject folder, REALstring path, int64_t pathMode);

// The host's global method, looked up once per process.
GetTrueFolderItemFn GetTrueFolderItem;
bool doneGetTrueFolderItem;

bool HostHasNativePaths() { return rbversion_rbversion >= 2013.0; }

// The string property of a FolderItem; null when it cannot be read.
REALstring FolderItemPathProperty(REALfolderItem folder, const char *property) {
  auto getProperty = HOST_ENTRY(REALGetPropValueString);
  REALstring value = nullptr;
  if (!getProperty || !getProperty(reinterpret_cast<REALobject>(folder), property, &value)) {
    UnlockStringZRV(value);
    return nullptr;
  }
  return value;
}

CFURLRef URLOfPOSIXPath(CFStringRef path) {
  return CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, false);
}

CFURLRef URLOfURLText(CFStringRef text) { return CFURLCreateWithString(kCFAllocatorDefault, text, nullptr); }

GetTrueFolderItemFn LookUpGetTrueFolderItem() {
  if (!doneGetTrueFolderItem) {
    if (auto load = HOST_ENTRY(REALLoadGlobalMethod))
      GetTrueFolderItem = reinterpret_cast<GetTrueFolderItemFn>(
          load(nullptr, "GetTrueFolderItem(path As String, pathMode As Integer) As FolderItem"));
    doneGetTrueFolderItem = true;
  }
  return GetTrueFolderItem;
}

}  // namespace

CFURLRef CreateCFURLfromFolderItem(REALfolderItem folder) {
  bool native = HostHasNativePaths();
  REALstring path = FolderItemPathProperty(folder, native ? "NativePath" : "URLPath");
  rbFreeLater unlockPath(nullptr, &path);
  if (!path) return nullptr;
  CFStringRef text = RBString2CFString(path);
  if (!text) return nullptr;
  fmCFReleaseLater releaseText(text);
  if (DebuggingEnabled) NSLog(native ? @"native path: %@\n" : @"url path: %@\n", (NSString *)text);
  return native ? URLOfPOSIXPath(text) : URLOfURLText(text);
}

NSURL *URLOfText(NSString *text) {
  if (![text length]) return nil;
  CFStringRef string = (CFStringRef)text;
  return [(NSURL *)([text characterAtIndex:0] == '/' ? URLOfPOSIXPath(string) : URLOfURLText(string)) autorelease];
}

REALfolderItem NSURLRBFile(NSURL *url) {
  if (!url) return nullptr;
  if ([url isFileURL]) {
    if (const char *representation = [url fileSystemRepresentation]) {
      REALstring path = REALBuildUnicodeString(representation, strlen(representation), kREALEncodingUTF8);
      rbFreeLater unlockPath(nullptr, &path);
      if (path) return rbGetTrueFolderItem(path, kPathModeNative);
    }
  }
  return CFURL2RBFile((CFURLRef)url);
}

REALfolderItem CFURL2RBFile(CFURLRef url) {
  CFURLRef absolute = url ? CFURLCopyAbsoluteURL(url) : nullptr;
  if (!absolute) return nullptr;
  fmCFReleaseLater releaseAbsolute(absolute);
  if (rbversion_rbversion >= 2020.0) {
    CFStringRef posixPath = CFURLCopyFileSystemPath(absolute, kCFURLPOSIXPathStyle);
    fmCFReleaseLater releasePath(posixPath);
    REALstring path = CFString2RBString(posixPath);
    rbFreeLater unlockPath(nullptr, &path);
    if (path) {
      if (DebuggingEnabled) LogMessage("Path to folderitem", path);
      return rbGetTrueFolderItem(path, kPathModeNative);
    }
  }
  REALstring text = CFString2RBString(CFURLGetString(absolute));
  rbFreeLater unlockText(nullptr, &text);
  if (!text) return nullptr;
  if (DebuggingEnabled) LogMessage("Path to folderitem", text);
  return rbGetTrueFolderItem(text, kPathModeURL);
}

REALfolderItem rbGetTrueFolderItem(REALstring path, int64_t pathMode) {
  if (DebuggingEnabled) LogMessage("rbGetTrueFolderItem", path);
  if (!HostHasNativePaths() && pathMode == kPathModeNative) pathMode = kPathModeNativeOldHost;
  DEBUG_LINE(" %lld", "pathmode", (long long)pathMode);
  if (GetTrueFolderItemFn getTrueFolderItem = LookUpGetTrueFolderItem())
    return getTrueFolderItem(path, pathMode);
  if (DebuggingEnabled) {
    DEBUG_LINE("", "GetTrueFolderItem missing");
    LogMessage("NewFolderItem", path);
  }
  FolderItemWork work = {path, pathMode, false, nullptr};
  REALobject exception = nullptr;
  if (auto callWithHandler = HOST_ENTRY(PluginCallFunctionWithExceptionHandler))
    exception = callWithHandler(NewFolderItemFunc, &work);
  else
    NewFolderItemFunc(&work);
  DEBUG_LINE(" %p", "exception", (void *)exception);
  UnlockObjectZRV(exception);
  return work.result;
}

void NewFolderItemFunc(void *context) {
  FolderItemWork *work = static_cast<FolderItemWork *>(context);
  if (DebuggingEnabled) LogMessage("NewFolderItemFunc", work->path);
  REALobject folder = NewInstanceZRV("FolderItem");
  if (!folder) {
    DEBUG_LINE("", "failed to create FolderItem.");
    return;
  }
  auto load = HOST_ENTRY(REALLoadObjectMethod);
  if (auto constructor = reinterpret_cast<FolderItemConstructorFn>(
          load ? load(folder, "Constructor(path As String, pathMode As FolderItem.PathModes, followAlias As Boolean)")
               : nullptr)) {
    constructor(folder, work->path, work->pathMode, work->followAlias);
    work->result = reinterpret_cast<REALfolderItem>(folder);
    return;
  }
  if (!work->followAlias && load)
    if (auto constructor = reinterpret_cast<FolderItemPathConstructorFn>(
            load(folder, "Constructor(path As String, pathMode As Integer = 0)"))) {
      constructor(folder, work->path, work->pathMode);
      work->result = reinterpret_cast<REALfolderItem>(folder);
      return;
    }
  DEBUG_LINE("", "FolderItem constructor not found!?");
  UnlockObjectZRV(folder);
}
