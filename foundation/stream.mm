// NSStreamZRV, NSInputStreamZRV and NSOutputStreamZRV: byte streams to and
// from memory, files and URLs, used synchronously.
#include "frame/class_file.h"

#import "TessikPlatform/NSStream+Tessik.h"

STANDARD_LIFECYCLE(NSStream)

// ---------------------------------------------------------------- NSStreamZRV

// The error, after its debug line.
static NSError *streamError(NSStream *stream) {
  NSError *error = [stream streamError];
  if (error && DebuggingEnabled) NSLog(@"NSError: %@\n", error);
  return error;
}

// -1 when the stream has no position (or the field is empty).
static Neutral<-1> getPosition(NSStream *stream) {
  NSNumber *offset = [stream propertyForKey:NSStreamFileCurrentOffsetKey];
  return offset ? [offset longLongValue] : -1;
}

// ---------------------------------------------------------------- constructors

// Each constructor replaces the field with the stream it made (registered);
// a path that is empty, or a stream the platform did not make, raises and
// leaves the field as it was.
static NSStream *MadeOrRaise(NSStream *stream) {
  if (!stream) RaiseException("NilObjectException", "Stream is nil.");
  return stream;
}

static NSStream *NewOutputStreamToFile(NSString *path, bool append) {
  if (!path) return RaisedNil("NilObjectException", "Path is empty.");
  return MadeOrRaise([[NSOutputStream alloc] initToFileAtPath:path append:append ? YES : NO]);
}

static NSStream *NewInputStreamOfFile(NSString *path) {
  if (!path) return RaisedNil("NilObjectException", "Path is empty.");
  return MadeOrRaise([[NSInputStream alloc] initWithFileAtPath:path]);
}

// ---------------------------------------------------------------- NSOutputStreamZRV

// What was written, nil while nothing was: never an empty MemoryBlock.
static NSData *OutputData(NSOutputStream *stream) {
  NSData *written = [stream propertyForKey:NSStreamDataWrittenToMemoryStreamKey];
  return [written length] ? written : nil;
}

// ---------------------------------------------------------------- NSInputStreamZRV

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

// ---------------------------------------------------------------- tables

static REALproperty NSStreamProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
    RB_PROPERTY("Status", "Integer", Getter<[](NSStream *stream) { return [stream streamStatus]; }>, nullptr),
    RB_PROPERTY("Error", "NSErrorZRV", Getter<streamError>, nullptr),
    RB_PROPERTY("position", "Int64", Getter<getPosition>, nullptr),
};

static REALmethodDefinition NSStreamMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(Member<[](NSStream *stream) { [stream open]; }>, "Open"),
    RB_METHOD(Member<[](NSStream *stream) { [stream close]; }>, "Close"),
    RB_METHOD(Member<[](NSStream *stream, int64_t position) -> bool {
                return [stream setProperty:[NSNumber numberWithLongLong:position] forKey:NSStreamFileCurrentOffsetKey];
              }>,
              "SetPosition(pos as Int64) as boolean"),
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
    RB_PROPERTY("hasBytesAvailable", "Boolean",
                Getter<[](NSInputStream *stream) -> bool { return [stream hasBytesAvailable]; }>, nullptr),
};

static REALmethodDefinition NSInputStreamMethods[] = {
    RB_METHOD((Constructor<NewInputStreamOfFile, Construction::Replace>), "Constructor(filePath as string)"),
    RB_METHOD(ReadMemory, "Read(maxLength as Integer) as MemoryBlock"),
    RB_METHOD(Member<PeekMemory>, "LookAHead as MemoryBlock"),
};

static REALmethodDefinition NSInputStreamSharedMethods[] = {
    // An empty MemoryBlock hands no data object to the platform.
    RB_METHOD(Shared<[](NSData *data) -> NSInputStream * { return [NSInputStream inputStreamWithData:data]; }>,
              "inputStreamWithData(data as Memoryblock) as NSInputStreamZRV"),
    RB_METHOD(Shared<[](NSString *path) -> NSInputStream * { return [NSInputStream inputStreamWithFileAtPath:path]; }>,
              "inputStreamWithFileAtPath(path as string) as NSInputStreamZRV"),
    RB_METHOD(Shared<[](URLText url) -> NSInputStream * { return [NSInputStream inputStreamWithURL:url.url]; }>,
              "inputStreamWithURL(URL as string) as NSInputStreamZRV"),
};

REALclassDefinition NSInputStreamZRVClass =
    RB_CLASS_RECORD("NSInputStreamZRV", .superName = "NSStreamZRV", RB_PROPERTIES(NSInputStreamProperties),
                    RB_METHODS(NSInputStreamMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSInputStreamSharedMethods));

static REALproperty NSOutputStreamProperties[] = {
    RB_PROPERTY("hasSpaceAvailable", "Boolean",
                Getter<[](NSOutputStream *stream) -> bool { return [stream hasSpaceAvailable]; }>, nullptr),
};

static REALmethodDefinition NSOutputStreamMethods[] = {
    RB_METHOD((Constructor<NewOutputStreamToFile, Construction::Replace>),
              "Constructor(filePath as string, append as boolean)"),
    RB_METHOD((Constructor<[] { return MadeOrRaise([[NSOutputStream alloc] initToMemory]); },
                           Construction::Replace>),
              "Constructor"),
    // A nil MemoryBlock writes from no buffer with length 0.
    RB_METHOD(Member<[](NSOutputStream *stream, const MemoryBytes &bytes) -> Neutral<-1> {
                return [stream write:(const uint8_t *)bytes.data maxLength:NSUInteger(bytes.length)];
              }>,
              "write(data as MemoryBlock) as Integer"),
    RB_METHOD(Member<OutputData>, "OutputData as MemoryBlock"),
};

static REALmethodDefinition NSOutputStreamSharedMethods[] = {
    RB_METHOD(Shared<[]() -> NSOutputStream * { return [NSOutputStream outputStreamToMemory]; }>,
              "outputStreamToMemory as NSOutputStreamZRV"),
    RB_METHOD(Shared<[](NSString *path, bool append) -> NSOutputStream * {
                return [NSOutputStream outputStreamToFileAtPath:path append:append ? YES : NO];
              }>,
              "outputStreamToFileAtPath(filePath as string, append as boolean) as NSOutputStreamZRV"),
    RB_METHOD(Shared<[](URLText fileURL, bool append) -> NSOutputStream * {
                return [NSOutputStream outputStreamWithURL:fileURL.url append:append ? YES : NO];
              }>,
              "outputStreamWithURL(fileURL as string, append as boolean) as NSOutputStreamZRV"),
};

REALclassDefinition NSOutputStreamZRVClass =
    RB_CLASS_RECORD("NSOutputStreamZRV", .superName = "NSStreamZRV", RB_PROPERTIES(NSOutputStreamProperties),
                    RB_METHODS(NSOutputStreamMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSOutputStreamSharedMethods));
