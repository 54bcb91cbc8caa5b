// Everyday members: Str with a format, Dictionary.Clone, ResizeTo, Select Case with IsA and Else,
// ComparisonOptions, byte ranges of Strings, and Unicode case mapping.
Print Str(3.14159, "0.00") + " " + Str(1234.5, "#,##0.0")
Var d As New Dictionary("a" : 1, "b" : 2)
Var c As Dictionary = d.Clone
c.Value("a") = 10
Print Str(d.Value("a")) + " " + Str(c.Value("a")) + " " + Str(c.KeyCount)
Var a() As Integer = Array(1, 2, 3)
a.ResizeTo(4)
Print Str(a.Count) + " " + Str(a(4))
a.ResizeTo(0)
Print Str(a.Count)
Var things() As Variant
things.Add(New Dictionary)
things.Add("text")
things.Add(3)
For Each t As Variant In things
  Select Case t
  Case IsA Dictionary
    Print "a Dictionary"
  Case "text"
    Print "the text"
  Else
    Print "something else"
  End Select
Next
Print Str("Hello".Compare("hello")) + " " + Str("Hello".Compare("hello", ComparisonOptions.CaseSensitive))
Print Str("Hello World".IndexOf("world")) + " " + Str("Hello World".IndexOf("world", ComparisonOptions.CaseSensitive)) + " " + Str("abcabc".IndexOf(2, "b"))
Print "aAaA".Replace("a", "x") + " " + "aAaA".Replace("A", "x", ComparisonOptions.CaseSensitive) + " " + "aAaA".ReplaceAll("a", "-")
Print "héllo".LeftBytes(3) + "|" + "héllo".RightBytes(3) + "|" + "héllo".MiddleBytes(3, 2)
Print Uppercase("straße") + " " + "héllo wORLD".Titlecase + " " + Lowercase("ÀÉÎ")
Print Str("STRASSE" = "strasse") + " " + Str(InStr("xÉa", "é"))
Var num As Integer = 255
Var small As Int8 = -1
Print num.ToHex + " " + num.ToOctal + " " + num.ToBinary + " " + small.ToHex
Var inf As Double = 1 / 0
Print Str(inf.IsInfinite) + " " + Str(num.IsInfinite)
Print Str("a-b-a-B".LastIndexOf("b")) + " " + Str("a-b-a-B".LastIndexOf("b", ComparisonOptions.CaseSensitive))
Print Str("aXbx".IndexOfBytes("x")) + " " + "aXbx".ReplaceBytes("x", "y") + " " + "xax".ReplaceAllBytes("x", "") + " " + Str("1,2,3".SplitBytes(",").Count)
Var lines As String = "one" + Chr(13) + Chr(10) + "two" + Chr(10) + "three"
Print lines.ReplaceLineEndings("|")
