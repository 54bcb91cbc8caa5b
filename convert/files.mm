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

// The string property of a FolderItem; empty when it cannot be read.
HostString FolderItemPathProperty(REALfolderItem folder, const char *property) {
  auto getProperty = HOST_ENTRY(REALGetPropValueString);
  REALstring value = nullptr;
  const bool read = getProperty && getProperty(reinterpret_cast<REALobject>(folder), property, &value);
  HostString owned = HostString::adopt(value);
  if (!read) owned.reset();
  return owned;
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
  HostString path = FolderItemPathProperty(folder, native ? "NativePath" : "URLPath");
  if (!path) return nullptr;
  ScopedCF<CFStringRef> text = ScopedCF<CFStringRef>::adopt(RBString2CFString(path.get()));
  if (!text) return nullptr;
  if (DebuggingEnabled) NSLog(native ? @"native path: %@\n" : @"url path: %@\n", (NSString *)text.get());
  return native ? URLOfPOSIXPath(text.get()) : URLOfURLText(text.get());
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
      HostString path =
          HostString::adopt(REALBuildUnicodeString(representation, strlen(representation), kREALEncodingUTF8));
      if (path) return rbGetTrueFolderItem(path.get(), kPathModeNative);
    }
  }
  return CFURL2RBFile((CFURLRef)url);
}

REALfolderItem CFURL2RBFile(CFURLRef url) {
  ScopedCF<CFURLRef> absolute = ScopedCF<CFURLRef>::adopt(url ? CFURLCopyAbsoluteURL(url) : nullptr);
  if (!absolute) return nullptr;
  if (rbversion_rbversion >= 2020.0) {
    ScopedCF<CFStringRef> posixPath =
        ScopedCF<CFStringRef>::adopt(CFURLCopyFileSystemPath(absolute.get(), kCFURLPOSIXPathStyle));
    HostString path = HostString::adopt(CFString2RBString(posixPath.get()));
    if (path) {
      if (DebuggingEnabled) LogMessage("Path to folderitem", path.get());
      return rbGetTrueFolderItem(path.get(), kPathModeNative);
    }
  }
  HostString text = HostString::adopt(CFString2RBString(CFURLGetString(absolute.get())));
  if (!text) return nullptr;
  if (DebuggingEnabled) LogMessage("Path to folderitem", text.get());
  return rbGetTrueFolderItem(text.get(), kPathModeURL);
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
  HostObject<> exception;
  if (auto callWithHandler = HOST_ENTRY(PluginCallFunctionWithExceptionHandler))
    exception = HostObject<>::adopt(callWithHandler(NewFolderItemFunc, &work));
  else
    NewFolderItemFunc(&work);
  DEBUG_LINE(" %p", "exception", (void *)exception.get());
  return work.result;
}

void NewFolderItemFunc(void *context) {
  FolderItemWork *work = static_cast<FolderItemWork *>(context);
  if (DebuggingEnabled) LogMessage("NewFolderItemFunc", work->path);
  HostObject<> folder = HostObject<>::adopt(NewInstanceZRV("FolderItem"));
  if (!folder) {
    DEBUG_LINE("", "failed to create FolderItem.");
    return;
  }
  auto load = HOST_ENTRY(REALLoadObjectMethod);
  if (auto constructor = reinterpret_cast<FolderItemConstructorFn>(
          load ? load(folder.get(), "Constructor(path As String, pathMode As FolderItem.PathModes, followAlias As Boolean)")
               : nullptr)) {
    constructor(folder.get(), work->path, work->pathMode, work->followAlias);
    work->result = reinterpret_cast<REALfolderItem>(folder.release());
    return;
  }
  if (!work->followAlias && load)
    if (auto constructor = reinterpret_cast<FolderItemPathConstructorFn>(
            load(folder.get(), "Constructor(path As String, pathMode As Integer = 0)"))) {
      constructor(folder.get(), work->path, work->pathMode);
      work->result = reinterpret_cast<REALfolderItem>(folder.release());
      return;
    }
  DEBUG_LINE("", "FolderItem constructor not found!?");
}
