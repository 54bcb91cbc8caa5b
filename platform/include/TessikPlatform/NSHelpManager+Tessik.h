// NSHelpManager members GNUstep lacks, filled by the platform layer
// (categories/NSHelpManager+Tessik.m) on platforms without them.
//
// A help book is a folder of HTML pages in a bundle's resources, named by the
// bundle's information dictionary: CFBundleHelpBookFolder (the folder) and
// CFBundleHelpBookName (the book's name). Pages are opened with the desktop's
// opener, xdg-open, or the program that the environment variable
// TESSIK_HELP_OPENER names; it is started without a shell and gets the page's
// URL as its one argument.
#import <AppKit/AppKit.h>

#ifndef __APPLE__
@interface NSHelpManager (TessikHelpBooks)
- (BOOL)registerBooksInBundle:(NSBundle *)bundle;
- (void)findString:(NSString *)query inBook:(NSString *)book;
- (void)openHelpAnchor:(NSString *)anchor inBook:(NSString *)book;
@end
#endif
