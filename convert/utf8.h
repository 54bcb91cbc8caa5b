// UTF-8 written straight into a buffer, one UTF-16 code unit at a time, for
// text built without a platform string in between; the family's one UTF-8
// writer (quorvel_strings.h) writes the bytes.
#pragma once

#include "quorvel_strings.h"

#include <stddef.h>

// Writes the unit's UTF-8 form (up to 3 bytes) at out and answers its length.
// A surrogate code unit alone has no UTF-8 form; it is written as U+FFFD, as
// the host's own conversion of UTF-16 writes it.
inline size_t AppendUTF8(char *out, unsigned unit) {
  if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
  return QuorvelAppendUTF8(reinterpret_cast<unsigned char *>(out), unit);
}
