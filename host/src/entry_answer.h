// The host's answer to an entry point of its table (real_entry_points.h): the
// function of the entry point's name, as a table row. A function of another
// type does not compile.
#pragma once

#include "real_entry_points.h"

#define HOST_ANSWER(name, result, params) \
  {#name, reinterpret_cast<void *>(static_cast<REAL_ENTRY_TYPE(name)>(&name))},
