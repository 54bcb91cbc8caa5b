// Reading property lists from outside bytes with bounds. Every reader of
// the platform (keyed archives, information dictionaries, defaults,
// -propertyList, +dictionaryWithContentsOfFile:) ends in
// +propertyListWithData:options:format:error:, which is replaced here:
// - binary property lists are read by the reader below, which takes
//   integers, UIDs, offsets and object references of every width the format
//   allows (the platform's knows 1- and 2-byte UIDs only), checks every
//   declared count and length against the bytes present before it allocates,
//   refuses cycles and nesting deeper than TessikPropertyListDepthLimit, and
//   reads an object that several others refer to once;
// - the platform's own old serialized form (first byte 0 or 1), which other
//   platforms do not read and whose reader reserves whatever a count in the
//   data declares, is refused;
// - text (XML and the older text form) goes to the platform's parser once its
//   nesting is known to be within the limit, since that parser recurses once
//   per level; in XML, the escapes the platform's writer made of characters
//   above U+FFFF ("\UD83D\UDE00", of which its parser keeps only the second
//   half) are read as the character.
// Writing XML (+dataWithPropertyList:format:options:error:, which defaults
// use) goes to TessikXMLPropertyList, which writes every character as UTF-8.
#import <Foundation/Foundation.h>

#import "TessikReplaceMethod.h"
#import "TessikPlatform/NSPropertyListSerialization+Tessik.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static IMP GNUstepPropertyListWithData, GNUstepDataWithPropertyList;

// The error other platforms give for data they cannot read: Cocoa's 3840,
// "property list read corrupt", with the reason for debugging.
static NSError *ReadError(NSString *reason) {
  return [NSError errorWithDomain:NSCocoaErrorDomain
                             code:3840
                         userInfo:[NSDictionary dictionaryWithObject:reason forKey:@"NSDebugDescription"]];
}

// ---------------------------------------------------------------- binary

static uint64_t BigEndian(const uint8_t *bytes, unsigned width) {
  uint64_t value = 0;
  for (unsigned i = 0; i < width; i++) value = (value << 8) | bytes[i];
  return value;
}

typedef struct {
  const uint8_t *bytes;
  uint64_t objectsEnd;   // the offset table follows the objects
  uint64_t tableOffset;
  unsigned offsetWidth, refWidth;
  uint64_t count;
  NSPropertyListReadOptions options;
  id *read;              // each object once, for immutable results
  uint8_t *reading;      // objects on the current path: a cycle refers back to one
  uint64_t budget;       // objects that may still be made for mutable results
  NSString *failure;
} BinaryReader;

static id Fail(BinaryReader *reader, NSString *reason) {
  if (!reader->failure) reader->failure = reason;
  return nil;
}

// The count that follows a marker whose low nibble is 0xF; *at moves past it.
static BOOL ReadCount(BinaryReader *reader, unsigned info, uint64_t *at, uint64_t *count) {
  if (info != 0xF) {
    *count = info;
    return YES;
  }
  if (*at >= reader->objectsEnd) return NO;
  const uint8_t marker = reader->bytes[*at];
  if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return NO;
  const unsigned width = 1u << (marker & 0xF);
  if (reader->objectsEnd - *at - 1 < width) return NO;
  *count = BigEndian(reader->bytes + *at + 1, width);
  *at += 1 + width;
  return YES;
}

static BOOL Fits(const BinaryReader *reader, uint64_t at, uint64_t units, uint64_t unitSize) {
  return at <= reader->objectsEnd && units <= (reader->objectsEnd - at) / unitSize;
}

static id ReadObject(BinaryReader *reader, uint64_t index, unsigned depth);

// The references after a collection's marker, read as objects.
static BOOL ReadReferences(BinaryReader *reader, uint64_t at, uint64_t count, unsigned depth, id *into) {
  for (uint64_t i = 0; i < count; i++) {
    const uint64_t ref = BigEndian(reader->bytes + at + i * reader->refWidth, reader->refWidth);
    into[i] = ReadObject(reader, ref, depth + 1);
    if (!into[i]) return NO;
  }
  return YES;
}

