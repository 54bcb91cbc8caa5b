// Variant type codes and the members a Variant answers.
Var i32 As Int32 = 5
Var v As Variant = i32
Var n As Integer = 5
Var w As Variant = n
Var s As Single = 0.1
Var x As Variant = s
Var a() As Int32 = Array(1, 2)
Var av As Variant = a
Var d As Variant = DateTime.Now
Print Str(v.Type) + " " + Str(w.Type) + " " + Str(x.Type) + " " + Str(av.Type) + " " + Str(d.Type) + " " + Str(VarType(i32))
Print Str(Variant.TypeInt32) + " " + Str(Variant.TypeDateTime) + " " + Str(Variant.TypeArray) + " " + Str(av.IsArray) + " " + Str(v.IsArray)
Var e As Variant = 3
Print Str(e Is Nil) + " " + Str(e.IsNull) + " " + Str(x.DoubleValue)
