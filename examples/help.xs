// The help manager with NSHelpManagerZRV: register the help book of a bundle
// beside this script (a folder of HTML pages), open a page by its anchor,
// search the book, and switch the context help mode.
//
// Pages open with the desktop's opener; this example runs with an opener
// that prints what it was asked to open (TESSIK_HELP_OPENER).

Var help As New NSHelpManagerZRV
Var guide As New NSBundleZRV(SpecialFolder.Resources.Child("help").Child("Guide.bundle"))
Print "registered: " + Str(help.registerBooksInBundle(guide))
Var greeter As New NSBundleZRV(SpecialFolder.Resources.Child("bundles").Child("Greeter.bundle"))
Print "no book:    " + Str(help.registerBooksInBundle(greeter))

// An anchor opens the page that holds it; an anchor in no page opens nothing.
help.openHelpAnchor("printing", "Guide Help")
help.openHelpAnchor("saving", "")
help.openHelpAnchor("nowhere", "Guide Help")

// A search opens a page of links to the pages that contain the text.
help.findString("paper", "Guide Help")

// The context help mode is the application's.
NSHelpManagerZRV.setContextHelpModeActive(True)
Print "context:    " + Str(NSHelpManagerZRV.isContextHelpModeActive)
NSHelpManagerZRV.setContextHelpModeActive(False)
Print "context:    " + Str(NSHelpManagerZRV.isContextHelpModeActive)
Print "one shared: " + Str(help.Handle = (New NSHelpManagerZRV).Handle)
