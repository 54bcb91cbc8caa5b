// Raw bytes of host strings and MemoryBlocks, and new MemoryBlocks from bytes.
#pragma once

#include "real_plugin.h"
#include "frame/entry_points.h"

#include <stdint.h>

// Raw bytes and byte length of a host string, as the host holds them; null and
// 0 when the host cannot say.
void REALGetStringContents(REALstring text, const void **bytes, int64_t *length);

// Scoped (pointer, length) view of a host string's bytes or of a whole
// MemoryBlock. Holds one lock on what it views; copies nothing.
class rbData {
 public:
  explicit rbData(REALstring text);
  explicit rbData(REALmemoryBlock block);
  rbData(const rbData &) = delete;
  rbData &operator=(const rbData &) = delete;

  const void *data;   // null for an empty view
  int64_t length;     // never negative

 private:
  HostString string;
  HostObject<REALmemoryBlock> memoryBlock;
};

#ifdef __OBJC__
@class NSData;
// A copy of a MemoryBlock's bytes, autoreleased; nil for a nil or empty block.
NSData *DataOfMemoryBlock(REALmemoryBlock block);
#endif

// New MemoryBlock holding a copy of `size` bytes, with one reference for the
// caller; null for null bytes or size < 1. Raises OutOfMemoryException when the
// block cannot be made or filled.
REALmemoryBlock REALBuildMemoryblock(const void *bytes, int64_t size);

// Handed to "PluginCallFunctionWithExceptionHandler" by REALBuildMemoryblock.
struct MemoryBlockWork {
  int64_t size;
  REALmemoryBlock result;
};
void REALNewMemoryBlockWork(void *work);  // takes a MemoryBlockWork
