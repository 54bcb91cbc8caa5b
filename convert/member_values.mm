// The steps that wrapper members share around the conversions.
#include "convert/member_values.h"

#include "convert/files.h"
#include "frame/entry_points.h"

#import <Foundation/Foundation.h>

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
