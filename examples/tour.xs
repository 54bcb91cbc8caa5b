// A tour of Tessik: Foundation classes used from Xojo code.
// Run it with: build/bin/plughost run examples/tour.xs
// Lines whose values differ by machine read "<*>" in tour.expected.

Print "Tessik tour"

Print ""
Print "UUIDs (NSUUIDZRV)"
Var id As New NSUUIDZRV("1b4e28ba-2fa1-11d2-883f-0016d3cca427")
Print "  parsed:        " + id.UUIDString
Print "  16 bytes:      " + Str(id.data.Size) + ", round trip equal " + Str(New NSUUIDZRV(id.data) = id)
Print "  random differ: " + Str(NSUUIDZRV.UUID <> NSUUIDZRV.UUID)

Print ""
Print "Process information (NSProcessInfoZRV)"
Var info As NSProcessInfoZRV = NSProcessInfoZRV.processInfo
Print "  process:       " + info.processName
Print "  processors:    " + Str(info.processorCount) + " (" + Str(info.activeProcessorCount) + " active)"
Print "  OS:            " + info.operatingSystemName + " " + info.operatingSystemVersionString

Print ""
Print "Locales (NSLocaleZRV)"
Var here As NSLocaleZRV = NSLocaleZRV.currentLocale
Print "  current:       " + here.localeIdentifier
Var swiss As New NSLocaleZRV("de_CH")
Print "  de_CH:         decimal " + swiss.decimalSeparator + ", grouping " + swiss.groupingSeparator + _
  ", currency " + swiss.currencyCode

Print ""
Print "Bundles (NSBundleZRV)"
Var files As FolderItem = SpecialFolder.Resources.Child("files")
Var bundle As New NSBundleZRV(files)
Print "  resource:      " + bundle.pathForResource("alpha", "txt").Name
Print "  missing:       " + Str(bundle.pathForResource("omega", "txt") = Nil)
Print "  main bundle:   " + Str(NSBundleZRV.mainBundle Is NSBundleZRV.mainBundle)

Print ""
Print "User defaults (NSUserDefaultsZRV), registration domain only"
Var defaults As NSUserDefaultsZRV = NSUserDefaultsZRV.standardUserDefaults
Var factory As New Dictionary
factory.Value("TessikTourGreeting") = "hello"
factory.Value("TessikTourCount") = 3
defaults.registerDefaults(factory)
Print "  registered:    " + defaults.stringForKey("TessikTourGreeting") + ", " + Str(defaults.integerForKey("TessikTourCount"))

Print ""
Print "Folder trees (NSDirectoryEnumeratorZRV)"
Var walk As New NSDirectoryEnumeratorZRV(files)
Var count As Integer
While walk.nextFile <> Nil
  count = count + 1
Wend
Print "  entries:       " + Str(count)

Print ""
Print "Failures arrive as exceptions"
Try
  Var wrong As New NSUUIDZRV(New MemoryBlock(3))
Catch e As OutOfBoundsException
  Print "  caught:        " + e.Message
End Try
