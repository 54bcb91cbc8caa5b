// System.DebugLog writes where NSLog does: the system log, or stderr with --verbose.
System.DebugLog "a line for the log"
Print "the output"
