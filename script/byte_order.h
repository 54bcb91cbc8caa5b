// Fixed-width numbers in a byte order of the caller's choice, for
// MemoryBlock's typed accessors and BinaryStream's typed reads and writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace xscript {

template <class T>
T load_number(const uint8_t *at, bool little_endian) {
  uint8_t raw[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) raw[i] = at[little_endian ? i : sizeof(T) - 1 - i];
  T x;
  std::memcpy(&x, raw, sizeof x);   // the machine is little-endian
  return x;
}

template <class T>
void store_number(uint8_t *at, T x, bool little_endian) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &x, sizeof x);
  for (size_t i = 0; i < sizeof(T); ++i) at[little_endian ? i : sizeof(T) - 1 - i] = raw[i];
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "load_number and store_number assume a little-endian machine");

}  // namespace xscript
