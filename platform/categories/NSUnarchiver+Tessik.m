// Typed streams are read in a child process. The platform's NSUnarchiver
// follows offsets, counts and class names from the stream without checking
// them: a damaged stream makes it read or jump anywhere, or leaves objects
// that break the process later. -initForReadingWithData: therefore has the
// first object decoded in a child, with a time and (outside the sanitizers)
// an address-space limit, which hands it back as a keyed archive (read here
// with the bounded property-list reader); the reader is then given a typed
// stream of that object that the platform itself wrote. A stream the child
// cannot decode and hand back without dying is refused with
// NSInvalidUnarchiveOperationException; one the reader refuses with an
// exception of its own is refused with that exception, raised here. The
// stream's objects after the first are not read. A forked child has only the
// thread that forked: a lock another thread held at that moment stays taken
// in the child, which then waits for it without end. Such a child uses no
// processor time; it is killed and the stream decoded in a new child.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static IMP GNUstepInitForReadingWithData;

enum { DecodedInChild = 0, RefusedInChild = 2 };

// Whether the process sleeps, and the processor time it has used in clock
// ticks; NO when that cannot be read.
static BOOL ReadActivity(pid_t process, BOOL *sleeping, unsigned long long *ticks) {
  char path[64], stat[1024];
  snprintf(path, sizeof path, "/proc/%d/stat", (int)process);
  FILE *file = fopen(path, "r");
  if (!file) return NO;
  const size_t length = fread(stat, 1, sizeof stat - 1, file);
  fclose(file);
  stat[length] = 0;
  // The fields after the name, which is in parentheses and may hold any
  // character: the state, ten more, then user and system time.
  const char *at = strrchr(stat, ')');
  char state = 0;
  unsigned long long user = 0, system = 0;
  if (!at || sscanf(at + 1, " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu %llu", &state, &user, &system) != 3)
    return NO;
  *sleeping = state == 'S';
  *ticks = user + system;
  return YES;
}

static double SecondsNow(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// A child that has slept without using processor time for this long waits
// for a lock. One that waits for a processor is not asleep.
static const double StuckAfterSeconds = 0.5;

// Everything the child writes to the channel, until it closes it; NO when
// the child got stuck first, and was killed.
static BOOL ReadAllFromChild(int channel, pid_t child, NSMutableData *bytes) {
  char buffer[4096];
  unsigned long long ticks = 0;
  double progressed = SecondsNow();
  for (;;) {
    struct pollfd ready = {channel, POLLIN, 0};
    const int polled = poll(&ready, 1, 100);
    if (polled < 0 && errno != EINTR) return YES;
    if (polled > 0) {
      const ssize_t n = read(channel, buffer, sizeof buffer);
      if (n == 0) return YES;
      if (n > 0) [bytes appendBytes:buffer length:(NSUInteger)n];
      else if (errno != EINTR) return YES;
      progressed = SecondsNow();
      continue;
    }
    BOOL sleeping = NO;
    unsigned long long now = 0;
    if (!ReadActivity(child, &sleeping, &now) || !sleeping || now != ticks) {
      ticks = now;
      progressed = SecondsNow();
    } else if (SecondsNow() - progressed >= StuckAfterSeconds) {
      kill(child, SIGKILL);
      return NO;
    }
  }
}

static BOOL WriteAll(int channel, NSData *bytes) {
  const char *at = [bytes bytes];
  for (NSUInteger left = [bytes length]; left;) {
    const ssize_t n = write(channel, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return NO;
    at += n;
    left -= (NSUInteger)n;
  }
  return YES;
}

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

// The first object of the stream, decoded in a child and handed back as a
// keyed archive; nil with *refusal the reader's exception when it refused
// the stream, nil alone when the child died or could not hand it back.
// *stuck says the child waited for a lock and was killed.
static id FirstObjectDecodedInChild(NSData *data, NSException **refusal, BOOL *stuck) {
  int channel[2];
  if (pipe(channel) != 0) return nil;
  fflush(NULL);
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return nil;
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
      id reader = ((id(*)(id, SEL, NSData *))(void (*)(void))GNUstepInitForReadingWithData)(
          [NSUnarchiver alloc], @selector(initForReadingWithData:), data);
      id object = [reader decodeObject];
      NSData *archive = [NSKeyedArchiver archivedDataWithRootObject:object ? object : [NSNull null]];
      status = WriteAll(channel[1], archive) ? DecodedInChild : 1;
    } @catch (NSException *exception) {
      status = WriteAll(channel[1], [[NSString stringWithFormat:@"%@\n%@", [exception name], [exception reason]]
                                        dataUsingEncoding:NSUTF8StringEncoding])
                   ? RefusedInChild
                   : 1;
    }
    _exit(status);
  }
  close(channel[1]);
  NSMutableData *handedBack = [NSMutableData data];
  *stuck = !ReadAllFromChild(channel[0], child, handedBack);
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return nil;
  if (*stuck || !WIFEXITED(status)) return nil;
  if (WEXITSTATUS(status) == RefusedInChild) {
    *refusal = ExceptionOfText(handedBack);
    return nil;
  }
  if (WEXITSTATUS(status) != DecodedInChild) return nil;
  @try {
    return [NSKeyedUnarchiver unarchiveObjectWithData:handedBack];
  } @catch (NSException *exception) {
    return nil;
  }
}

// A few children in turn while they get stuck: the lock that held one is
// free again soon after.
static id FirstObjectDecodedApart(NSData *data, NSException **refusal) {
  BOOL stuck = NO;
  for (int attempt = 0; attempt < 4; attempt++) {
    id object = FirstObjectDecodedInChild(data, refusal, &stuck);
    if (!stuck) return object;
  }
  return nil;
}

// As the platform's initialiser does when it refuses the data, the object
// is given back before the exception.
static id InitForReadingWithData(id self, SEL _cmd, NSData *data) {
  if (![data length])
    return ((id(*)(id, SEL, NSData *))(void (*)(void))GNUstepInitForReadingWithData)(self, _cmd, data);
  NSException *refusal = nil;
  id object = FirstObjectDecodedApart(data, &refusal);
  if (!object) {
    [self release];
    if (refusal) [refusal raise];
    [NSException raise:NSInvalidUnarchiveOperationException
                format:@"-[NSUnarchiver initForReadingWithData:]: the typed stream is damaged"];
  }
  NSData *clean = [NSArchiver archivedDataWithRootObject:object == [NSNull null] ? nil : object];
  return ((id(*)(id, SEL, NSData *))(void (*)(void))GNUstepInitForReadingWithData)(self, _cmd, clean);
}

@interface NSUnarchiver (TessikCheckedReading)
@end

@implementation NSUnarchiver (TessikCheckedReading)

+ (void)load {
  GNUstepInitForReadingWithData = TessikReplaceMethod(self, NO, @selector(initForReadingWithData:),
                                                      TESSIK_IMP(InitForReadingWithData));
}

@end
