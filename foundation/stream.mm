// NSStreamZRV, NSInputStreamZRV and NSOutputStreamZRV: byte streams to and
// from memory, files and URLs, used synchronously.
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSStream+Tessik.h"

STANDARD_LIFECYCLE(NSStream)

// ---------------------------------------------------------------- NSStreamZRV

static NSStreamStatus streamStatus(NSStream *stream) { return [stream streamStatus]; }

static REALobject streamError(REALobject self, intptr_t) {
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    NSError *error = [(NSStream *)WrappedObject(self) streamError];
    if (!error) return nullptr;
    if (DebuggingEnabled) NSLog(@"NSError: %@\n", error);
    return NewWrapperOfClassZRV("NSErrorZRV", error);
  });
}

// -1 when the stream has no position (or the field is empty).
static int64_t getPosition(REALobject self, intptr_t) {
  return guarded<int64_t>(-1, [&]() -> int64_t {
    NSNumber *offset = [(NSStream *)WrappedObject(self) propertyForKey:NSStreamFileCurrentOffsetKey];
    return offset ? (int64_t)[offset longLongValue] : -1;
  });
}

static void openRB(NSStream *stream) { [stream open]; }
static void closeRB(NSStream *stream) { [stream close]; }

static bool SetPosition(NSStream *stream, int64_t position) {
  return [stream setProperty:[NSNumber numberWithLongLong:position] forKey:NSStreamFileCurrentOffsetKey];
}

// ---------------------------------------------------------------- constructors

// Stores a stream the constructor made, or says that none was made.
static void StoreStream(REALobject self, NSStream *stream) {
  if (!stream) {
    RaiseException("NilObjectException", "Stream is nil.");
    return;
  }
  ReplaceInstanceObject(self, stream, true);
}

// The file constructors refuse an empty path before any stream is made.
static NSString *PathOrRaise(REALstring filePath) {
  NSString *path = NSStringOrNil(filePath);
  if (!path) RaiseException("NilObjectException", "Path is empty.");
  return path;
}

static void OutputConstructorFile(REALobject self, REALstring filePath, HostBoolean append) {
  guardedVoid([&] {
    NSString *path = PathOrRaise(filePath);
    if (!path) return;
    CocoaInit();
    StoreStream(self, [[NSOutputStream alloc] initToFileAtPath:path append:append ? YES : NO]);
  });
}

static void OutputConstructorMemory(REALobject self) {
  guardedVoid([&] {
    CocoaInit();
    StoreStream(self, [[NSOutputStream alloc] initToMemory]);
  });
}

static void InputConstructorFile(REALobject self, REALstring filePath) {
  guardedVoid([&] {
    NSString *path = PathOrRaise(filePath);
    if (!path) return;
    CocoaInit();
    StoreStream(self, [[NSInputStream alloc] initWithFileAtPath:path]);
  });
}

// ---------------------------------------------------------------- NSOutputStreamZRV

static bool hasSpaceAvailable(NSOutputStream *stream) { return [stream hasSpaceAvailable]; }

// A nil MemoryBlock writes from no buffer with length 0.
static int64_t rwrite(REALobject self, REALmemoryBlock data) {
  rbData bytes(data);
  return guarded<int64_t>(-1, [&] {
    NSOutputStream *stream = (NSOutputStream *)WrappedObject(self);
    if (!stream) return int64_t(-1);
    return (int64_t)[stream write:(const uint8_t *)bytes.data maxLength:NSUInteger(bytes.length)];
  });
}

static NSData *OutputData(NSOutputStream *stream) {
  NSData *written = [stream propertyForKey:NSStreamDataWrittenToMemoryStreamKey];
  return [written length] ? written : nil;
}

static NSOutputStream *outputStreamToMemory(void) { return [NSOutputStream outputStreamToMemory]; }

static NSOutputStream *outputStreamToFileAtPath(NSString *path, bool append) {
  return [NSOutputStream outputStreamToFileAtPath:path append:append ? YES : NO];
}

static NSOutputStream *outputStreamWithURL(URLText fileURL, bool append) {
  return [NSOutputStream outputStreamWithURL:fileURL.url append:append ? YES : NO];
}

// ---------------------------------------------------------------- NSInputStreamZRV

static bool hasBytesAvailable(NSInputStream *stream) { return [stream hasBytesAvailable]; }

// A new zero-filled MemoryBlock of the size, with one reference; null when the
// host cannot make one (its own exception is caught and dropped).
static HostObject<REALmemoryBlock> NewEmptyMemoryBlock(int64_t size) {
  MemoryBlockWork work = {size, nullptr};
  if (auto callWithHandler = HOST_ENTRY(PluginCallFunctionWithExceptionHandler))
    UnlockObjectZRV(callWithHandler(REALNewMemoryBlockWork, &work));
  else
    REALNewMemoryBlockWork(&work);
  return HostObject<REALmemoryBlock>::adopt(work.result);
}

// Up to maxLength bytes; nil at the end of the stream or on an error, and
// for a read of no bytes, which reads nothing. The bytes are read straight
// into the MemoryBlock handed out; a shorter read hands out a copy of what
// was read.
static REALmemoryBlock ReadMemory(REALobject self, int64_t maxLength) {
  return guarded<REALmemoryBlock>(nullptr, [&]() -> REALmemoryBlock {
    CocoaInit();
    if (maxLength == 0) return nullptr;
    HostObject<REALmemoryBlock> block;
    if (maxLength >= 1) block = NewEmptyMemoryBlock(maxLength);
    auto getPtr = HOST_ENTRY(memoryBlockGetPtr);
    uint8_t *buffer = block && getPtr ? (uint8_t *)getPtr(block.get()) : nullptr;
    if (!buffer) {
      RaiseException("OutOfMemoryException", "Failed to allocate memory for read buffer.");
      return nullptr;
    }
    NSInputStream *stream = (NSInputStream *)WrappedObject(self);
    const NSInteger read = stream ? [stream read:buffer maxLength:NSUInteger(maxLength)] : 0;
    if (read == maxLength) return block.release();
    return REALBuildMemoryblock(buffer, int64_t(read));
  });
}

