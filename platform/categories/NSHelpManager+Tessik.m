// Help books for GNUstep's NSHelpManager (see the header for their layout).
// Registering reads a bundle's book; opening an anchor opens the book page
// that holds it; searching writes a page of links to the book pages that
// contain the text and opens it. Only pages inside a registered book's folder
// are ever opened (links and symbolic links leading out are not followed).
#import "TessikPlatform/NSHelpManager+Tessik.h"

#include <errno.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// Book name -> the book folder's resolved path, in registration order.
static NSMutableDictionary *registeredBooks;
static NSMutableArray *registeredBookNames;

static NSString *resolvedPath(NSString *path) {
  return [[path stringByStandardizingPath] stringByResolvingSymlinksInPath];
}

// The book folders to look in: the named book, or every book for nil.
static NSArray *bookFolders(NSString *book) {
  NSMutableArray *folders = [NSMutableArray array];
  if ([book length]) {
    NSString *folder = [registeredBooks objectForKey:book];
    if (folder) [folders addObject:folder];
  } else {
    for (NSString *name in registeredBookNames) [folders addObject:[registeredBooks objectForKey:name]];
  }
  return folders;
}

// The HTML pages of a book, as resolved paths inside its folder.
static NSArray *bookPages(NSString *folder) {
  NSMutableArray *pages = [NSMutableArray array];
  NSString *inside = [folder stringByAppendingString:@"/"];
  NSDirectoryEnumerator *entries = [[NSFileManager defaultManager] enumeratorAtPath:folder];
  NSMutableArray *relative = [NSMutableArray array];
  for (NSString *entry = [entries nextObject]; entry; entry = [entries nextObject]) [relative addObject:entry];
  [relative sortUsingSelector:@selector(compare:)];
  for (NSString *entry in relative) {
    NSString *extension = [[entry pathExtension] lowercaseString];
    if (![extension isEqualToString:@"html"] && ![extension isEqualToString:@"htm"]) continue;
    NSString *page = resolvedPath([folder stringByAppendingPathComponent:entry]);
    BOOL isFolder = NO;
    if (![page hasPrefix:inside] ||
        ![[NSFileManager defaultManager] fileExistsAtPath:page isDirectory:&isFolder] || isFolder)
      continue;
    [pages addObject:page];
  }
  return pages;
}

static NSString *pageText(NSString *page) {
  NSData *data = [NSData dataWithContentsOfFile:page];
  if (!data) return nil;
  NSString *text = [[[NSString alloc] initWithData:data encoding:NSUTF8StringEncoding] autorelease];
  if (!text) text = [[[NSString alloc] initWithData:data encoding:NSISOLatin1StringEncoding] autorelease];
  return text;
}

// The page's text without its markup, for searching.
static NSString *visibleText(NSString *html) {
  NSMutableString *text = [NSMutableString string];
  NSScanner *scanner = [NSScanner scannerWithString:html];
  [scanner setCharactersToBeSkipped:nil];
  while (![scanner isAtEnd]) {
    NSString *run = nil;
    if ([scanner scanUpToString:@"<" intoString:&run]) [text appendString:run];
    [scanner scanUpToString:@">" intoString:NULL];
    [scanner scanString:@">" intoString:NULL];
    [text appendString:@" "];
  }
  return text;
}

static NSString *pageTitle(NSString *html, NSString *page) {
  NSRange open = [html rangeOfString:@"<title>" options:NSCaseInsensitiveSearch];
  if (open.location != NSNotFound) {
    NSUInteger start = NSMaxRange(open);
    NSRange close = [html rangeOfString:@"</title>" options:NSCaseInsensitiveSearch
                                  range:NSMakeRange(start, [html length] - start)];
    if (close.location != NSNotFound) {
      NSString *title = [[html substringWithRange:NSMakeRange(start, close.location - start)]
          stringByTrimmingCharactersInSet:[NSCharacterSet whitespaceAndNewlineCharacterSet]];
      if ([title length]) return title;
    }
  }
  return [[page lastPathComponent] stringByDeletingPathExtension];
}

static BOOL pageHoldsAnchor(NSString *html, NSString *anchor) {
  NSArray *forms = [NSArray arrayWithObjects:@"name=\"%@\"", @"name='%@'", @"id=\"%@\"", @"id='%@'", nil];
  for (NSString *form in forms)
    if ([html rangeOfString:[NSString stringWithFormat:form, anchor]].location != NSNotFound) return YES;
  return NO;
}

static NSString *escapedHTML(NSString *text) {
  NSMutableString *escaped = [NSMutableString stringWithString:text];
  [escaped replaceOccurrencesOfString:@"&" withString:@"&amp;" options:0 range:NSMakeRange(0, [escaped length])];
  [escaped replaceOccurrencesOfString:@"<" withString:@"&lt;" options:0 range:NSMakeRange(0, [escaped length])];
  [escaped replaceOccurrencesOfString:@">" withString:@"&gt;" options:0 range:NSMakeRange(0, [escaped length])];
  [escaped replaceOccurrencesOfString:@"\"" withString:@"&quot;" options:0 range:NSMakeRange(0, [escaped length])];
  return escaped;
}

