// The Xojo that plughost runs beside the plug-in: classes and modules,
// framework classes and built-ins. docs/language.md lists what is supported.
// Run it with: build/bin/plughost run examples/language.xs -- one two

#Pragma BreakOnExceptions False

Module Inventory
  Const kUnit As String = "kg"
  Var added As Integer

  Function Describe(weight As Double) As String
    Return Format(weight, "#,##0.0") + " " + kUnit
  End Function
End Module

Class Item
  Var name As String
  Var weight As Double
  Shared made As Integer

  Sub Constructor(name As String, weight As Double)
    Me.name = name
    Self.weight = weight
    made = made + 1
    Inventory.added = Inventory.added + 1
  End Sub

  Function Label() As String
    Return name.Titlecase + ": " + Describe(weight)
  End Function
End Class

Class Fragile Inherits Item
  Function Label() As String
    Return Super.Label + " (fragile)"
  End Function
End Class

Print "Classes and modules"
Var items() As Item
items.AddRow New Item("flour", 1.5)
items.AddRow New Fragile("glass jar", 1200)
For Each it As Item In items
  Print "  " + it.Label
Next
Print "  made: " + Str(Item.made) + ", added: " + Str(Inventory.added)

Print "Expressions"
Var small As UInt8 = 255
small = small + 1
Var v As Variant = 5
Print "  " + If(small = 0, "UInt8 wraps", "no wrap") + ", n=" + v + ", " + Hex(&cFF8000)
#If TargetLinux Then
Print "  built for Linux"
#Else
Print "  built elsewhere"
#EndIf

Print "Dictionaries"
Var stock As New Dictionary("apples" : 3, "pears" : 0)
stock.Value("plums") = 7
For Each entry As DictionaryEntry In stock
  Print "  " + entry.Key.StringValue + " = " + entry.Value.StringValue
Next
stock.Remove("pears")
Print "  keys: " + Str(stock.KeyCount) + ", has pears: " + Str(stock.HasKey("pears"))

Print "Strings"
Var csv As String = "red,green,blue"
Print "  " + Str(CountFields(csv, ",")) + " fields, second " + NthField(csv, ",", 2) + ", " + csv.Split(",")(2).Uppercase
Print "  " + Str(csv.BeginsWith("RED")) + " " + csv.Replace("green", "teal") + " " + Str(Integer.FromString("41") + 1)

Print "Files"
Var folder As FolderItem = SpecialFolder.Temporary.Child("tessik-language-example")
If folder.Exists Then
  For Each f As FolderItem In folder.Children
    f.Remove
  Next
  folder.Remove
End If
folder.CreateFolder
Var notes As FolderItem = folder.Child("notes.txt")
Var out As TextOutputStream = TextOutputStream.Create(notes)
out.WriteLine "first"
out.WriteLine "second"
out.Close
Var reader As TextInputStream = TextInputStream.Open(notes)
While Not reader.EndOfFile
  Print "  read: " + reader.ReadLine
Wend
reader.Close
Print "  " + notes.Name + " has " + Str(notes.Length) + " bytes, folder holds " + Str(folder.Count)
notes.Remove
folder.Remove

Print "Dates"
Var day As New DateTime(2024, 2, 29, 12, 30, 0)
Print "  " + day.SQLDateTime + ", day " + Str(day.DayOfYear) + " of the year"

Print "Arguments"
Print "  " + Str(Args.Count - 1) + " after the script"