// The buffered bytes, not consumed; nil when the stream has no buffer.
static REALmemoryBlock PeekMemory(REALobject self) {
  return guarded<REALmemoryBlock>(nullptr, [&]() -> REALmemoryBlock {
    CocoaInit();
    uint8_t *bytes = nullptr;
    NSUInteger length = 0;
    NSInputStream *stream = (NSInputStream *)WrappedObject(self);
    if (!stream || ![stream getBuffer:&bytes length:&length]) return nullptr;
    return REALBuildMemoryblock(bytes, int64_t(length));
  });
}

// An empty MemoryBlock hands no data object to the platform.
static REALobject inputStreamWithData(REALmemoryBlock data) {
  return guarded<REALobject>(nullptr, [&] {
    return NewNSInputStreamZRV([NSInputStream inputStreamWithData:DataOfMemoryBlock(data)]);
  });
}

static NSInputStream *inputStreamWithFileAtPath(NSString *path) {
  return [NSInputStream inputStreamWithFileAtPath:path];
}

static NSInputStream *inputStreamWithURL(URLText url) { return [NSInputStream inputStreamWithURL:url.url]; }

// ---------------------------------------------------------------- tables

static REALproperty NSStreamProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("Status", "Integer", Getter<streamStatus>, nullptr),
    RB_PROPERTY("Error", "NSErrorZRV", streamError, nullptr),
    RB_PROPERTY("position", "Int64", getPosition, nullptr),
};

static REALmethodDefinition NSStreamMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(Member<openRB>, "Open"),
    RB_METHOD(Member<closeRB>, "Close"),
    RB_METHOD(Member<SetPosition>, "SetPosition(pos as Int64) as boolean"),
};

static REALconstant NSStreamConstants[] = {
    RB_CONSTANT("kStatusNotOpen = 0"), RB_CONSTANT("kStatusOpening = 1"),
    RB_CONSTANT("kStatusOpen = 2"),    RB_CONSTANT("kStatusReading = 3"),
    RB_CONSTANT("kStatusWriting = 4"), RB_CONSTANT("kStatusAtEnd = 5"),
    RB_CONSTANT("kStatusClosed = 6"),  RB_CONSTANT("kStatusError = 7"),
};

REALclassDefinition NSStreamZRVClass =
    RB_CLASS_RECORD("NSStreamZRV", STANDARD_WRAPPER_RECORD(NSStream), RB_PROPERTIES(NSStreamProperties),
                    RB_METHODS(NSStreamMethods), RB_CONSTANTS(NSStreamConstants),
                    .mFlags = kRBFlagsMember);

static REALproperty NSInputStreamProperties[] = {
    RB_PROPERTY("hasBytesAvailable", "Boolean", Getter<hasBytesAvailable>, nullptr),
};

static REALmethodDefinition NSInputStreamMethods[] = {
    RB_METHOD(InputConstructorFile, "Constructor(filePath as string)"),
    RB_METHOD(ReadMemory, "Read(maxLength as Integer) as MemoryBlock"),
    RB_METHOD(PeekMemory, "LookAHead as MemoryBlock"),
};

static REALmethodDefinition NSInputStreamSharedMethods[] = {
    RB_METHOD(inputStreamWithData, "inputStreamWithData(data as Memoryblock) as NSInputStreamZRV"),
    RB_METHOD(Shared<inputStreamWithFileAtPath>, "inputStreamWithFileAtPath(path as string) as NSInputStreamZRV"),
    RB_METHOD(Shared<inputStreamWithURL>, "inputStreamWithURL(URL as string) as NSInputStreamZRV"),
};

REALclassDefinition NSInputStreamZRVClass =
    RB_CLASS_RECORD("NSInputStreamZRV", .superName = "NSStreamZRV", RB_PROPERTIES(NSInputStreamProperties),
                    RB_METHODS(NSInputStreamMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSInputStreamSharedMethods));

static REALproperty NSOutputStreamProperties[] = {
    RB_PROPERTY("hasSpaceAvailable", "Boolean", Getter<hasSpaceAvailable>, nullptr),
};

static REALmethodDefinition NSOutputStreamMethods[] = {
    RB_METHOD(OutputConstructorFile, "Constructor(filePath as string, append as boolean)"),
    RB_METHOD(OutputConstructorMemory, "Constructor"),
    RB_METHOD(rwrite, "write(data as MemoryBlock) as Integer"),
    RB_METHOD(Member<OutputData>, "OutputData as MemoryBlock"),
};

static REALmethodDefinition NSOutputStreamSharedMethods[] = {
    RB_METHOD(Shared<outputStreamToMemory>, "outputStreamToMemory as NSOutputStreamZRV"),
    RB_METHOD(Shared<outputStreamToFileAtPath>,
              "outputStreamToFileAtPath(filePath as string, append as boolean) as NSOutputStreamZRV"),
    RB_METHOD(Shared<outputStreamWithURL>,
              "outputStreamWithURL(fileURL as string, append as boolean) as NSOutputStreamZRV"),
};

REALclassDefinition NSOutputStreamZRVClass =
    RB_CLASS_RECORD("NSOutputStreamZRV", .superName = "NSStreamZRV", RB_PROPERTIES(NSOutputStreamProperties),
                    RB_METHODS(NSOutputStreamMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSOutputStreamSharedMethods));
