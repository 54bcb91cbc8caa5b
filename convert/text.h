// Reading host strings as NUL-terminated UTF-8, in place where they are
// UTF-8 already (FolderItem paths, debug lines). Host strings as platform
// strings and back: convert/strings.h.
#pragma once

#include "real_plugin.h"
#include "frame/entry_points.h"

#include <stdint.h>

// Scoped UTF-8 view of one host string. Lives on the stack for one scope and is
// never copied. ASCII and UTF-8 strings are read in place.
class rbText {
 public:
  explicit rbText(REALstring text);
  ~rbText();
  rbText(const rbText &) = delete;
  rbText &operator=(const rbText &) = delete;

  // Settles whether a single-byte text is pure ASCII.
  void CheckASCII();
  // The NUL-terminated UTF-8 view, never null; produced on the first call,
  // the same pointer afterwards, valid while the reader lives.
  const char *GetUTF8();
  // Byte count of the view without the NUL; call GetUTF8 first.
  int64_t UTF8Length() const { return utf8Length < 0 ? 0 : utf8Length; }

  enum : uint32_t { kPureASCII = 1, kNotScanned = 2, kNotASCII = 3 };

 private:
  void Reset();

  uint64_t startGuard;
  HostString text;
  uint32_t encoding;
  uint32_t asciiState;
  int64_t utf8Length;
  const char *utf8;
  char *utf8Copy;
  REALstringData record;
  uint8_t recordHeld;
  uint64_t endGuard;
};

// Writes "ZRV Debug: <label> <handle>: <text>" through LogMessageX. Callers
// test DebuggingEnabled first.
void LogMessage(const char *label, REALstring text);