static id ReadCollection(BinaryReader *reader, unsigned type, uint64_t at, uint64_t count, unsigned depth) {
  const uint64_t refs = type == 0xD ? count * 2 : count;
  if (count > UINT64_MAX / 2 || !Fits(reader, at, refs, reader->refWidth))
    return Fail(reader, @"a collection runs past the end of the objects");
  const BOOL mutable = reader->options != NSPropertyListImmutable;
  id *members = refs ? malloc(refs * sizeof(id)) : NULL;
  if (refs && !members) return Fail(reader, @"no memory for a collection");
  id result = nil;
  // The members go also when the platform raises while they are read.
  @try {
    if (ReadReferences(reader, at, refs, depth, members)) {
      if (type == 0xA) {
        result = [(mutable ? [NSMutableArray class] : [NSArray class]) arrayWithObjects:members count:count];
      } else if (type == 0xC) {
        result = [(mutable ? [NSMutableSet class] : [NSSet class]) setWithObjects:members count:count];
      } else {
        for (uint64_t i = 0; i < count && !reader->failure; i++)
          if (![members[i] isKindOfClass:[NSString class]]) Fail(reader, @"a dictionary key is no string");
        if (!reader->failure)
          result = [(mutable ? [NSMutableDictionary class] : [NSDictionary class])
              dictionaryWithObjects:members + count forKeys:members count:count];
      }
    }
  } @finally {
    free(members);
  }
  return result;
}

static id ReadString(BinaryReader *reader, unsigned type, uint64_t at, uint64_t count) {
  const BOOL mutable = reader->options == NSPropertyListMutableContainersAndLeaves;
  Class class = mutable ? [NSMutableString class] : [NSString class];
  if (type == 0x5) {
    if (!Fits(reader, at, count, 1)) return Fail(reader, @"a string runs past the end of the objects");
    id text = [[[class alloc] initWithBytes:reader->bytes + at length:count encoding:NSASCIIStringEncoding]
        autorelease];
    return text ? text : Fail(reader, @"an ASCII string holds other bytes");
  }
  if (!Fits(reader, at, count, 2)) return Fail(reader, @"a string runs past the end of the objects");
  unichar *units = count ? malloc(count * sizeof(unichar)) : NULL;
  if (count && !units) return Fail(reader, @"no memory for a string");
  for (uint64_t i = 0; i < count; i++) units[i] = (unichar)BigEndian(reader->bytes + at + 2 * i, 2);
  id text = [[[class alloc] initWithCharacters:units length:count] autorelease];
  free(units);
  return text;
}

static id ReadObjectAt(BinaryReader *reader, uint64_t offset, unsigned depth) {
  const uint8_t marker = reader->bytes[offset];
  const unsigned type = marker >> 4, info = marker & 0xF;
  uint64_t at = offset + 1, count = 0;
  switch (type) {
    case 0x0:
      if (info == 0x8) return [NSNumber numberWithBool:NO];
      if (info == 0x9) return [NSNumber numberWithBool:YES];
      return Fail(reader, @"an object of no kind the format defines");
    case 0x1: {  // integers of 1, 2, 4, 8 and 16 bytes; 8 and more are signed
      if (info > 4 || !Fits(reader, at, 1u << info, 1)) return Fail(reader, @"an integer runs past the end");
      const unsigned width = 1u << info;
      if (width == 16) {
        const int64_t high = (int64_t)BigEndian(reader->bytes + at, 8);
        const uint64_t low = BigEndian(reader->bytes + at + 8, 8);
        if (high == 0) return [NSNumber numberWithUnsignedLongLong:low];
        if (high == -1 && (int64_t)low < 0) return [NSNumber numberWithLongLong:(int64_t)low];
        return Fail(reader, @"an integer beyond 64 bits");
      }
      const uint64_t value = BigEndian(reader->bytes + at, width);
      return width == 8 ? [NSNumber numberWithLongLong:(int64_t)value] : [NSNumber numberWithUnsignedLongLong:value];
    }
    case 0x2:  // reals of 4 and 8 bytes
    case 0x3: {  // dates, 8 bytes
      if ((type == 0x2 && info != 2 && info != 3) || (type == 0x3 && info != 3) ||
          !Fits(reader, at, 1u << info, 1))
        return Fail(reader, @"a real or date of no width the format defines");
      if (info == 2) {
        const uint32_t bits = (uint32_t)BigEndian(reader->bytes + at, 4);
        float value;
        memcpy(&value, &bits, sizeof value);
        return [NSNumber numberWithFloat:value];
      }
      const uint64_t bits = BigEndian(reader->bytes + at, 8);
      double value;
      memcpy(&value, &bits, sizeof value);
      // The platform makes no date of a time that is not a number.
      if (type == 0x3 && isnan(value)) return Fail(reader, @"a date that is not a number");
      return type == 0x3 ? (id)[NSDate dateWithTimeIntervalSinceReferenceDate:value]
                         : (id)[NSNumber numberWithDouble:value];
    }
    case 0x4: {
      if (!ReadCount(reader, info, &at, &count) || !Fits(reader, at, count, 1))
        return Fail(reader, @"data runs past the end of the objects");
      Class class = reader->options == NSPropertyListMutableContainersAndLeaves ? [NSMutableData class]
                                                                                 : [NSData class];
      return [class dataWithBytes:reader->bytes + at length:count];
    }
    case 0x5:
    case 0x6:
      if (!ReadCount(reader, info, &at, &count)) return Fail(reader, @"a string's length runs past the end");
      return ReadString(reader, type, at, count);
    case 0x8: {  // UIDs of 1 to 8 bytes
      const unsigned width = info + 1;
      if (width > 8 || !Fits(reader, at, width, 1)) return Fail(reader, @"a UID runs past the end");
      NSNumber *uid = [NSNumber numberWithUnsignedLongLong:BigEndian(reader->bytes + at, width)];
      return [NSDictionary dictionaryWithObject:uid forKey:@"CF$UID"];
    }
    case 0xA:
    case 0xC:
    case 0xD:
      if (!ReadCount(reader, info, &at, &count)) return Fail(reader, @"a collection's count runs past the end");
      return ReadCollection(reader, type, at, count, depth);
    default:
      return Fail(reader, @"an object of no kind the format defines");
  }
}

