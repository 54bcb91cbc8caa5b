Print "made"
Var u As New NSUUIDZRV(New MemoryBlock(2))
Print "never"
