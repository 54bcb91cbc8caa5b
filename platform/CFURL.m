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

// RFC 3986 remove_dot_segments over a path's text.
static NSString *RemoveDotSegments(NSString *path) {
  NSMutableArray *kept = [NSMutableArray array];
  NSArray *segments = [path componentsSeparatedByString:@"/"];
  NSUInteger count = [segments count];
  for (NSUInteger i = 0; i < count; i++) {
    NSString *segment = [segments objectAtIndex:i];
    bool last = i + 1 == count;
    if ([segment isEqualToString:@"."] || [segment isEqualToString:@".."]) {
      // Never above the root: the leading empty segment of "/a" stays.
      if ([segment isEqualToString:@".."] && [kept count] > 1) [kept removeLastObject];
      if (last) [kept addObject:@""];  // "a/b/.." names the folder "a/"
    } else {
      [kept addObject:segment];
    }
  }
  return [kept componentsJoinedByString:@"/"];
}

// The platform resolves a reference against its base but keeps the base's
// query and fragment and the dot segments; the reference's own query and
// fragment replace the base's (a reference without a path keeps the base's
// query) and the merged path loses its dot segments.
static NSURL *ResolvedURL(NSURL *url) {
  NSURL *resolved = [url absoluteURL];
  NSURL *base = [url baseURL];
  if (!base || !resolved) return resolved;
  NSString *reference = [url relativeString];
  NSString *referenceFragment = nil, *referenceQuery = nil;
  NSRange mark = [reference rangeOfString:@"#"];
  if (mark.location != NSNotFound) {
    referenceFragment = [reference substringFromIndex:NSMaxRange(mark)];
    reference = [reference substringToIndex:mark.location];
  }
  mark = [reference rangeOfString:@"?"];
  if (mark.location != NSNotFound) {
    referenceQuery = [reference substringFromIndex:NSMaxRange(mark)];
    reference = [reference substringToIndex:mark.location];
  }
  NSString *query = referenceQuery ? referenceQuery : ([reference length] == 0 ? [base query] : nil);

  // scheme://authority, then the path up to the query or fragment.
  NSString *text = [resolved absoluteString];
  NSRange end = [text rangeOfCharacterFromSet:[NSCharacterSet characterSetWithCharactersInString:@"?#"]];
  if (end.location != NSNotFound) text = [text substringToIndex:end.location];
  NSRange authority = [text rangeOfString:@"://"];
  NSUInteger pathStart = authority.location == NSNotFound ? [text rangeOfString:@":"].location + 1
                                                           : NSMaxRange(authority);
  if (authority.location != NSNotFound) {
    NSRange slash = [text rangeOfString:@"/" options:0 range:NSMakeRange(pathStart, [text length] - pathStart)];
    pathStart = slash.location == NSNotFound ? [text length] : slash.location;
  }
  NSMutableString *fixed = [NSMutableString stringWithString:[text substringToIndex:pathStart]];
  [fixed appendString:RemoveDotSegments([text substringFromIndex:pathStart])];
  if (query) [fixed appendFormat:@"?%@", query];
  if (referenceFragment) [fixed appendFormat:@"#%@", referenceFragment];
  NSURL *result = [NSURL URLWithString:fixed];
  return result ? result : resolved;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
  if (!relativeURL) return NULL;
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSURL *absolute = [ResolvedURL((NSURL *)relativeURL) retain];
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
