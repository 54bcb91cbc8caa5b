// Character sets with NSCharacterSetZRV and NSMutableCharacterSetZRV: the
// standard sets, sets made from text and ranges, the text of a set, and the
// string operations that take a set.

// Membership in the standard sets.
Var digits As NSCharacterSetZRV = NSCharacterSetZRV.decimalDigitCharacterSet
Var letters As NSCharacterSetZRV = NSCharacterSetZRV.letterCharacterSet
Print "digit 7:        " + Str(digits.characterIsMember(Asc("7"))) + ", letter x " + Str(letters.characterIsMember(Asc("x"))) + _
  ", letter 7 " + Str(letters.characterIsMember(Asc("7")))
Print "same object:    " + Str(digits Is NSCharacterSetZRV.decimalDigitCharacterSet)

// A set from text lists its members once each, in code-point order.
Var vowels As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithCharactersInString("uoiea")
Print "vowels:         " + vowels.StringValue + " (" + Str(vowels.CharacterCount) + ")"

// A set from a range.
Var upper As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithRange(New NSRangeZRV(65, 6))
Print "range A-F:      " + upper.StringValue

// Splitting, trimming and searching.
Var space As NSCharacterSetZRV = NSCharacterSetZRV.whitespaceCharacterSet
Var words() As String = space.componentsSeparatedByCharactersInSet("one two  three")
Print "split:          " + Str(words.Count) + " parts: " + Join(words, "|")
Print "trimmed:        [" + space.stringByTrimmingCharactersInSet("   padded text  ") + "]"
Var found As NSRangeZRV = digits.rangeOfCharacterFromSet("order 66, row 9")
Print "first digit:    at " + Str(found.Location) + ", length " + Str(found.Length)
Var last As NSRangeZRV = digits.rangeOfCharacterFromSet("order 66, row 9", 4)
Print "last digit:     at " + Str(last.Location)

// The whole of plane 0, and a character beyond it.
Var everything As NSCharacterSetZRV = New NSCharacterSetZRV
Print "empty set:      " + Str(everything.CharacterCount) + ", inverted " + Str(everything.invertedSet.CharacterCount)
Var smiley As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithCharactersInString("😀")
Print "U+1F600:        member " + Str(smiley.longCharacterIsMember(&h1F600)) + ", plane 1 " + _
  Str(smiley.hasMemberInPlane(1)) + ", plane-0 count " + Str(smiley.CharacterCount)

// A bitmap makes the same set again.
Var again As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithBitmapRepresentation(vowels.bitmapRepresentation)
Print "from bitmap:    " + again.StringValue

// A mutable set changes in place; its copy's source stays as it was.
Var hexDigits As NSMutableCharacterSetZRV = digits.mutableCopy
hexDigits.addCharactersInString("abcdefABCDEF")
Print "hex digit f:    " + Str(hexDigits.characterIsMember(Asc("f"))) + ", digits still " + Str(digits.characterIsMember(Asc("f")))
Var editable As New NSMutableCharacterSetZRV
editable.addCharactersInRange(New NSRangeZRV(97, 5))
editable.removeCharactersInString("c")
Print "edited:         " + editable.StringValue
editable.formIntersectionWithCharacterSet(hexDigits)
Print "intersection:   " + editable.StringValue

// A file that is not there gives no set.
Var fromFile As NSCharacterSetZRV = NSCharacterSetZRV.characterSetWithContentsOfFile("/no/such/file.bitmap")
Print "missing file:   " + Str(fromFile Is Nil)