static BOOL IsContainerMarker(uint8_t marker) {
  const unsigned type = marker >> 4;
  return type == 0xA || type == 0xC || type == 0xD;
}

static id ReadObject(BinaryReader *reader, uint64_t index, unsigned depth) {
  if (reader->failure) return nil;
  if (index >= reader->count) return Fail(reader, @"a reference to no object");
  if (depth > TessikPropertyListDepthLimit) return Fail(reader, @"the objects nest too deep");
  if (reader->read[index]) return reader->read[index];
  if (reader->reading[index]) return Fail(reader, @"an object contains itself");
  const uint64_t offset =
      BigEndian(reader->bytes + reader->tableOffset + index * reader->offsetWidth, reader->offsetWidth);
  if (offset < 8 || offset >= reader->objectsEnd) return Fail(reader, @"an offset outside the objects");
  // Mutable containers are made anew for each reference, as each may be
  // changed on its own; what that may make is bounded by the data's size.
  const BOOL shared = reader->options == NSPropertyListImmutable ||
                      (reader->options == NSPropertyListMutableContainers && !IsContainerMarker(reader->bytes[offset]));
  if (!shared && reader->budget-- == 0) return Fail(reader, @"the objects refer to each other too often");
  reader->reading[index] = 1;
  id object = ReadObjectAt(reader, offset, depth);
  reader->reading[index] = 0;
  if (object && shared) reader->read[index] = [object retain];
  return object;
}

static id ReadBinaryPropertyList(NSData *data, NSPropertyListReadOptions options, NSString **failure) {
  const NSUInteger length = [data length];
  const uint8_t *bytes = [data bytes];
  if (length < 8 + 1 + 32 || memcmp(bytes, "bplist00", 8) != 0) {
    *failure = @"no binary property list";
    return nil;
  }
  const uint8_t *trailer = bytes + length - 32;
  BinaryReader reader = {bytes, 0, BigEndian(trailer + 24, 8), trailer[6], trailer[7], BigEndian(trailer + 8, 8),
                         options, NULL, NULL, 0, nil};
  const uint64_t top = BigEndian(trailer + 16, 8);
  const uint64_t tableSpace = length - 32 - reader.tableOffset;
  if (reader.offsetWidth < 1 || reader.offsetWidth > 8 || reader.refWidth < 1 || reader.refWidth > 8 ||
      reader.count == 0 || top >= reader.count || reader.tableOffset < 9 || reader.tableOffset > length - 32 ||
      reader.count > tableSpace / reader.offsetWidth) {
    *failure = @"the trailer describes no objects in the data";
    return nil;
  }
  reader.objectsEnd = reader.tableOffset;
  reader.budget = 8 * reader.count + 4096;
  reader.read = calloc(reader.count, sizeof(id));
  reader.reading = calloc(reader.count, 1);
  id result = nil;
  if (reader.read && reader.reading) {
    // What the platform refuses while objects are made refuses the list,
    // and the tables still go.
    @try {
      result = [[ReadObject(&reader, top, 0) retain] autorelease];
    } @catch (NSException *exception) {
      result = nil;
      Fail(&reader, [exception reason] ? [exception reason] : [exception name]);
    }
  } else {
    reader.failure = @"no memory for the object table";
  }
  if (reader.read)
    for (uint64_t i = 0; i < reader.count; i++) [reader.read[i] release];
  free(reader.read);
  free(reader.reading);
  *failure = reader.failure;
  return reader.failure ? nil : result;
}

