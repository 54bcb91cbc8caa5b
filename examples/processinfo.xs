// The process and the system with NSProcessInfoZRV. What varies by machine
// (host name, memory, versions) is printed as facts that do not.

Var info As NSProcessInfoZRV = NSProcessInfoZRV.processInfo
Print "one object:     " + Str(info Is NSProcessInfoZRV.processInfo)
Print "process:        " + info.processName
Print "host name:      " + Str(info.hostName.Length > 0)
Print "processors:     " + Str(info.processorCount >= 1) + ", active " + _
  Str(info.activeProcessorCount >= 1 And info.activeProcessorCount <= info.processorCount)
Print "memory, uptime: " + Str(info.physicalMemory > 0) + ", " + Str(info.systemUptime > 0)

// ByRef parameters come back filled.
Var major, minor, patch As Integer
info.operationSystemVersion(major, minor, patch)
Print "version:        " + Str(major = info.operationSystemVersionMajor) + " " + _
  Str(minor = info.operationSystemVersionMinor) + " " + Str(patch = info.operationSystemVersionPatch)

// The arguments: plughost run script.xs
Var args() As String = info.arguments
Print "arguments:      " + Str(args.Count) + " (" + Str(info.argumentsCount) + "), second " + info.argument(1)

// The environment arrives as a Dictionary.
Var env As Dictionary = info.environment
Print "environment:    " + Str(env.Count > 0) + ", PATH set " + Str(env.HasKey("PATH"))

// Every globally unique string is new.
Print "unique strings: " + Str(info.globallyUniqueString <> info.globallyUniqueString)

// An activity ends with endActivity.
Var activity As NSProcessInfoActivityZRV = info.beginActivity(NSProcessInfoZRV.NSActivityUserInitiated, "example")
info.endActivity(activity)
Print "activity:       ended"
