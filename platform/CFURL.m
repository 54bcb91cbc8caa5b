// URLs: NSURL objects made from POSIX paths and URL texts.
#import <Foundation/Foundation.h>
#include <CoreFoundation/CoreFoundation.h>

// A relative path becomes a relative reference; a colon in it would read as
// a scheme, so it is escaped along with what a path may not hold.
static NSString *EscapeRelativePath(NSString *path) {
  NSMutableCharacterSet *allowed = [[[NSCharacterSet URLPathAllowedCharacterSet] mutableCopy] autorelease];
  [allowed removeCharactersInString:@":"];
  return [path stringByAddingPercentEncodingWithAllowedCharacters:allowed];
}

static NSURL *CurrentDirectoryURL(void) {
  NSString *directory = [[NSFileManager defaultManager] currentDirectoryPath];
  return directory ? [NSURL fileURLWithPath:directory isDirectory:YES] : nil;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
  (void)allocator;
  NSString *path = (NSString *)filePath;
  if (!path || pathStyle != kCFURLPOSIXPathStyle || [path length] == 0) return NULL;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  if (isDirectory && ![path hasSuffix:@"/"]) path = [path stringByAppendingString:@"/"];
  NSURL *url = nil;
  if ([path hasPrefix:@"/"]) {
    url = [[NSURL alloc] initFileURLWithPath:path isDirectory:isDirectory ? YES : NO];
  } else {
    NSString *escaped = EscapeRelativePath(path);
    NSURL *base = CurrentDirectoryURL();
    if (escaped && base) url = [[NSURL alloc] initWithString:escaped relativeToURL:base];
  }
  [pool release];
  return (CFURLRef)url;
}

CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL) {
  (void)allocator;
  if (!URLString) return NULL;
  NSURL *url = nil;
  @try {
    url = [[NSURL alloc] initWithString:(NSString *)URLString relativeToURL:(NSURL *)baseURL];
  } @catch (id rejected) {
    // The platform raises for some malformed texts; a malformed text has no URL.
    url = nil;
  }
  return (CFURLRef)url;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
  if (!relativeURL) return NULL;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSURL *absolute = [[(NSURL *)relativeURL absoluteURL] retain];
  [pool release];
  return (CFURLRef)absolute;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
  if (!anURL || pathStyle != kCFURLPOSIXPathStyle) return NULL;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSString *path = [(NSURL *)anURL relativePath];
  if ([path length] > 1 && [path hasSuffix:@"/"]) path = [path substringToIndex:[path length] - 1];
  NSString *result = [path copy];
  [pool release];
  return (CFStringRef)result;
}

CFStringRef CFURLGetString(CFURLRef anURL) {
  // The URL keeps its text, so the answer lives as long as the URL.
  return anURL ? (CFStringRef)[(NSURL *)anURL relativeString] : NULL;
}