// Starts the opener with the URL as its one argument, without a shell, and
// waits for it (xdg-open hands the URL on and returns).
static void openURL(NSString *url) {
  const char *opener = getenv("TESSIK_HELP_OPENER");
  if (!opener || !*opener) opener = "xdg-open";
  char *argv[] = {(char *)opener, (char *)[url UTF8String], NULL};
  fflush(NULL);  // what was written so far comes before the opener's output
  pid_t child;
  if (posix_spawnp(&child, opener, NULL, NULL, argv, environ) != 0) {
    NSLog(@"Help: could not start %s", opener);
    return;
  }
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

static NSString *fileURLText(NSString *path) {
  return [[NSURL fileURLWithPath:path] absoluteString];
}

// A folder of this process's own for search results, made once and removed
// when the process ends.
static char *resultsFolderPath;

static void removeResultsFolder(void) {
  char page[4096];
  snprintf(page, sizeof page, "%s/search.html", resultsFolderPath);
  unlink(page);
  rmdir(resultsFolderPath);
}

static NSString *resultsFolder(void) {
  if (!resultsFolderPath) {
    NSString *pattern = [NSTemporaryDirectory() stringByAppendingPathComponent:@"tessik-help.XXXXXX"];
    char *path = strdup([pattern fileSystemRepresentation]);
    if (!path || !mkdtemp(path)) {
      free(path);
      return nil;
    }
    resultsFolderPath = path;
    atexit(removeResultsFolder);
  }
  return [NSString stringWithUTF8String:resultsFolderPath];
}

@implementation NSHelpManager (TessikHelpBooks)

- (BOOL)registerBooksInBundle:(NSBundle *)bundle {
  NSDictionary *info = [bundle infoDictionary];
  NSString *folderName = [info objectForKey:@"CFBundleHelpBookFolder"];
  if (![folderName isKindOfClass:[NSString class]] || ![folderName length]) return NO;
  NSString *bookName = [info objectForKey:@"CFBundleHelpBookName"];
  if (![bookName isKindOfClass:[NSString class]] || ![bookName length]) bookName = folderName;
  NSString *folder = [bundle pathForResource:folderName ofType:nil];
  BOOL isFolder = NO;
  if (!folder || ![[NSFileManager defaultManager] fileExistsAtPath:folder isDirectory:&isFolder] || !isFolder)
    return NO;
  if (!registeredBooks) {
    registeredBooks = [[NSMutableDictionary alloc] init];
    registeredBookNames = [[NSMutableArray alloc] init];
  }
  if (![registeredBooks objectForKey:bookName]) [registeredBookNames addObject:bookName];
  [registeredBooks setObject:resolvedPath(folder) forKey:bookName];
  return YES;
}

- (void)openHelpAnchor:(NSString *)anchor inBook:(NSString *)book {
  if (![anchor length]) return;
  for (NSString *folder in bookFolders(book)) {
    for (NSString *page in bookPages(folder)) {
      NSString *html = pageText(page);
      if (!html || !pageHoldsAnchor(html, anchor)) continue;
      NSString *fragment = [anchor stringByAddingPercentEscapesUsingEncoding:NSUTF8StringEncoding];
      openURL([NSString stringWithFormat:@"%@#%@", fileURLText(page), fragment]);
      return;
    }
  }
}

- (void)findString:(NSString *)query inBook:(NSString *)book {
  if (![query length]) return;
  NSArray *folders = bookFolders(book);
  NSString *folder = resultsFolder();
  if (![folders count] || !folder) return;
  NSMutableString *links = [NSMutableString string];
  for (NSString *bookFolder in folders) {
    for (NSString *page in bookPages(bookFolder)) {
      NSString *html = pageText(page);
      if (!html || [visibleText(html) rangeOfString:query options:NSCaseInsensitiveSearch].location == NSNotFound)
        continue;
      [links appendFormat:@"<li><a href=\"%@\">%@</a></li>\n", escapedHTML(fileURLText(page)),
                          escapedHTML(pageTitle(html, page))];
    }
  }
  NSString *body = [links length] ? [NSString stringWithFormat:@"<ul>\n%@</ul>\n", links]
                                   : @"<p>No pages found.</p>\n";
  NSString *results = [NSString stringWithFormat:@"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                                                 @"<title>Search: %@</title></head>\n<body>\n<h1>Search: %@</h1>\n%@</body></html>\n",
                                                 escapedHTML(query), escapedHTML(query), body];
  NSString *page = [folder stringByAppendingPathComponent:@"search.html"];
  if (![[results dataUsingEncoding:NSUTF8StringEncoding] writeToFile:page atomically:YES]) return;
  openURL(fileURLText(page));
}

@end
