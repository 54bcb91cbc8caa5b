Print "runs"
