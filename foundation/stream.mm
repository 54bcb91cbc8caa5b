// NSStreamZRV, NSInputStreamZRV and NSOutputStreamZRV: byte streams to and
// from memory, files and URLs, used synchronously.
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/adapters.h"
#include "frame/failure.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSStream+Tessik.h"

STANDARD_LIFECYCLE(NSStream)

// ---------------------------------------------------------------- NSStreamZRV

static NSStreamStatus streamStatus(NSStream *stream) { return [stream streamStatus]; }

// Hand-written for its debug line; NSErrorZRV is the core part's class.
static REALobject streamError(REALobject self, intptr_t) {
  return guarded<REALobject>(nullptr, [&]() -> REALobject {
    NSError *error = [(NSStream *)WrappedObject(self) streamError];
    if (!error) return nullptr;
    if (DebuggingEnabled) NSLog(@"NSError: %@\n", error);
    return NewWrapperOfClassZRV("NSErrorZRV", error);
  });
}

// -1 when the stream has no position (or the field is empty).
static Neutral<-1> getPosition(NSStream *stream) {
  NSNumber *offset = [stream propertyForKey:NSStreamFileCurrentOffsetKey];
  return offset ? [offset longLongValue] : -1;
}

static void openRB(NSStream *stream) { [stream open]; }
static void closeRB(NSStream *stream) { [stream close]; }

static bool SetPosition(NSStream *stream, int64_t position) {
  return [stream setProperty:[NSNumber numberWithLongLong:position] forKey:NSStreamFileCurrentOffsetKey];
}

// ---------------------------------------------------------------- constructors

// Each constructor replaces the field with the stream it made (registered);
// a path that is empty, or a stream the platform did not make, raises and
// leaves the field as it was.
static NSStream *MadeOrRaise(NSStream *stream) {
  if (!stream) RaiseException("NilObjectException", "Stream is nil.");
  return stream;
}

static bool PathGiven(NSString *path) {
  if (!path) RaiseException("NilObjectException", "Path is empty.");
  return path != nil;
}

static NSStream *NewOutputStreamToFile(NSString *path, bool append) {
  if (!PathGiven(path)) return nil;
  return MadeOrRaise([[NSOutputStream alloc] initToFileAtPath:path append:append ? YES : NO]);
}

static NSStream *NewOutputStreamToMemory() { return MadeOrRaise([[NSOutputStream alloc] initToMemory]); }

static NSStream *NewInputStreamOfFile(NSString *path) {
  if (!PathGiven(path)) return nil;
  return MadeOrRaise([[NSInputStream alloc] initWithFileAtPath:path]);
}

// ---------------------------------------------------------------- NSOutputStreamZRV

static bool hasSpaceAvailable(NSOutputStream *stream) { return [stream hasSpaceAvailable]; }

// A nil MemoryBlock writes from no buffer with length 0.
static Neutral<-1> rwrite(NSOutputStream *stream, const MemoryBytes &bytes) {
  return [stream write:(const uint8_t *)bytes.data maxLength:NSUInteger(bytes.length)];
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
// host cannot make one. Made without an exception handler of the host's: the
// caller raises its own exception on null, which takes the place of any the
// host raised.
static HostObject<REALmemoryBlock> NewEmptyMemoryBlock(int64_t size) {
  MemoryBlockWork work = {size, nullptr};
  REALNewMemoryBlockWork(&work);
  return HostObject<REALmemoryBlock>::adopt(work.result);
}

// Hand-written: the bytes are read into a MemoryBlock made for them.
// Up to maxLength bytes; nil at the end of the stream or on an error, and
// for a read of no bytes, which reads nothing. The bytes are read straight
// into the MemoryBlock handed out; a shorter read hands out a copy of what
// was read.
static REALmemoryBlock ReadMemory(REALobject self, int64_t maxLength) {
  return guarded<REALmemoryBlock>(nullptr, [&]() -> REALmemoryBlock {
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
static NSData *PeekMemory(NSInputStream *stream) {
  uint8_t *bytes = nullptr;
  NSUInteger length = 0;
  if (![stream getBuffer:&bytes length:&length]) return nil;
  return [NSData dataWithBytesNoCopy:bytes length:length freeWhenDone:NO];
}

// An empty MemoryBlock hands no data object to the platform.
static NSInputStream *inputStreamWithData(NSData *data) { return [NSInputStream inputStreamWithData:data]; }

static NSInputStream *inputStreamWithFileAtPath(NSString *path) {
  return [NSInputStream inputStreamWithFileAtPath:path];
}

static NSInputStream *inputStreamWithURL(URLText url) { return [NSInputStream inputStreamWithURL:url.url]; }

// ---------------------------------------------------------------- tables

static REALproperty NSStreamProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("Status", "Integer", Getter<streamStatus>, nullptr),
    RB_PROPERTY("Error", "NSErrorZRV", streamError, nullptr),
    RB_PROPERTY("position", "Int64", Getter<getPosition>, nullptr),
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
    RB_METHOD((Constructor<NewInputStreamOfFile, Construction::Replace>), "Constructor(filePath as string)"),
    RB_METHOD(ReadMemory, "Read(maxLength as Integer) as MemoryBlock"),
    RB_METHOD(Member<PeekMemory>, "LookAHead as MemoryBlock"),
};

static REALmethodDefinition NSInputStreamSharedMethods[] = {
    RB_METHOD(Shared<inputStreamWithData>, "inputStreamWithData(data as Memoryblock) as NSInputStreamZRV"),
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
    RB_METHOD((Constructor<NewOutputStreamToFile, Construction::Replace>), "Constructor(filePath as string, append as boolean)"),
    RB_METHOD((Constructor<NewOutputStreamToMemory, Construction::Replace>), "Constructor"),
    RB_METHOD(Member<rwrite>, "write(data as MemoryBlock) as Integer"),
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
