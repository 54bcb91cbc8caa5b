// A tour of Tessik: Foundation and AppKit classes used from Xojo code, one
// section per class family.
// Run it with: build/bin/plughost run examples/tour.xs
// Lines whose values differ by machine read "<*>" in tour.expected.
// It plays no sound and opens no page, so it runs on any machine.

// Heard by the observer near the end of the tour.
Function TourChanged(observer As NSKeyValueObserverZRV, keyPath As String, target As Variant, change As Dictionary, context As Variant, changeRef As Integer) As Boolean
  Print "  observed:      " + keyPath + " " + Str(change.Value(NSKeyValueObserverZRV.NSKeyValueChangeNewKey))
  Return False
End Function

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
Var major, minor, patch As Integer
info.operationSystemVersion(major, minor, patch)
Print "  OS:            " + info.operatingSystemName + " " + Str(major) + "." + Str(minor) + "." + Str(patch) + _
  " (" + info.operatingSystemVersionString + ")"

Print ""
Print "Character sets (NSCharacterSetZRV, NSMutableCharacterSetZRV)"
Var vowels As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithCharactersInString("uoiea")
Print "  members:       " + vowels.StringValue + " (" + Str(vowels.CharacterCount) + ")"
Print "  trimmed:       [" + NSCharacterSetZRV.whitespaceCharacterSet.stringByTrimmingCharactersInSet("  tour  ") + "]"

Print ""
Print "Locales (NSLocaleZRV, NSLocaleDateZRV, NSLocaleNumberZRV)"
Var here As NSLocaleZRV = NSLocaleZRV.currentLocale
Print "  current:       " + here.localeIdentifier
Var swiss As New NSLocaleZRV("de_CH")
Print "  de_CH:         region " + swiss.regionCode + ", currency " + swiss.currencyCode + _
  ", decimal " + swiss.decimalSeparator + ", grouping " + swiss.groupingSeparator
Print "  FR is named:   " + swiss.localizedStringForCountryCode("FR")
Print "  full date:     " + swiss.DateFull.dateFormat
Print "  decimal:       " + swiss.NumberDecimal.positiveFormat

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
Print "Streams (NSOutputStreamZRV, NSInputStreamZRV)"
Var memory As NSOutputStreamZRV = NSOutputStreamZRV.outputStreamToMemory
memory.Open
Var hello As New MemoryBlock(5)
hello.StringValue(0, 5) = "hello"
Var wrote As Integer = memory.write(hello)
Var echo As NSInputStreamZRV = NSInputStreamZRV.inputStreamWithData(memory.OutputData)
echo.Open
Print "  read back:     " + echo.Read(100).StringValue(0, wrote)

Print ""
Print "Index sets (NSIndexSetZRV)"
Print "  indexes:       " + NSIndexSetZRV.indexSetWithIndexesInRange(3, 4).Operator_Convert

Print ""
Print "Keyed archives (NSKeyedArchiverZRV, NSKeyedUnarchiverZRV)"
Var archiver As New NSKeyedArchiverZRV
archiver.encodeString("kept", "word")
Var unarchiver As New NSKeyedUnarchiverZRV(archiver.archiverData)
Print "  decoded:       " + unarchiver.decodeString("word")

Print ""
Print "Observing, sounds and help (NSKeyValueObserverZRV, NSSoundZRV, NSHelpManagerZRV)"
Var tourSound As New NSSoundZRV(SpecialFolder.Resources.Child("sounds").Child("chime.wav"), False)
Var tourObserver As New NSKeyValueObserverZRV(tourSound.Handle)
AddHandler tourObserver.observedValueForKeyPathChanged, AddressOf TourChanged
tourObserver.addObserver("volume", NSKeyValueObserverZRV.kOptionNew)
tourSound.volume = 0.5
Print "  sound:         " + Str(Round(tourSound.duration * 1000)) + " ms"
NSHelpManagerZRV.setContextHelpModeActive(True)
Print "  context help:  " + Str(NSHelpManagerZRV.isContextHelpModeActive)

Print ""
Print "Failures arrive as exceptions"
Try
  Var wrong As New NSUUIDZRV(New MemoryBlock(3))
Catch e As OutOfBoundsException
  Print "  caught:        " + e.Message
End Try
