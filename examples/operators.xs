// Operator methods of script classes (with their ...Right forms), Operator_Convert both ways,
// a plug-in class's Operator_Convert, and module methods that Extend a type.
Class Vec
  Var x, y As Double
  Sub Constructor(x As Double, y As Double)
    Self.x = x
    Self.y = y
  End Sub
  Function Operator_Add(other As Vec) As Vec
    Return New Vec(x + other.x, y + other.y)
  End Function
  Function Operator_Subtract(other As Vec) As Vec
    Return New Vec(x - other.x, y - other.y)
  End Function
  Function Operator_Multiply(k As Double) As Vec
    Return New Vec(x * k, y * k)
  End Function
  Function Operator_MultiplyRight(k As Double) As Vec
    Return New Vec(k * x, k * y)
  End Function
  Function Operator_Divide(k As Double) As Vec
    Return New Vec(x / k, y / k)
  End Function
  Function Operator_Negate() As Vec
    Return New Vec(-x, -y)
  End Function
  Function Operator_Compare(other As Vec) As Integer
    Return Sign(x * x + y * y - other.x * other.x - other.y * other.y)
  End Function
  Function Operator_Convert() As String
    Return "(" + Str(x) + ", " + Str(y) + ")"
  End Function
End Class
Class Celsius
  Var degrees As Double
  Sub Operator_Convert(d As Double)
    degrees = d
  End Sub
  Sub Operator_Convert(s As String)
    degrees = Val(s)
  End Sub
  Function Operator_Convert() As Double
    Return degrees
  End Function
End Class
Var a As New Vec(1, 2)
Var b As New Vec(3, 4)
Var s As String = a + b
Print s
s = a - b
Print s
s = a * 2
Print s
s = 3 * a
Print s
s = b / 2
Print s
s = -a
Print s
Print Str(a < b) + " " + Str(a = New Vec(2, 1)) + " " + Str(b > a)
Var c As Celsius = 21.5
Print Str(c.degrees)
c = "30"
Var d As Double = c
Print Str(d)
Var idx As New NSIndexSetZRV(10, 5)
Var text As String = idx
Print "index set: " + text

Module StringTools
  Function Doubled(Extends s As String) As String
    Return s + s
  End Function
  Function Doubled(Extends n As Integer) As Integer
    Return n * 2
  End Function
  Function Wrapped(Extends s As String, left As String, right As String) As String
    Return left + s + right
  End Function
  Sub Bump(Extends ByRef n As Integer)
    n = n + 1
  End Sub
  Function Total(Extends values() As Integer) As Integer
    Var sum As Integer
    For Each v As Integer In values
      sum = sum + v
    Next
    Return sum
  End Function
  Function Describe(Extends v As Vec2) As String
    Return "vec " + Str(v.x)
  End Function
End Module
Class Vec2
  Var x As Integer = 7
End Class
Print "ab".Doubled
Var n As Integer = 21
Print Str(n.Doubled)
Print "x".Wrapped("[", "]")
n.Bump
Print Str(n)
Var values() As Integer = Array(1, 2, 3)
Print Str(values.Total)
Var v As New Vec2
Print v.Describe
