// NSHelpManagerZRV: the shared help manager: help books of bundles, help
// anchors and searches, and the application's context help mode.
#include "frame/class_file.h"

#import <AppKit/AppKit.h>
#import "TessikPlatform/NSHelpManager+Tessik.h"

#include <dlfcn.h>

// Members of the help manager carry kRBFlagsHelp (Handle kRBFlagsHelpProperty).
#define HELP_METHOD(fn, declaration) RB_METHOD_FLAGS(fn, declaration, kRBFlagsHelp)

STANDARD_LIFECYCLE(NSHelpManager)

// AppKit's names for the notifications, read when asked for: naming them as
// symbols would link AppKit into the plug-in and load it at every start-up,
// where reaching NSHelpManager by name loads it only when it is used.
static NSString *AppKitNotificationName(const char *symbol) {
  [NSHelpManager class];
  NSString *const *name = static_cast<NSString *const *>(dlsym(RTLD_DEFAULT, symbol));
  return name ? *name : nil;
}

static REALproperty NSHelpManagerProperties[] = {
    HANDLE_PROPERTY(kRBFlagsHelpProperty),
};

static REALmethodDefinition NSHelpManagerMethods[] = {
    HELP_METHOD(Member<[](NSHelpManager *help, NSBundle *bundle) -> bool {
                  return [help registerBooksInBundle:bundle];
                }>,
                "registerBooksInBundle(bundle as NSBundleZRV) as boolean"),
    HELP_METHOD(Constructor<[] { return ScopedNS<NSHelpManager *>::retain([NSHelpManager sharedHelpManager]); }>,
                "Constructor"),
    HELP_METHOD(Member<[](NSHelpManager *help, NSString *query, NSString *book) {
                  [help findString:query inBook:book];
                }>,
                "findString(query as string, book as string)"),
    HELP_METHOD(Member<[](NSHelpManager *help, NSString *anchor, NSString *book) {
                  [help openHelpAnchor:anchor inBook:book];
                }>,
                "openHelpAnchor(anchor as string, book as string)"),
};

static REALmethodDefinition NSHelpManagerSharedMethods[] = {
    HELP_METHOD(Shared<[] { return AppKitNotificationName("NSContextHelpModeDidActivateNotification"); }>,
                "NSContextHelpModeDidActivateNotification as string"),
    HELP_METHOD(Shared<[] { return AppKitNotificationName("NSContextHelpModeDidDeactivateNotification"); }>,
                "NSContextHelpModeDidDeactivateNotification as string"),
    HELP_METHOD(Shared<[]() -> bool { return [NSHelpManager isContextHelpModeActive]; }>,
                "isContextHelpModeActive as boolean"),
    HELP_METHOD(Shared<[](bool active) { [NSHelpManager setContextHelpModeActive:active]; }>,
                "setContextHelpModeActive(active as boolean)"),
};

REALclassDefinition NSHelpManagerZRVClass =
    RB_CLASS_RECORD("NSHelpManagerZRV", STANDARD_WRAPPER_RECORD(NSHelpManager),
                    RB_PROPERTIES(NSHelpManagerProperties), RB_METHODS(NSHelpManagerMethods),
                    .mFlags = kRBFlagsHelp, RB_SHARED_METHODS(NSHelpManagerSharedMethods));
