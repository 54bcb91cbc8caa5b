Var u As New NSUUIDZRV
Print u.UUIDStrin
