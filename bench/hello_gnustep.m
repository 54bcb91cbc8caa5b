// The baseline of the start-up benchmark: a bare GNUstep program that
// prints one line through Foundation.
#import <Foundation/Foundation.h>

#include <stdio.h>

int main(void) {
  NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
  NSString *line = [NSString stringWithFormat:@"%@", @"hello"];
  printf("%s\n", [line UTF8String]);
  [pool release];
  return 0;
}
