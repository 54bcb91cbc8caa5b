// Typed streams that would crash the platform's reader are refused. The
// platform's NSUnarchiver follows offsets, counts and class names from the
// stream without checking them, and a damaged stream makes it read or jump
// anywhere. -initForReadingWithData: therefore first has the first object
// decoded in a child process, with a time and (outside the sanitizers) an
// address-space limit: a stream that the child cannot decode without dying
// is refused with NSInvalidUnarchiveOperationException; a stream the reader
// refuses with an exception of its own is refused with that exception,
// raised here (the reader may have reserved what the stream declared before
// it refused); every stream the child decodes goes to the platform's reader
// unchanged.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static IMP GNUstepInitForReadingWithData;

enum { DecodedInChild = 0, RefusedInChild = 2 };

// The child's exception, as "name\nreason".
static NSException *ExceptionOfText(NSData *text) {
  NSString *whole = [[[NSString alloc] initWithData:text encoding:NSUTF8StringEncoding] autorelease];
  const NSRange newline = whole ? [whole rangeOfString:@"\n"] : NSMakeRange(NSNotFound, 0);
  if (newline.location == NSNotFound) return nil;
  return [NSException exceptionWithName:[whole substringToIndex:newline.location]
                                 reason:[whole substringFromIndex:NSMaxRange(newline)]
                               userInfo:nil];
}

static void LimitAddressSpace(void) {
#if !defined(__SANITIZE_ADDRESS__)
  FILE *statm = fopen("/proc/self/statm", "r");
  unsigned long long pages = 0;
  if (statm) {
    if (fscanf(statm, "%llu", &pages) != 1) pages = 0;
    fclose(statm);
  }
  if (!pages) return;
  const rlim_t bytes = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + ((rlim_t)512 << 20);
  struct rlimit limit = {bytes, bytes};
  setrlimit(RLIMIT_AS, &limit);
#endif
}

// Whether the first object of the stream decodes without the reader dying;
// *refusal is the reader's exception when it refused the stream.
static BOOL DecodesWithoutDying(NSData *data, NSException **refusal) {
  int channel[2];
  if (pipe(channel) != 0) return NO;
  fflush(NULL);
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return NO;
  }
  if (child == 0) {
    // The child dies quietly: the program's own handlers of fatal signals
    // (crash reporters, a sanitizer) are the parent's business.
    const int fatal[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGALRM, SIGTRAP};
    for (size_t i = 0; i < sizeof fatal / sizeof fatal[0]; i++) signal(fatal[i], SIG_DFL);
    close(channel[0]);
    alarm(5);
    LimitAddressSpace();
    int status = DecodedInChild;
    @try {
      // The object and the reader are given back too: a damaged stream may
      // make objects that crash only then.
      NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];
      id reader = ((id(*)(id, SEL, NSData *))(void (*)(void))GNUstepInitForReadingWithData)(
          [NSUnarchiver alloc], @selector(initForReadingWithData:), data);
      [reader decodeObject];
      [reader release];
      [pool drain];
    } @catch (NSException *exception) {
      const char *text = [[NSString stringWithFormat:@"%@\n%@", [exception name], [exception reason]] UTF8String];
      status = text && write(channel[1], text, strlen(text)) == (ssize_t)strlen(text) ? RefusedInChild : 1;
    }
    _exit(status);
  }
  close(channel[1]);
  NSMutableData *text = [NSMutableData data];
  char buffer[1024];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) [text appendBytes:buffer length:(NSUInteger)n];
    else if (errno != EINTR) break;
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return NO;
  if (!WIFEXITED(status)) return NO;
  if (WEXITSTATUS(status) == RefusedInChild) {
    *refusal = ExceptionOfText(text);
    return *refusal != nil;
  }
  return WEXITSTATUS(status) == DecodedInChild;
}

// As the platform's initialiser does when it refuses the data, the object
// is given back before the exception.
static id InitForReadingWithData(id self, SEL _cmd, NSData *data) {
  NSException *refusal = nil;
  if ([data length] && !DecodesWithoutDying(data, &refusal)) {
    [self release];
    [NSException raise:NSInvalidUnarchiveOperationException
                format:@"-[NSUnarchiver initForReadingWithData:]: the typed stream is damaged"];
  }
  if (refusal) {
    [self release];
    [refusal raise];
  }
  return ((id(*)(id, SEL, NSData *))(void (*)(void))GNUstepInitForReadingWithData)(self, _cmd, data);
}

@interface NSUnarchiver (TessikCheckedReading)
@end

@implementation NSUnarchiver (TessikCheckedReading)

+ (void)load {
  GNUstepInitForReadingWithData = TessikReplaceMethod(self, NO, @selector(initForReadingWithData:),
                                                      TESSIK_IMP(InitForReadingWithData));
}

@end
