// MemoryBlock's typed accessors and byte order; BinaryStream over a block, a String and a file.
// A BinaryStream is big-endian unless LittleEndian is set; a MemoryBlock is little-endian.
Var mb As New MemoryBlock(16)
Print Str(mb.LittleEndian)
mb.Int32Value(0) = 258
Print Str(mb.Byte(0)) + " " + Str(mb.Byte(1))
mb.LittleEndian = False
mb.Int16Value(4) = 258
Print Str(mb.Byte(4)) + " " + Str(mb.Byte(5)) + " " + Str(mb.UInt16Value(4))
mb.DoubleValue(8) = 1.5
Print Str(mb.DoubleValue(8))
mb.Size = 20
Print Str(mb.Size) + " " + Str(mb.Byte(4))
mb.CString(0) = "hey"
Print mb.CString(0)
mb.PString(10) = "ab"
Print mb.PString(10)
Var s As String = mb.StringValue(0, 3)
Print s
Var m2 As MemoryBlock = "Hello"
Print Str(m2.Size) + " " + m2.LeftB(2).StringValue(0, 2)
Var t As String = m2
Print t + " " + Left(m2, 4)
Var out As New MemoryBlock(0)
Var b As New BinaryStream(out)
Print Str(b.LittleEndian)
b.WriteInt16(258)
b.WriteInt32(-2)
b.LittleEndian = True
b.WriteUInt16(258)
b.WriteDouble(2.5)
b.WritePString("xyz")
Print Str(out.Size) + " " + Str(out.Byte(0)) + " " + Str(out.Byte(1)) + " " + Str(out.Byte(6))
b.BytePosition = 0
b.LittleEndian = False
Print Str(b.ReadInt16) + " " + Str(b.ReadInt32)
b.LittleEndian = True
Print Str(b.ReadUInt16) + " " + Str(b.ReadDouble) + " " + b.ReadPString + " " + Str(b.EndOfFile)
Var r As New BinaryStream("AB")
Print Str(r.ReadUInt16) + " " + Str(r.Length)
Try
  r.WriteInt8(1)
Catch e As IOException
  Print e.Message
End Try
Var f As FolderItem = SpecialFolder.Temporary.Child("tessik-bytes-example.bin")
Var w As BinaryStream = BinaryStream.Create(f, True)
w.WriteUInt32(&hCAFEBABE)
w.Close
Var rb As BinaryStream = BinaryStream.Open(f)
Print Hex(rb.ReadUInt8) + " " + Str(rb.Length)
rb.Close
f.Remove
Var joined As MemoryBlock = m2 + out.LeftB(2)
Print Str(joined.Size) + " " + Str(joined.Byte(5)) + " " + Str(joined.Byte(6))