// ---------------------------------------------------------------- text

static BOOL BytesBeginWith(const uint8_t *at, const uint8_t *end, const char *text) {
  const size_t length = strlen(text);
  return (size_t)(end - at) >= length && memcmp(at, text, length) == 0;
}

// The deepest nesting of arrays and dictionaries in XML: open tags that do
// not close themselves count in, closing tags out; anything else, comments
// included, is skipped (counting there only overstates the depth).
static NSUInteger XMLDepth(const uint8_t *at, const uint8_t *end) {
  NSUInteger depth = 0, deepest = 0;
  for (; at < end; at++) {
    if (*at != '<') continue;
    if (BytesBeginWith(at, end, "</array") || BytesBeginWith(at, end, "</dict")) {
      if (depth) depth--;
      continue;
    }
    const char *name = BytesBeginWith(at, end, "<array") ? "<array" : BytesBeginWith(at, end, "<dict") ? "<dict" : NULL;
    if (!name) continue;
    const uint8_t *close = at + strlen(name);
    while (close < end && *close != '>') close++;
    if (close < end && close[-1] != '/' && ++depth > deepest) deepest = depth;
  }
  return deepest;
}

// The deepest nesting of ( and { in the older text form, outside quoted
// strings and comments. Bytes are looked at one by one, which serves UTF-8
// and UTF-16 text alike.
static NSUInteger TextDepth(const uint8_t *at, const uint8_t *end) {
  NSUInteger depth = 0, deepest = 0;
  for (; at < end; at++) {
    const uint8_t c = *at;
    if (c == '"') {
      for (at++; at < end && *at != '"'; at++)
        if (*at == '\\') at++;
    } else if (c == '/' && at + 1 < end && at[1] == '*') {
      for (at += 2; at + 1 < end && !(at[0] == '*' && at[1] == '/'); at++) {
      }
      at++;
    } else if (c == '/' && at + 1 < end && at[1] == '/') {
      while (at < end && *at != '\n') at++;
    } else if (c == '(' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ')' || c == '}') && depth) {
      depth--;
    }
  }
  return deepest;
}

static BOOL IsXML(const uint8_t *at, const uint8_t *end) {
  if (BytesBeginWith(at, end, "\xEF\xBB\xBF")) at += 3;
  while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')) at++;
  return BytesBeginWith(at, end, "<?xml") || BytesBeginWith(at, end, "<!DOCTYPE") || BytesBeginWith(at, end, "<plist");
}

static NSUInteger TextNesting(NSData *data) {
  const uint8_t *bytes = [data bytes], *end = bytes + [data length];
  return IsXML(bytes, end) ? XMLDepth(bytes, end) : TextDepth(bytes, end);
}

