// Raising host exceptions and the debug log.
#include "frame/failure.h"

#include "convert/member_values.h"
#include "frame/core_part.h"
#include "frame/entry_points.h"
#include "frame/events.h"
#include "frame/guard.h"
#include "frame/guard_call.h"
#include "frame/host_strings.h"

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

// Raises the host exception.
static void Raise(const HostObject<> &exception) {
  if (auto raise = HOST_ENTRY(RuntimeRaiseException)) raise(exception.get());
}

// Sets the exception's Message (and ErrorNumber when given) and raises it.
static void RaiseWithMessage(const HostObject<> &exception, REALstring message,
                             std::optional<int64_t> errorNumber) {
  if (auto setString = HOST_ENTRY(REALSetPropValueString)) setString(exception.get(), "Message", message);
  if (errorNumber)
    if (auto setInteger = HOST_ENTRY(REALSetPropValueInteger))
      setInteger(exception.get(), "ErrorNumber", *errorNumber);
  Raise(exception);
}

// A new host object of the class, or of "RuntimeException" when the host has none.
static HostObject<> NewExceptionObject(const char *className) {
  REALobject exception = NewInstanceZRV(className);
  return HostObject<>::adopt(exception ? exception : NewInstanceZRV("RuntimeException"));
}

void RaiseException(const char *className, const char *message, uint32_t encoding,
                    int64_t errorNumber) {
  HostString text =
      HostString::adopt(message ? REALBuildUnicodeString(message, strlen(message), encoding) : nullptr);
  if (HostObject<> exception = NewExceptionObject(className))
    RaiseWithMessage(exception, text.get(), errorNumber);
}

void RaiseOutOfBoundsException(int64_t value, int64_t count) {
  const size_t kSize = 205;
  ScopedMemory<char> buffer = ScopedMemory<char>::adopt(static_cast<char *>(calloc(kSize, 1)));
  if (!buffer) {
    RaiseException("OutOfBoundsException", "Out of Bounds");
    return;
  }
  snprintf(buffer.get(), kSize,
           "The parameter %s %s%s is too %s. Range is %lld to %lld, but value is %lld.", "index",
           "", "", value < 0 ? "small" : "big", 0LL, (long long)(count - 1), (long long)value);
  RaiseException("OutOfBoundsException", buffer.get());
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
  ScopedMemory<char> message = ScopedMemory<char>::adopt(static_cast<char *>(calloc(size, 1)));
  if (!message) {
    RaiseException(kind.className, kind.opening);
    return;
  }
  snprintf(message.get(), size, description ? "%s: %s" : "%s.", kind.opening, description);
  RaiseException(kind.className, message.get());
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
    if (HostObject<> hostException = HostObject<>::adopt([NSException NewNSExceptionZRV:exception]))
      Raise(hostException);
  } else if (HostObject<> hostException = NewExceptionObject("NSExceptionZRV")) {
    NSString *text = [NSString stringWithFormat:@"A Cocoa %@ was not handled: %@",
                                                [exception name], [exception reason]];
    HostString message = HostString::adopt(HostText(text));  // the whole text, U+0000 included
    RaiseWithMessage(hostException, message.get(), std::nullopt);
  }
  DEBUG_LINE(" %p", "RaiseNSExceptions ends", exception);
}

static void RaisePlatformException(void *exception) { RaiseNSExceptionZRV((NSException *)exception); }

extern "C" void LogCallbackPlatformException(void *exception);

// Rethrows the exception being handled (inside a catch block only).
[[noreturn]] static void RethrowCurrent() { throw; }

// Hands the exception being handled to platform when it is a platform
// exception, to other (which rethrows it itself) otherwise.
static void ReportCurrentException(void (*platform)(void *), void (*other)()) {
  try {
    rbReportRethrownPlatformException(&RethrowCurrent, platform);
  } catch (...) {
    other();
  }
}

void RaiseCurrentException() { ReportCurrentException(&RaisePlatformException, &RaiseCurrentCxxException); }

static void LogCurrentCxxException() {
  try {
    throw;
  } catch (const std::exception &error) {
    LogCallbackFailure(error.what());
  } catch (...) {
    LogCallbackFailure("An unnamed C++ exception.");
  }
}

void LogCurrentCallbackFailure() { ReportCurrentException(&LogCallbackPlatformException, &LogCurrentCxxException); }

bool getDebugging(void) { return DebuggingEnabled != 0; }

void setDebugging(unsigned char flag) {
  DebuggingEnabled = flag ? 1 : 0;
  if (flag) LogMessageX("%s%s", ZRV_DEBUG_PREFIX, "ZRV debug logging enabled.");
}
