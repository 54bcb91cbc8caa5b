// Building host strings from bytes in an encoding.
#pragma once

#include "real_plugin.h"

#include <stdint.h>

// New host string from `length` bytes (not characters) in `encoding`, with one
// reference for the caller; null for no bytes, length < 1 or length >= 2^31.
// UTF-16 input comes back as a UTF-8 string; single-byte text that is pure
// ASCII comes back as ASCII.
REALstring REALBuildUnicodeString(const void *bytes, int64_t length, uint32_t encoding);

// Whether every one of the `length` bytes is below 0x80.
bool IsPureASCII(const void *bytes, int64_t length);
