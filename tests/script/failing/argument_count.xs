Var u As New NSUUIDZRV
Print Str(u.isEqual())
