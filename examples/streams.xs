// Byte streams with NSOutputStreamZRV and NSInputStreamZRV: write into
// memory and collect it, read it back in pieces, write a file and append to
// it, then seek in it.

// Into memory: every write answers its count; OutputData copies all so far.
Var out As NSOutputStreamZRV = NSOutputStreamZRV.outputStreamToMemory
out.Open
Var chunk As New MemoryBlock(5)
chunk.StringValue(0, 5) = "Hello"
Print "status open:  " + Str(out.Status = NSStreamZRV.kStatusOpen)
Print "written:      " + Str(out.write(chunk))
chunk.StringValue(0, 5) = ", you"
Print "written:      " + Str(out.write(chunk))
Var collected As MemoryBlock = out.OutputData
Print "collected:    " + collected.StringValue(0, collected.Size)
out.Close

// Back out again, four bytes at a time; the end of the stream reads as Nil.
Var reader As NSInputStreamZRV = NSInputStreamZRV.inputStreamWithData(collected)
reader.Open
Var pieces() As String
Do
  Var piece As MemoryBlock = reader.Read(4)
  If piece = Nil Then Exit
  pieces.Add(piece.StringValue(0, piece.Size))
Loop
Print "pieces:       " + Join(pieces, "|")
Print "at end:       " + Str(reader.Status = NSStreamZRV.kStatusAtEnd)

// A file: written, then appended to.
Var file As FolderItem = SpecialFolder.Temporary.Child("tessik-streams-example.txt")
Var fileOut As New NSOutputStreamZRV(file.NativePath, False)
fileOut.Open
chunk.StringValue(0, 5) = "01234"
Var n As Integer = fileOut.write(chunk)
fileOut.Close
Var more As NSOutputStreamZRV = NSOutputStreamZRV.outputStreamToFileAtPath(file.NativePath, True)
more.Open
chunk.StringValue(0, 5) = "56789"
n = more.write(chunk)
more.Close

// Reading it with a position: set, then read from there.
Var fileIn As New NSInputStreamZRV(file.NativePath)
fileIn.Open
Print "seek to 6:    " + Str(fileIn.SetPosition(6))
Var tail As MemoryBlock = fileIn.Read(100)
Print "from 6:       " + tail.StringValue(0, tail.Size) + " (position " + Str(fileIn.position) + ")"
fileIn.Close
file.Remove

// A read of no bytes reads nothing; a negative length is refused.
Print "Read(0) Nil:  " + Str(reader.Read(0) Is Nil)
Try
  Var nothing As MemoryBlock = reader.Read(-5)
Catch e As OutOfMemoryException
  Print "Read(-5):     " + e.Message
End Try

// A file that is not there: opening fails and the error says why.
Var missing As New NSInputStreamZRV(SpecialFolder.Temporary.Child("tessik-no-such-file").NativePath)
missing.Open
Print "missing:      status " + Str(missing.Status) + ", error " + Str(missing.Error <> Nil)
