// Walking a folder tree with NSDirectoryEnumeratorZRV. The folder is
// examples/files beside this script; entries are sorted, since the order
// in which a file system lists a folder varies.

Var folder As FolderItem = SpecialFolder.Resources.Child("files")
Var walk As New NSDirectoryEnumeratorZRV(folder)
Print "base is the folder: " + Str(walk.Path = folder.NativePath)

Var entries() As String
Do
  Var f As FolderItem = walk.nextFile
  If f = Nil Then Exit
  Var name As String = f.NativePath.Middle(folder.NativePath.Length + 1)
  Var kind As String = "file"
  If f.IsFolder Then kind = "folder"
  entries.Add(name + " (" + kind + ", level " + Str(walk.level) + ")")
Loop
entries.Sort
For Each entry As String In entries
  Print "  " + entry
Next

// allObjects answers the rest of an enumeration at once.
Var again As New NSDirectoryEnumeratorZRV(folder.NativePath)
Var all() As Variant = again.allObjects
Print "allObjects: " + Str(all.Count) + " entries"

// A folder that does not exist enumerates nothing.
Var missing As New NSDirectoryEnumeratorZRV(folder.Child("no such folder"))
Print "missing folder: " + Str(missing.nextFile = Nil)
