// Failure reporting and the debug log. Raising returns normally: the host
// throws the exception into Xojo code when the plug-in function returns, so
// callers clean up and return their neutral value after raising.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <exception>

#ifdef __OBJC__
@class NSException;
#endif

extern "C" {
// 1 while debug logging is on; every debug line is written only then.
extern unsigned char DebuggingEnabled;

// Formats into a 4096-byte buffer (cut to 4095 characters) and writes it with NSLog.
void LogMessageX(const char *format, ...) __attribute__((format(printf, 1, 2)));

#ifdef __OBJC__
// Turns a caught platform exception into a host exception (C-callable: the
// per-call guard in guard.m calls it).
void RaiseNSExceptionZRV(NSException *exception);
#endif
}

#define ZRV_DEBUG_PREFIX "ZRV Debug: "

// A debug line "%s%s<suffix>" with the prefix, the label and the values,
// written only while debugging is on: DEBUG_LINE(" %p", "FindInstance", p).
#define DEBUG_LINE(suffix, label, ...)                                        \
  do {                                                                        \
    if (DebuggingEnabled)                                                     \
      LogMessageX("%s%s" suffix, ZRV_DEBUG_PREFIX, label, ##__VA_ARGS__);     \
  } while (0)

// Raises a host exception of the class (falling back to "RuntimeException")
// with the message (may be null) and ErrorNumber.
void RaiseException(const char *className, const char *message,
                    uint32_t encoding = 0x08000100, int64_t errorNumber = 0);
// Raises as RaiseException does, and answers nil for the caller to return:
//   if (!path) return RaisedNil("NilObjectException", "path string is empty");
inline std::nullptr_t RaisedNil(const char *className, const char *message) {
  RaiseException(className, message);
  return nullptr;
}
// "OutOfBoundsException" for a value outside 0 ... count - 1.
void RaiseOutOfBoundsException(int64_t value, int64_t count);
// Host exception for a caught standard-library exception, chosen by its type.
void RaiseRuntimeException(const std::exception &error);

// The hidden shared property Debugging of NSKeyedArchiverZRV.
bool getDebugging(void);
void setDebugging(unsigned char flag);
