// Raw bytes of host strings and MemoryBlocks, and MemoryBlocks made from bytes.
#include "convert/data.h"

#include "frame/entry_points.h"
#include "frame/failure.h"

#import <Foundation/Foundation.h>

#include <stdio.h>
#include <string.h>

#include <new>

namespace {

typedef int64_t (*LenBFn)(REALstring text);
typedef void (*MemoryBlockConstructorFn)(REALobject block, int64_t size);

constexpr size_t kMessageBufferSize = 200;

// The host's global method LenB, cached once found.
int64_t ByteLengthOf(REALstring text) {
  static LenBFn lenB;
  if (!lenB)
    if (auto load = HOST_ENTRY(REALLoadGlobalMethod))
      lenB = reinterpret_cast<LenBFn>(load(nullptr, "LenB( s as string ) as integer"));
  return lenB ? lenB(text) : 0;
}

void RaiseMemoryBlockFailure(int64_t size) {
  char message[kMessageBufferSize] = {};
  snprintf(message, sizeof message, "Failed to allocate a memoryblock with %lld bytes in size.",
           (long long)size);
  RaiseException("OutOfMemoryException", message);
}

REALmemoryBlock NewFilledMemoryBlock(const void *bytes, int64_t size) {
  MemoryBlockWork work = {size, nullptr};
  if (auto callWithHandler = HOST_ENTRY(PluginCallFunctionWithExceptionHandler))
    HostObject<>::adopt(callWithHandler(REALNewMemoryBlockWork, &work));  // the exception, if any, dropped
  else
    REALNewMemoryBlockWork(&work);
  if (HostObject<REALmemoryBlock> block = HostObject<REALmemoryBlock>::adopt(work.result)) {
    auto getPtr = HOST_ENTRY(memoryBlockGetPtr);
    if (void *data = getPtr ? getPtr(block.get()) : nullptr) {
      memcpy(data, bytes, size);
      return block.release();
    }
  }
  DEBUG_LINE(" %lld", "Error: Failed to allocate memoryblock", (long long)size);
  RaiseMemoryBlockFailure(size);
  return nullptr;
}

}  // namespace

void REALGetStringContents(REALstring text, const void **bytes, int64_t *length) {
  auto getCString = HOST_ENTRY(StringGetCString);
  *bytes = getCString ? getCString(text) : nullptr;
  *length = ByteLengthOf(text);
}

rbData::rbData(REALstring text) : data(nullptr), length(0) {
  if (!text) return;
  string = HostString::retain(text);
  REALGetStringContents(text, &data, &length);
  if (!data && length != 0) {
    length = 0;
    DEBUG_LINE("", "data is NULL, so size fixed to zero.");
  }
  if (length < 0) length = 0;
}

rbData::rbData(REALmemoryBlock block) : data(nullptr), length(0) {
  if (!block) return;
  memoryBlock = HostObject<REALmemoryBlock>::retain(block);
  auto getSize = HOST_ENTRY(memoryBlockGetSize);
  int64_t size = getSize ? getSize(block) : 0;
  auto getPtr = HOST_ENTRY(memoryBlockGetPtr);
  if (void *bytes = getPtr ? getPtr(block) : nullptr) {
    data = bytes;
    length = size < 0 ? 0 : size;
  }
}


NSData *DataOfMemoryBlock(REALmemoryBlock block) {
  rbData bytes(block);
  return bytes.length ? [NSData dataWithBytes:bytes.data length:(NSUInteger)bytes.length] : nil;
}

REALmemoryBlock REALBuildMemoryblock(const void *bytes, int64_t size) {
  if (!bytes || size < 1) return nullptr;
  try {
    return NewFilledMemoryBlock(bytes, size);
  } catch (const std::bad_alloc &error) {
    DEBUG_LINE(" %s", "Got C++ exception in REALBuildMemoryblock: ", error.what());
    RaiseMemoryBlockFailure(size);
  }
  return nullptr;
}

void REALNewMemoryBlockWork(void *context) {
  MemoryBlockWork *work = static_cast<MemoryBlockWork *>(context);
  HostObject<> block = HostObject<>::adopt(NewInstanceZRV("MemoryBlock"));
  if (!block) return;
  static bool constructorLookedUp;
  static MemoryBlockConstructorFn constructor;
  if (!constructorLookedUp) {
    constructorLookedUp = true;
    if (auto load = HOST_ENTRY(REALLoadObjectMethod))
      constructor = reinterpret_cast<MemoryBlockConstructorFn>(load(block.get(), "Constructor(bytes as Integer)"));
  }
  if (constructor) {
    constructor(block.get(), work->size);
    auto getSize = HOST_ENTRY(memoryBlockGetSize);
    if (getSize && getSize(reinterpret_cast<REALmemoryBlock>(block.get())) >= work->size)
      work->result = reinterpret_cast<REALmemoryBlock>(block.release());
  }
}
