// Classes: every method is virtual, Super is not, Shared methods belong to their class.
Class Animal
  Function Sound() As String
    Return "..."
  End Function
  Function Speak() As String
    Return Sound()
  End Function
  Function SpeakMe() As String
    Return Me.Sound + Self.Sound
  End Function
  Shared Function Kind() As String
    Return "animal"
  End Function
  Function Describe() As String
    Return Kind
  End Function
End Class
Class Dog
  Inherits Animal
  Function Sound() As String
    Return "Woof"
  End Function
  Function Speak() As String
    Return "Dog: " + Super.Speak
  End Function
  Shared Function Kind() As String
    Return "dog"
  End Function
End Class
Var a As Animal = New Dog
Print a.Speak
Print a.SpeakMe
Print a.Describe
Var b As New Animal
Print b.Speak

// Interfaces: implemented, tested with IsA, cast, and called through; overloads chosen by the arguments.
Interface Shape
  Function Area() As Double
  Function Name() As String
End Interface
Interface Scalable
  Sub Scale(factor As Double)
  End Sub
End Interface
Class Square Implements Shape, Scalable
  Var side As Double
  Sub Constructor(side As Double)
    Self.side = side
  End Sub
  Function Area() As Double
    Return side * side
  End Function
  Function Name() As String
    Return "square"
  End Function
  Sub Scale(factor As Double)
    side = side * factor
  End Sub
End Class
Class Circle
  Implements Shape
  Var r As Double
  Sub Constructor(r As Double)
    Me.r = r
  End Sub
  Function Area() As Double
    Return 3 * r * r
  End Function
  Function Name() As String
    Return "circle"
  End Function
End Class
Class Printer
  Sub Show(s As String)
    Print "text " + s
  End Sub
  Sub Show(n As Integer)
    Print "integer " + Str(n)
  End Sub
  Sub Show(d As Double)
    Print "double " + Str(d)
  End Sub
  Sub Show(s As Shape)
    Print "shape " + s.Name
  End Sub
End Class
Var shapes() As Shape
shapes.Add(New Square(2))
shapes.Add(New Circle(1))
For Each s As Shape In shapes
  Print s.Name + " " + Str(s.Area) + " " + Str(s IsA Scalable) + " " + Str(s IsA Shape)
Next
Var sc As Scalable = Scalable(shapes(0))
sc.Scale(3)
Print Str(shapes(0).Area)
Try
  Var bad As Scalable = Scalable(shapes(1))
Catch e As IllegalCastException
  Print "IllegalCastException"
End Try
Var p As New Printer
p.Show("a")
p.Show(2)
p.Show(2.5)
p.Show(shapes(1))

// A class that Implements Xojo's Iterable (and one its Iterator) goes in For Each.
Class Countdown
  Implements Iterator
  Var n As Integer
  Sub Constructor(n As Integer)
    Self.n = n + 1
  End Sub
  Function MoveNext() As Boolean
    n = n - 1
    Return n > 0
  End Function
  Function Value() As Variant
    Return n
  End Function
End Class
Class Launch
  Implements Iterable
  Function Iterator() As Iterator
    Return New Countdown(3)
  End Function
End Class
For Each i As Integer In New Launch
  Print Str(i)
Next
