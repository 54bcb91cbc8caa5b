// Sets of indexes with NSIndexSetZRV and NSMutableIndexSetZRV: build them,
// ask about their ends, list them, change them and compare them.

// A range of indexes, and what it answers at and beyond its ends.
Var range As New NSIndexSetZRV(10, 5)
Print "range:        " + range.Operator_Convert + " (" + Str(range.count) + " indexes)"
Print "first/last:   " + Str(range.firstIndex) + " / " + Str(range.lastIndex)
Print "after 14:     " + Str(range.indexGreaterThanIndex(14)) + " (not found)"
Print "before 12:    " + Str(range.indexLessThanIndex(12))
Print "contains 15:  " + Str(range.containsIndex(15))
Print "in 0..11:     " + Str(range.countOfIndexesInRange(0, 12))

// Values answers the indexes as an Integer array.
Var values() As Integer = range.Values
Var listed() As String
For Each v As Integer In values
  listed.Add(Str(v))
Next
Print "values:       " + Join(listed, " ")

// Large sets are listed by their first twenty indexes and their last.
Var large As NSIndexSetZRV = NSIndexSetZRV.indexSetWithIndexesInRange(0, 1000)
Print "large:        " + large.Operator_Convert

// A mutable set: add, remove and shift.
Var changing As New NSMutableIndexSetZRV
changing.addIndex(3)
changing.addIndexesInRange(7, 3)
changing.addIndexes(NSIndexSetZRV.indexSetWithIndex(20))
Print "built:        " + changing.Operator_Convert
changing.removeIndex(8)
changing.shiftIndexes(9, 100)
Print "changed:      " + changing.Operator_Convert

// Copies: copy is immutable, mutableCopy can change without touching the original.
Var frozen As NSIndexSetZRV = changing.copy
Var thawed As NSMutableIndexSetZRV = frozen.mutableCopy
thawed.removeAllIndexes
Print "copy equal:   " + Str(frozen.isEqualToIndexSet(changing)) + ", copy count " + Str(frozen.count) + _
  ", emptied mutable copy " + Str(thawed.count)

// A Nil set stands for the empty set.
Print "nil set:      contains " + Str(range.containsIndexes(Nil)) + ", equal " + Str(range.isEqualToIndexSet(Nil))
