// UUIDs with NSUUIDZRV: parse one from text or bytes, make random ones,
// compare and copy them.

// A UUID parsed from text reads back in upper case.
Var fixed As New NSUUIDZRV("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")
Print "parsed:       " + fixed.UUIDString

// The same text gives an equal UUID: isEqual, Operator_Compare and = agree.
Var again As New NSUUIDZRV(fixed.UUIDString)
Print "equal:        " + Str(fixed.isEqual(again)) + ", compare " + Str(fixed.Operator_Compare(again)) + _
  ", = " + Str(fixed = again) + ", same object " + Str(fixed Is again)

// Its 16 bytes, and a UUID made from them.
Var bytes As MemoryBlock = fixed.data
Var hexBytes As String
For i As Integer = 0 To bytes.Size - 1
  hexBytes = hexBytes + Right("0" + Hex(bytes.Byte(i)), 2)
Next
Print "bytes:        " + Str(bytes.Size) + " " + hexBytes
Var fromBytes As New NSUUIDZRV(bytes)
Print "from bytes:   " + fromBytes.UUIDString

// Random UUIDs differ from each other; only their shape is fixed.
Var first As NSUUIDZRV = NSUUIDZRV.UUID
Var second As New NSUUIDZRV
Var text As String = first.UUIDString
Print "random:       " + Str(Len(text)) + " characters, dashes at " + Str(InStr(text, "-")) + _
  ", different " + Str(first <> second)

// A copy is equal to the original.
Var copied As NSUUIDZRV = fixed.copy
Print "copy:         " + copied.UUIDString + " equal " + Str(copied.isEqual(fixed))

// Text that is not a UUID gives an empty UUID, which sorts before any other.
Var empty As New NSUUIDZRV("not a uuid")
Print "not a UUID:   [" + empty.UUIDString + "] sorts before: " + Str(empty < fixed)

// Bytes must be exactly 16.
Try
  Var wrong As New NSUUIDZRV(New MemoryBlock(15))
Catch e As OutOfBoundsException
  Print "15 bytes:     " + e.Message
End Try
Print "available:    " + Str(NSUUIDZRV.Available)
