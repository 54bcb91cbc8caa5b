// Raising host exceptions and the debug log.
#include "frame/failure.h"

#include "convert/strings.h"
#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/objects.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <optional>
#include <stdexcept>

extern "C" {
unsigned char DebuggingEnabled = 0;

void LogMessageX(const char *format, ...) {
  char buffer[4096] = {0};
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  NSLog(@"%s\n", buffer);
}
}

// Sets the exception's Message (and ErrorNumber when given), raises it and
// drops the creation reference.
static void RaiseWithMessage(REALobject exception, REALstring message, std::optional<int64_t> errorNumber) {
  if (auto setString = HOST_ENTRY(REALSetPropValueString)) setString(exception, "Message", message);
  if (errorNumber)
    if (auto setInteger = HOST_ENTRY(REALSetPropValueInteger))
      setInteger(exception, "ErrorNumber", *errorNumber);
  if (auto raise = HOST_ENTRY(RuntimeRaiseException)) raise(exception);
  UnlockObjectZRV(exception);
}

// A new host object of the class, or of "RuntimeException" when the host has none.
static REALobject NewExceptionObject(const char *className) {
  REALobject exception = NewInstanceZRV(className);
  return exception ? exception : NewInstanceZRV("RuntimeException");
}

void RaiseException(const char *className, const char *message, uint32_t encoding,
                    int64_t errorNumber) {
  REALstring text = message ? REALBuildUnicodeString(message, strlen(message), encoding) : nullptr;
  if (REALobject exception = NewExceptionObject(className))
    RaiseWithMessage(exception, text, errorNumber);
  UnlockStringZRV(text);
}

void RaiseOutOfBoundsException(int64_t value, int64_t count) {
  const size_t kSize = 205;
  fmFreeMemoryLater buffer(calloc(kSize, 1));
  if (!buffer.memory) {
    RaiseException("OutOfBoundsException", "Out of Bounds");
    return;
  }
  snprintf(static_cast<char *>(buffer.memory), kSize,
           "The parameter %s %s%s is too %s. Range is %lld to %lld, but value is %lld.", "index",
           "", "", value < 0 ? "small" : "big", 0LL, (long long)(count - 1), (long long)value);
  RaiseException("OutOfBoundsException", static_cast<char *>(buffer.memory));
}

struct RuntimeExceptionKind {
  const char *className;
  const char *opening;
};

static RuntimeExceptionKind KindOf(const std::exception &error) {
  if (dynamic_cast<const std::bad_alloc *>(&error))
    return {"OutOfMemoryException", "Failed to allocate memory"};
  if (dynamic_cast<const std::range_error *>(&error) ||
      dynamic_cast<const std::out_of_range *>(&error))
    return {"OutOfBoundsException", "C++ reports range error"};
  if (dynamic_cast<const std::overflow_error *>(&error))
    return {"OutOfBoundsException", "C++ reports overflow error"};
  if (dynamic_cast<const std::underflow_error *>(&error))
    return {"OutOfBoundsException", "C++ reports underflow error"};
  return {"RuntimeException", "C++ Exception"};
}

void RaiseRuntimeException(const std::exception &error) {
  const RuntimeExceptionKind kind = KindOf(error);
  const char *description = error.what();
  if (!description || !*description) description = nullptr;
  const size_t size = strlen(kind.opening) + (description ? strlen(description) : 0) + 3;
  fmFreeMemoryLater message(calloc(size, 1));
  if (!message.memory) {
    RaiseException(kind.className, kind.opening);
    return;
  }
  snprintf(static_cast<char *>(message.memory), size, description ? "%s: %s" : "%s.",
           kind.opening, description);
  RaiseException(kind.className, static_cast<char *>(message.memory));
}

void RaiseCurrentCxxException() {
  try {
    throw;
  } catch (const std::exception &error) {
    RaiseRuntimeException(error);
  } catch (...) {
    DEBUG_LINE("", "Unnamed C++ Exception.");
    RaiseException("RuntimeException", "Sorry, but there was an unnamed C++ Exception.");
  }
}

extern "C" void RaiseNSExceptionZRV(NSException *exception) {
  DEBUG_LINE(" %p", "RaiseNSExceptions", exception);
  NSLog(@"A %@: %@, Info: %@\n", [exception name], [exception reason], [exception userInfo]);
  if ([NSException respondsToSelector:@selector(NewNSExceptionZRV:)]) {
    if (REALobject hostException = [NSException NewNSExceptionZRV:exception]) {
      if (auto raise = HOST_ENTRY(RuntimeRaiseException)) raise(hostException);
      UnlockObjectZRV(hostException);
    }
  } else if (REALobject hostException = NewExceptionObject("NSExceptionZRV")) {
    NSString *text = [NSString stringWithFormat:@"A Cocoa %@ was not handled: %@",
                                                [exception name], [exception reason]];
    REALstring message = text ? CFString2RBString((CFStringRef)text) : nullptr;
    RaiseWithMessage(hostException, message, std::nullopt);
    UnlockStringZRV(message);
  }
  DEBUG_LINE(" %p", "RaiseNSExceptions ends", exception);
}

bool getDebugging(void) { return DebuggingEnabled != 0; }

void setDebugging(unsigned char flag) {
  DebuggingEnabled = flag ? 1 : 0;
  if (flag) LogMessageX("%s%s", ZRV_DEBUG_PREFIX, "ZRV debug logging enabled.");
}
