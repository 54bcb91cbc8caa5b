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
