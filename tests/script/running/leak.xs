// A Dictionary that holds itself outlives the script.
Var d As New Dictionary
d.Value("self") = d
Print "done"
