Var u As New NSUUIDZRV
If u.isEqual(u)
  Print "never"
End If
