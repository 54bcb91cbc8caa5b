// UTF-8 written straight into a buffer, one UTF-16 code unit at a time, for
// text built without a platform string in between.
#pragma once

#include <stddef.h>

// Writes the unit's UTF-8 form (up to 3 bytes) at out and answers its length.
// A surrogate code unit alone has no UTF-8 form; it is written as U+FFFD, as
// the host's own conversion of UTF-16 writes it.
inline size_t AppendUTF8(char *out, unsigned unit) {
  if (unit < 0x80) {
    out[0] = char(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = char(0xC0 | (unit >> 6));
    out[1] = char(0x80 | (unit & 0x3F));
    return 2;
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
  out[0] = char(0xE0 | (unit >> 12));
  out[1] = char(0x80 | ((unit >> 6) & 0x3F));
  out[2] = char(0x80 | (unit & 0x3F));
  return 3;
}