// The platform's XML parser reads every backslash, U and four hex digits in
// text as an escape, where XML has none: "C:\U0041BC" came back "C:ABC". Its
// own writer escaped only what XML cannot hold (the C0 controls other than
// tab, line feed and return, U+FFFE and U+FFFF) and characters above U+FFFF
// (as a high and a low surrogate, of which its parser kept only the second).
// So here, before the parser runs, a surrogate pair becomes the character in
// UTF-8, the writer's other escapes stay, and every other backslash before U
// and four hex digits becomes the escape of a backslash (\U005C), which the
// parser reads as a backslash without reading on. The parser also reads a
// CDATA section as nothing; its text is written out as escaped text here.
// Nil when nothing changes.
static int HexValue(const uint8_t *at) {
  int value = 0;
  for (int i = 0; i < 4; i++) {
    const uint8_t c = at[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The \UXXXX at the bytes: its value, or -1 when there is none.
static int EscapeAt(const uint8_t *bytes, NSUInteger at, NSUInteger length) {
  if (at + 6 > length || bytes[at] != '\\' || bytes[at + 1] != 'U') return -1;
  return HexValue(bytes + at + 2);
}

static BOOL IsWritersEscape(int value) {
  return (value >= 0x01 && value <= 0x1F && value != '\t' && value != '\n' && value != '\r') || value == 0xFFFE ||
         value == 0xFFFF;
}

// The text of a CDATA section as the parser reads text: markup characters as
// references, every backslash before U and four hex digits as \U005C.
static void AppendCDATAText(NSMutableData *out, const uint8_t *text, NSUInteger length) {
  NSUInteger copied = 0;
  for (NSUInteger i = 0; i < length; i++) {
    const char *reference = text[i] == '&' ? "&amp;" : text[i] == '<' ? "&lt;" : text[i] == '>' ? "&gt;" : NULL;
    if (!reference && EscapeAt(text, i, length) < 0) continue;
    [out appendBytes:text + copied length:i - copied];
    if (reference) {
      [out appendBytes:reference length:strlen(reference)];
    } else {
      [out appendBytes:"\\U005C" length:6];
    }
    copied = i + 1;
  }
  [out appendBytes:text + copied length:length - copied];
}

// Where the CDATA section that begins at the bytes ends (after its "]]>"),
// 0 when none begins there or it does not end.
static NSUInteger CDATAEndAt(const uint8_t *bytes, NSUInteger at, NSUInteger length) {
  static const char open[] = "<![CDATA[";
  if (!BytesBeginWith(bytes + at, bytes + length, open)) return 0;
  for (NSUInteger i = at + sizeof open - 1; i + 3 <= length; i++)
    if (bytes[i] == ']' && bytes[i + 1] == ']' && bytes[i + 2] == '>') return i + 3;
  return 0;
}

// Where the character reference to a backslash that begins at the bytes
// ("&#92;", "&#x5C;") ends, 0 when none begins there. The parser reads the
// reference as a backslash and then the U and hex digits after it as one.
static NSUInteger BackslashReferenceEndAt(const uint8_t *bytes, NSUInteger at, NSUInteger length) {
  if (at + 2 >= length || bytes[at] != '&' || bytes[at + 1] != '#') return 0;
  NSUInteger i = at + 2;
  const BOOL hex = bytes[i] == 'x';
  if (hex) i++;
  unsigned value = 0, digits = 0;
  for (; i < length && digits < 8; i++, digits++) {
    const uint8_t c = bytes[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : !hex ? -1 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + (unsigned)digit;
  }
  return digits && value == '\\' && i < length && bytes[i] == ';' ? i + 1 : 0;
}

static NSData *XMLEscapesMended(NSData *data) {
  const uint8_t *bytes = [data bytes];
  const NSUInteger length = [data length];
  NSMutableData *out = nil;
  NSUInteger copied = 0;
  for (NSUInteger i = 0; i + 6 <= length; i++) {
    const NSUInteger sectionEnd = bytes[i] == '<' ? CDATAEndAt(bytes, i, length) : 0;
    if (sectionEnd) {
      if (!out) out = [NSMutableData dataWithCapacity:length + 16];
      [out appendBytes:bytes + copied length:i - copied];
      AppendCDATAText(out, bytes + i + 9, sectionEnd - 3 - (i + 9));
      copied = sectionEnd;
      i = sectionEnd - 1;
      continue;
    }
    const NSUInteger referenceEnd = bytes[i] == '&' ? BackslashReferenceEndAt(bytes, i, length) : 0;
    if (referenceEnd && referenceEnd + 5 <= length && bytes[referenceEnd] == 'U' &&
        HexValue(bytes + referenceEnd + 1) >= 0) {
      if (!out) out = [NSMutableData dataWithCapacity:length + 16];
      [out appendBytes:bytes + copied length:i - copied];
      [out appendBytes:"\\U005C" length:6];
      copied = referenceEnd;
      i = referenceEnd - 1;
      continue;
    }
    const int value = EscapeAt(bytes, i, length);
    if (value < 0) continue;
    const int low = value >= 0xD800 && value <= 0xDBFF ? EscapeAt(bytes, i + 6, length) : -1;
    const BOOL pair = low >= 0xDC00 && low <= 0xDFFF;
    if (!pair && IsWritersEscape(value)) {
      i += 5;
      continue;
    }
    if (!out) out = [NSMutableData dataWithCapacity:length + 16];
    [out appendBytes:bytes + copied length:i - copied];
    if (pair) {
      const uint32_t c = 0x10000 + ((uint32_t)(value - 0xD800) << 10) + (uint32_t)(low - 0xDC00);
      const uint8_t utf8[4] = {(uint8_t)(0xF0 | (c >> 18)), (uint8_t)(0x80 | ((c >> 12) & 0x3F)),
                               (uint8_t)(0x80 | ((c >> 6) & 0x3F)), (uint8_t)(0x80 | (c & 0x3F))};
      [out appendBytes:utf8 length:4];
      copied = i + 12;
      i += 11;
    } else {
      // The U and its digits follow as they are.
      [out appendBytes:"\\U005C" length:6];
      copied = i + 1;
      i += 5;
    }
  }
  if (!out) return nil;
  [out appendBytes:bytes + copied length:length - copied];
  return out;
}

NSData *TessikCopyWithZerosAfterTheEnd(NSData *data) {
  enum { kZeros = 16 };
  const NSUInteger length = [data length];
  uint8_t *bytes = malloc(length + kZeros);
  if (!bytes) [NSException raise:NSMallocException format:@"no memory for %lu bytes", (unsigned long)length + kZeros];
  if (length) memcpy(bytes, [data bytes], length);
  memset(bytes + length, 0, kZeros);
  return [NSData dataWithBytesNoCopy:bytes length:length freeWhenDone:YES];
}

// ---------------------------------------------------------------- the reader

static id BoundedPropertyListWithData(id self, SEL _cmd, NSData *data, NSPropertyListReadOptions options,
                                      NSPropertyListFormat *format, NSError **error) {
  const NSUInteger length = [data length];
  const uint8_t *bytes = [data bytes];
  NSString *failure = nil;
  if (length >= 6 && memcmp(bytes, "bplist", 6) == 0) {
    id result = ReadBinaryPropertyList(data, options, &failure);
    if (result) {
      if (format) *format = NSPropertyListBinaryFormat_v1_0;
      return result;
    }
  } else if (length && (bytes[0] == 0 || bytes[0] == 1)) {
    failure = @"data in the old serialized form is not read";
  } else if (TextNesting(data) > TessikPropertyListDepthLimit) {
    failure = @"the property list nests too deep";
  } else if (length >= 2 && bytes[length - 2] == '&' && bytes[length - 1] == '#') {
    // No property list ends so, and the platform's parser ends the process
    // (a copy of a negative length) when a processing instruction does.
    failure = @"the data ends inside a character reference";
  } else {
    NSData *unescaped = IsXML(bytes, bytes + length) ? XMLEscapesMended(data) : nil;
    return ((id(*)(id, SEL, NSData *, NSPropertyListReadOptions, NSPropertyListFormat *, NSError **))
                GNUstepPropertyListWithData)(self, _cmd, TessikCopyWithZerosAfterTheEnd(unescaped ? unescaped : data),
                                             options, format, error);
  }
  if (error) *error = ReadError(failure);
  return nil;
}

// Values that are no property list values are left to the platform's
// writer, which answers them with its own error.
static NSData *DataWithPropertyList(id self, SEL _cmd, id propertyList, NSPropertyListFormat format,
                                    NSPropertyListWriteOptions options, NSError **error) {
  if (format == NSPropertyListXMLFormat_v1_0 && propertyList) {
    @try {
      return TessikXMLPropertyList(propertyList);
    } @catch (NSException *exception) {
    }
  }
  return ((NSData * (*)(id, SEL, id, NSPropertyListFormat, NSPropertyListWriteOptions, NSError **))
              GNUstepDataWithPropertyList)(self, _cmd, propertyList, format, options, error);
}

@interface NSPropertyListSerialization (TessikBoundedReading)
@end

@implementation NSPropertyListSerialization (TessikBoundedReading)

+ (void)load {
  GNUstepPropertyListWithData =
      TessikReplaceMethod(self, YES, @selector(propertyListWithData:options:format:error:),
                          TESSIK_IMP(BoundedPropertyListWithData));
  GNUstepDataWithPropertyList = TessikReplaceMethod(self, YES, @selector(dataWithPropertyList:format:options:error:),
                                                    TESSIK_IMP(DataWithPropertyList));
}

@end
