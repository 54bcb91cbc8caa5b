// Replacing a platform method before its class is first used: the class is
// not initialised by it, the replacement reaches the class and its
// subclasses only, and the replaced implementation stays callable.
#import <Foundation/Foundation.h>

#include "../../platform/categories/TessikReplaceMethod.h"
#include "pool_test_base.h"

static BOOL gOwnerInitialized;

@interface TessikOwner : NSObject
+ (int)classAnswer;
- (int)answer;
- (int)checkedAnswer;
@end

@implementation TessikOwner
+ (void)initialize {
  if (self == [TessikOwner class]) gOwnerInitialized = YES;
}
+ (int)classAnswer {
  return 5;
}
- (int)answer {
  return 1;
}
- (int)checkedAnswer {
  return 3;
}
@end

@interface TessikOwnerSubclass : TessikOwner
@end
@implementation TessikOwnerSubclass
@end

// Same selector, unrelated class: must keep its own answer.
@interface TessikBystander : NSObject
- (int)answer;
@end
@implementation TessikBystander
- (int)answer {
  return 2;
}
@end

@interface TessikStranger : NSObject
@end
@implementation TessikStranger
@end

typedef int (*AnswerIMP)(id, SEL);
#define ANSWER_IMP(imp) ((AnswerIMP)(void (*)(void))(imp))
static AnswerIMP gReplaced;

static int TenMore(id self, SEL _cmd) { return 10 + gReplaced(self, _cmd); }

class ReplaceMethod : public PlatformTest {};

TEST_F(ReplaceMethod, ReplacingLeavesTheClassUninitialised) {
  gReplaced = ANSWER_IMP(TessikReplaceMethod(objc_getClass("TessikOwner"), NO, @selector(answer), TESSIK_IMP(TenMore)));
  ASSERT_NE(gReplaced, nullptr);
  EXPECT_FALSE(gOwnerInitialized);
  EXPECT_EQ([[[TessikOwner new] autorelease] answer], 11);
  EXPECT_TRUE(gOwnerInitialized);
}

TEST_F(ReplaceMethod, ClassesNotYetUsedKeepTheirOwnMethods) {
  gReplaced = ANSWER_IMP(TessikReplaceMethod(objc_getClass("TessikOwner"), NO, @selector(answer), TESSIK_IMP(TenMore)));
  // Neither class has been sent a message yet.
  id bystander = class_createInstance(objc_getClass("TessikBystander"), 0);
  EXPECT_EQ([bystander answer], 2);
  object_dispose(bystander);
  id stranger = class_createInstance(objc_getClass("TessikStranger"), 0);
  EXPECT_FALSE([stranger respondsToSelector:@selector(answer)]);
  object_dispose(stranger);
  EXPECT_EQ([[[TessikOwnerSubclass new] autorelease] answer], 11);
}

TEST_F(ReplaceMethod, AClassAlreadyInUseTakesTheReplacement) {
  TessikOwner *owner = [[TessikOwner new] autorelease];
  EXPECT_EQ([owner answer], 1);
  EXPECT_EQ([[[TessikOwnerSubclass new] autorelease] answer], 1);
  gReplaced = ANSWER_IMP(TessikReplaceMethod([TessikOwner class], NO, @selector(answer), TESSIK_IMP(TenMore)));
  EXPECT_EQ([owner answer], 11);
  EXPECT_EQ([[[TessikOwnerSubclass new] autorelease] answer], 11);
}

static AnswerIMP gFirst;
static int HundredMore(id self, SEL _cmd) { return 100 + gFirst(self, _cmd); }

TEST_F(ReplaceMethod, ASecondReplacementKeepsTheFirst) {
  Class owner = objc_getClass("TessikOwner");
  gReplaced = ANSWER_IMP(TessikReplaceMethod(owner, NO, @selector(answer), TESSIK_IMP(TenMore)));
  gFirst = ANSWER_IMP(TessikReplaceMethod(owner, NO, @selector(answer), TESSIK_IMP(HundredMore)));
  EXPECT_EQ(gFirst, &TenMore);
  EXPECT_EQ([[[TessikOwner new] autorelease] answer], 111);
}

TEST_F(ReplaceMethod, ClassMethods) {
  gReplaced =
      ANSWER_IMP(TessikReplaceMethod(objc_getClass("TessikOwner"), YES, @selector(classAnswer), TESSIK_IMP(TenMore)));
  ASSERT_NE(gReplaced, nullptr);
  EXPECT_FALSE(gOwnerInitialized);
  EXPECT_EQ([TessikOwner classAnswer], 15);
  EXPECT_EQ([TessikOwnerSubclass classAnswer], 15);
  EXPECT_EQ([[[TessikOwner new] autorelease] answer], 1);
}

TEST_F(ReplaceMethod, OnlyWhatTheClassItselfDefines) {
  EXPECT_EQ(TessikReplaceMethod(objc_getClass("TessikOwnerSubclass"), NO, @selector(answer), TESSIK_IMP(TenMore)),
            nullptr);
  EXPECT_EQ(TessikReplaceMethod(objc_getClass("TessikOwner"), NO, @selector(description), TESSIK_IMP(TenMore)),
            nullptr);
  EXPECT_EQ([[[TessikOwnerSubclass new] autorelease] answer], 1);
  EXPECT_NE([[[[TessikOwner new] autorelease] description] length], 0u);
}

TEST_F(ReplaceMethod, ExchangeSwapsForTheClassAndItsSubclasses) {
  EXPECT_TRUE(TessikExchangeMethods(objc_getClass("TessikOwner"), @selector(answer), @selector(checkedAnswer)));
  EXPECT_FALSE(gOwnerInitialized);
  TessikOwner *owner = [[TessikOwner new] autorelease];
  EXPECT_EQ([owner answer], 3);
  EXPECT_EQ([owner checkedAnswer], 1);
  EXPECT_EQ([[[TessikOwnerSubclass new] autorelease] answer], 3);
  EXPECT_EQ([[[TessikBystander new] autorelease] answer], 2);
  EXPECT_FALSE(TessikExchangeMethods(objc_getClass("TessikOwner"), @selector(answer), @selector(noSuchAnswer)));
}
