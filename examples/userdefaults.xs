// Preferences with NSUserDefaultsZRV: write values of each kind, read them
// back, fall back to registered defaults, and remove them again.

Var defaults As NSUserDefaultsZRV = NSUserDefaultsZRV.standardUserDefaults

defaults.setIntegerValue("ExampleCount", 42)
defaults.setDoubleValue("ExampleRatio", 0.25)
defaults.setBoolValue("ExampleEnabled", True)
defaults.setStringValue("ExampleName", "Tessik")
defaults.setStringArrayValue("ExampleColors", Array("red", "green", "blue"))
Var block As New MemoryBlock(3)
block.Byte(0) = 1
block.Byte(1) = 2
block.Byte(2) = 3
defaults.setDataValue("ExampleData", block)

Print "integer: " + Str(defaults.integerForKey("ExampleCount"))
Print "double:  " + Str(defaults.doubleForKey("ExampleRatio"))
Print "boolean: " + Str(defaults.boolForKey("ExampleEnabled"))
Print "string:  " + defaults.stringForKey("ExampleName")
Print "array:   " + Join(defaults.stringArrayForKey("ExampleColors"), ", ")
Var data As MemoryBlock = defaults.dataForKey("ExampleData")
Print "data:    " + Str(data.Size) + " bytes, last " + Str(data.Byte(2))

// A key nobody set answers the neutral value, or what was registered.
Print "unset:   [" + defaults.stringForKey("ExampleUnset") + "] " + Str(defaults.integerForKey("ExampleUnset"))
Var fallback As New Dictionary
fallback.Value("ExampleUnset") = "registered"
defaults.registerDefaults(fallback)
Print "fallback: " + defaults.stringForKey("ExampleUnset")

For Each key As String In Array("ExampleCount", "ExampleRatio", "ExampleEnabled", "ExampleName", "ExampleColors", "ExampleData")
  defaults.removeObjectForKey(key)
Next
Print "removed: " + Str(defaults.integerForKey("ExampleCount")) + " [" + defaults.stringForKey("ExampleName") + "]"
