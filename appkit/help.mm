// NSHelpManagerZRV: the shared help manager: help books of bundles, help
// anchors and searches, and the application's context help mode.
#include "frame/member.h"
#include "frame/records.h"

#import <AppKit/AppKit.h>
#import "TessikPlatform/NSHelpManager+Tessik.h"

// Members of the help manager carry flags 0x200 (Handle 0x202).
#define HELP_METHOD(fn, declaration) RB_METHOD_FLAGS(fn, declaration, 0x200)

STANDARD_LIFECYCLE(NSHelpManager)

static bool registerBooksInBundle(NSHelpManager *help, NSBundle *bundle) {
  return [help registerBooksInBundle:bundle];
}

static void Constructor(REALobject self) {
  if (!ConstructorCheckZRV(self)) return;
  guardedVoid([&] {
    CocoaInit();
    ReplaceInstanceObject(self, [[NSHelpManager sharedHelpManager] retain], true);
  });
}

static void findString(NSHelpManager *help, NSString *query, NSString *book) {
  [help findString:query inBook:book];
}

static void openHelpAnchor(NSHelpManager *help, NSString *anchor, NSString *book) {
  [help openHelpAnchor:anchor inBook:book];
}

static NSString *getNSContextHelpModeDidActivateNotification(void) {
  return NSContextHelpModeDidActivateNotification;
}

static NSString *getNSContextHelpModeDidDeactivateNotification(void) {
  return NSContextHelpModeDidDeactivateNotification;
}

static bool isContextHelpModeActive(void) {
  CocoaInit();
  return [NSHelpManager isContextHelpModeActive];
}

static void setContextHelpModeActive(bool active) {
  CocoaInit();
  [NSHelpManager setContextHelpModeActive:active];
}

static REALproperty NSHelpManagerProperties[] = {
    HANDLE_PROPERTY(0x202),
};

static REALmethodDefinition NSHelpManagerMethods[] = {
    HELP_METHOD(Member<registerBooksInBundle>, "registerBooksInBundle(bundle as NSBundleZRV) as boolean"),
    HELP_METHOD(Constructor, "Constructor"),
    HELP_METHOD(Member<findString>, "findString(query as string, book as string)"),
    HELP_METHOD(Member<openHelpAnchor>, "openHelpAnchor(anchor as string, book as string)"),
};

static REALmethodDefinition NSHelpManagerSharedMethods[] = {
    HELP_METHOD(Shared<getNSContextHelpModeDidActivateNotification>,
                "NSContextHelpModeDidActivateNotification as string"),
    HELP_METHOD(Shared<getNSContextHelpModeDidDeactivateNotification>,
                "NSContextHelpModeDidDeactivateNotification as string"),
    HELP_METHOD(Shared<isContextHelpModeActive>, "isContextHelpModeActive as boolean"),
    HELP_METHOD(Shared<setContextHelpModeActive>, "setContextHelpModeActive(active as boolean)"),
};

REALclassDefinition NSHelpManagerZRVClass =
    RB_CLASS("NSHelpManagerZRV", nullptr, 8, 0x200, NSHelpManagerConstructor, NSHelpManagerDestructor,
             RB_TABLE(NSHelpManagerProperties), RB_TABLE(NSHelpManagerMethods), RB_NONE, RB_NONE,
             RB_NONE, RB_TABLE(NSHelpManagerSharedMethods));
