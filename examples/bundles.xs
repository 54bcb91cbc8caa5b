// Bundles with NSBundleZRV: a small bundle folder beside this script, its
// identifier, information dictionary, localized strings and resources.

Var folder As FolderItem = SpecialFolder.Resources.Child("bundles").Child("Greeter.bundle")
Var greeter As New NSBundleZRV(folder)
Print "identifier:    " + greeter.bundleIdentifier

// The information property list arrives as a Dictionary.
Var info As Dictionary = greeter.infoDictionary
Print "name, version: " + info.Value("CFBundleName") + " " + info.Value("CFBundleShortVersionString")

// Localized strings come from the strings table; a missing key gives the value passed.
Print "greeting:      " + greeter.localizedStringForKey("greeting", "?")
Print "missing key:   " + greeter.localizedStringForKey("farewell", "(none)")
Var languages() As String = greeter.localizations
languages.Sort
Print "localizations: " + Join(languages, ", ")

// Resources are FolderItems; one that is not there is Nil.
Print "resource:      " + greeter.pathForResource("readme", "txt", "notes").Name
Print "missing:       " + Str(greeter.pathForResource("absent", "txt") = Nil)

// One bundle has one host object while it lives.
Var first As NSBundleZRV = NSBundleZRV.bundleWithPath(folder)
Var second As NSBundleZRV = NSBundleZRV.bundleWithPath(folder)
Print "same object:   " + Str(first Is second)

// The constructors check their argument.
Try
  Var nothing As FolderItem
  Var broken As New NSBundleZRV(nothing)
Catch e As NilObjectException
  Print "nil folder:    " + e.Message
End Try
