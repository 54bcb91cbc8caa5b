// A Dictionary that holds itself through an array outlives the script: the
// host frees only cycles that run through Dictionaries and Variants.
Var d As New Dictionary
Var a() As Variant
a.Add(d)
d.Value("a") = a
Print "done"
