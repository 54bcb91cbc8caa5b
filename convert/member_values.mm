// The steps that wrapper members share around the conversions.
#include "convert/member_values.h"

#include "convert/files.h"
#include "convert/strings.h"
#include "convert/text.h"
#include "frame/entry_points.h"

#import <Foundation/Foundation.h>

NSString *PlatformText(REALstring text) { return [(NSString *)RBString2CFString(text) autorelease]; }

NSString *NSStringOrNil(REALstring text) {
  NSString *string = PlatformText(text);
  return [string length] ? string : nil;
}

REALstring HostText(NSString *text) { return CFString2RBString((CFStringRef)text); }

NSString *PathOfFolderItem(REALfolderItem folder) {
  if (!folder) return nil;
  NSURL *url = [(NSURL *)CreateCFURLfromFolderItem(folder) autorelease];
  if (!url) return nil;
  return [(NSString *)CFURLCopyFileSystemPath((CFURLRef)url, kCFURLPOSIXPathStyle) autorelease];
}

REALfolderItem FolderItemOfPath(NSString *path) {
  if (!path) return nullptr;
  return NSURLRBFile([NSURL fileURLWithPath:path]);
}

REALobject NewEmptyHostArray(int32_t elementKind) {
  auto create = HOST_ENTRY(RuntimeArrayCreateSingleDimBoundedArray);
  return create ? create(elementKind, -1) : nullptr;
}
