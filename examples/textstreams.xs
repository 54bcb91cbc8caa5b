// Text files: TextOutputStream writes lines with its Delimiter and Encoding,
// TextInputStream reads them back by line, by character count or all at once.
Var f As FolderItem = SpecialFolder.Temporary.Child("tessik-text-example.txt")
Var out As TextOutputStream = TextOutputStream.Create(f)
out.WriteLine("first line")
out.Write("second ")
out.WriteLine("line")
out.Delimiter = Chr(13) + Chr(10)
out.WriteLine("third, ended by CR LF")
out.WriteLine("café")
out.Close
Var more As TextOutputStream = TextOutputStream.Open(f)
more.Write("appended")
more.Close
Print "bytes: " + Str(f.Length)

Var t As TextInputStream = TextInputStream.Open(f)
Print "encoding is UTF-8: " + Str(t.Encoding = Encodings.UTF8)
While Not t.EndOfFile
  Print "[" + t.ReadLine + "]"
Wend
t.Close

t = TextInputStream.Open(f)
Print t.Read(5) + "|" + t.Read(6)
Var rest As String = t.ReadAll
Print Str(rest.Length) + " characters left, " + Str(rest.Bytes) + " bytes"
t.Close

Var wide As FolderItem = SpecialFolder.Temporary.Child("tessik-text-example-utf16.txt")
Var w As TextOutputStream = TextOutputStream.Create(wide)
w.Encoding = Encodings.UTF16LE
w.Write("héllo")
w.Close
Print "UTF-16 bytes: " + Str(wide.Length)
Var r As TextInputStream = TextInputStream.Open(wide)
r.Encoding = Encodings.UTF16LE
Var back As String = r.ReadAll
r.Close
Print back + " " + Str(back.Length)
f.Remove
wide.Remove

// Read counts characters, not bytes.
Var g As FolderItem = SpecialFolder.Temporary.Child("tessik-text-example-chars.txt")
Var o As TextOutputStream = TextOutputStream.Create(g)
o.Write("caféx€y")
o.Close
Var c As TextInputStream = TextInputStream.Open(g)
Print c.Read(4) + "|" + c.Read(2) + "|" + c.ReadAll
c.Close
g.Remove
