Print System.CommandLine
For Each a As String In Args
  Print a
Next
