// GuardProbeZRV: members through the adapter (frame/member.h) that answer,
// raise a platform exception or throw a C++ exception as asked, one per kind
// of result, so that tests see the guard turn each failure into a host
// exception and the member answer its neutral result.
#include "frame/member.h"
#include "frame/records.h"
#include "frame/registration.h"

#import <Foundation/Foundation.h>

#include <exception>
#include <stdexcept>

namespace {

// 0 answers, 1 raises a platform exception, 2 throws a C++ exception, 3 a
// C++ exception of no standard type.
void failAsAsked(int64_t how) {
  if (how == 1) [NSException raise:NSInvalidArgumentException format:@"platform failure"];
  if (how == 2) throw std::out_of_range("cxx failure");
  if (how == 3) throw 3;
}

bool boolAnswer(NSUUID *, int64_t how) {
  failAsAsked(how);
  return true;
}
int64_t integerAnswer(NSUUID *, int64_t how) {
  failAsAsked(how);
  return 7;
}
double doubleAnswer(NSUUID *, int64_t how) {
  failAsAsked(how);
  return 2.5;
}
NSString *textAnswer(NSUUID *, int64_t how) {
  failAsAsked(how);
  return @"text";
}
StringList listAnswer(NSUUID *, int64_t how) {
  failAsAsked(how);
  return StringList{[NSArray arrayWithObjects:@"a", @"b", nil]};
}
void nothingAnswer(NSUUID *, int64_t how) { failAsAsked(how); }
int64_t sharedAnswer(int64_t how) {
  failAsAsked(how);
  return 7;
}
// The C++ runtime's count of exceptions thrown and not yet caught.
int64_t uncaughtExceptions() { return std::uncaught_exceptions(); }

REALmethodDefinition GuardProbeMethods[] = {
    RB_METHOD(Member<boolAnswer>, "boolAnswer(how as integer) as boolean"),
    RB_METHOD(Member<integerAnswer>, "integerAnswer(how as integer) as integer"),
    RB_METHOD(Member<doubleAnswer>, "doubleAnswer(how as integer) as double"),
    RB_METHOD(Member<textAnswer>, "textAnswer(how as integer) as string"),
    RB_METHOD(Member<listAnswer>, "listAnswer(how as integer) as string()"),
    RB_METHOD(Member<nothingAnswer>, "nothingAnswer(how as integer)"),
};

REALmethodDefinition GuardProbeSharedMethods[] = {
    RB_METHOD(Shared<sharedAnswer>, "sharedAnswer(how as integer) as integer"),
    RB_METHOD(Shared<uncaughtExceptions>, "uncaughtExceptions as integer"),
};

REALclassDefinition GuardProbeZRVClass =
    RB_CLASS_RECORD("GuardProbeZRV", .superName = "NSUUIDZRV", RB_METHODS(GuardProbeMethods),
                    .mFlags = kRBFlagsMember, RB_SHARED_METHODS(GuardProbeSharedMethods));

}  // namespace

void RegisterGuardProbe(void) { MyREALRegisterClass(&GuardProbeZRVClass); }
