// Keyed archives in the layout other platforms write and read: `$archiver`
// is "NSKeyedArchiver" whatever the archiver's class; collections keep their
// members under NS.objects (and NS.keys); a date is an NSDate object with
// NS.time; a UUID keeps its bytes under NS.uuidbytes; a time zone its name
// under NS.name. The property list is written here in both formats, since the
// platform's binary writer loses archives that hold a NaN and its XML writer
// spells infinities its own way. Also the secure-coding initialiser and
// encodedData.
#import "TessikPlatform/NSKeyedArchiver+Tessik.h"

#import "TessikReplaceMethod.h"
#import "TessikPlatform/NSPropertyListSerialization+Tessik.h"

#include <math.h>
#include <objc/runtime.h>
#include <string.h>

static id IvarOf(id object, const char *name) { return TessikVariableOf([NSKeyedArchiver class], object, name); }

// ---------------------------------------------------------------- the layout

static NSDictionary *UID(NSUInteger index) {
  return [NSDictionary dictionaryWithObject:[NSNumber numberWithUnsignedInteger:index] forKey:@"CF$UID"];
}

static BOOL IsUID(id object) {
  return [object isKindOfClass:[NSDictionary class]] && [object count] == 1 &&
         [[object objectForKey:@"CF$UID"] isKindOfClass:[NSNumber class]];
}

// The class name of an archived object, from its $class reference.
static NSString *ClassNameOf(NSDictionary *object, NSArray *objects) {
  id reference = [object objectForKey:@"$class"];
  if (!IsUID(reference)) return nil;
  NSUInteger index = [[reference objectForKey:@"CF$UID"] unsignedIntegerValue];
  if (index >= [objects count]) return nil;
  id description = [objects objectAtIndex:index];
  return [description isKindOfClass:[NSDictionary class]] ? [description objectForKey:@"$classname"] : nil;
}

static NSArray *ClassChainOf(NSDictionary *object, NSArray *objects) {
  id reference = [object objectForKey:@"$class"];
  if (!IsUID(reference)) return nil;
  NSUInteger index = [[reference objectForKey:@"CF$UID"] unsignedIntegerValue];
  if (index >= [objects count]) return nil;
  id description = [objects objectAtIndex:index];
  return [description isKindOfClass:[NSDictionary class]] ? [description objectForKey:@"$classes"] : nil;
}

// The index of the class description of NSDate, added when missing.
static NSUInteger DateClassIndex(NSMutableArray *objects) {
  for (NSUInteger i = 0; i < [objects count]; i++) {
    id object = [objects objectAtIndex:i];
    if ([object isKindOfClass:[NSDictionary class]] && [[object objectForKey:@"$classname"] isEqual:@"NSDate"] &&
        [object objectForKey:@"$classes"])
      return i;
  }
  [objects addObject:[NSDictionary dictionaryWithObjectsAndKeys:@"NSDate", @"$classname",
                                                                [NSArray arrayWithObjects:@"NSDate", @"NSObject", nil],
                                                                @"$classes", nil]];
  return [objects count] - 1;
}

// Moves the numbered members "<prefix>0", "<prefix>1", ... into one array.
static void GatherNumbered(NSMutableDictionary *object, NSString *prefix, NSString *arrayKey) {
  NSMutableArray *members = [NSMutableArray array];
  for (NSUInteger i = 0;; i++) {
    NSString *key = [NSString stringWithFormat:@"%@%lu", prefix, (unsigned long)i];
    id member = [object objectForKey:key];
    if (!member) break;
    [members addObject:member];
    [object removeObjectForKey:key];
  }
  if (![object objectForKey:arrayKey]) [object setObject:members forKey:arrayKey];
}

static void RenameKey(NSMutableDictionary *object, NSString *from, NSString *to) {
  id value = [object objectForKey:from];
  if (!value || [object objectForKey:to]) return;
  [object setObject:value forKey:to];
  [object removeObjectForKey:from];
}

// One archived object in the layout other platforms use.
static id ObjectInPortableLayout(id object, NSMutableArray *objects) {
  if ([object isKindOfClass:[NSDate class]]) {
    NSNumber *time = [NSNumber numberWithDouble:[object timeIntervalSinceReferenceDate]];
    return [NSDictionary dictionaryWithObjectsAndKeys:UID(DateClassIndex(objects)), @"$class", time, @"NS.time", nil];
  }
  if (![object isKindOfClass:[NSDictionary class]] || ![object objectForKey:@"$class"]) return object;
  NSString *className = ClassNameOf(object, objects);
  NSArray *chain = ClassChainOf(object, objects);
  NSMutableDictionary *changed = [[object mutableCopy] autorelease];
  if ([chain containsObject:@"NSDictionary"]) {
    GatherNumbered(changed, @"NS.key.", @"NS.keys");
    GatherNumbered(changed, @"NS.object.", @"NS.objects");
  } else if ([chain containsObject:@"NSArray"] || [chain containsObject:@"NSSet"]) {
    GatherNumbered(changed, @"NS.object.", @"NS.objects");
  } else if ([className isEqual:@"NSUUID"]) {
    RenameKey(changed, @"uuid", @"NS.uuidbytes");
  } else if ([chain containsObject:@"NSTimeZone"]) {
    RenameKey(changed, @"$0", @"NS.name");
  } else {
    return object;
  }
  return changed;
}

// ---------------------------------------------------------------- XML

// The XML form of a property list, characters in UTF-8 as they are (the
// platform's writer escapes those above U+FFFF in a way only it reads, and
// reads back wrong); also the writer of +dataWithPropertyList:... for XML.

static void AppendEscaped(NSMutableString *out, NSString *text) {
  NSMutableString *escaped = [[text mutableCopy] autorelease];
  [escaped replaceOccurrencesOfString:@"&" withString:@"&amp;" options:0 range:NSMakeRange(0, [escaped length])];
  [escaped replaceOccurrencesOfString:@"<" withString:@"&lt;" options:0 range:NSMakeRange(0, [escaped length])];
  [escaped replaceOccurrencesOfString:@">" withString:@"&gt;" options:0 range:NSMakeRange(0, [escaped length])];
  [out appendString:escaped];
}

static BOOL IsBoolean(NSNumber *number) {
  return [number class] == [[NSNumber numberWithBool:YES] class];
}

static BOOL IsReal(NSNumber *number) {
  const char type = *[number objCType];
  return type == 'f' || type == 'd';
}

static NSString *RealText(double value) {
  if (isnan(value)) return @"nan";
  if (isinf(value)) return value > 0 ? @"+infinity" : @"-infinity";
  return [NSString stringWithFormat:@"%.17g", value];
}

static NSArray *SortedKeys(NSDictionary *dictionary) {
  return [[dictionary allKeys] sortedArrayUsingSelector:@selector(compare:)];
}

static void AppendXML(NSMutableString *out, id object, NSUInteger depth) {
  NSString *indent = [@"" stringByPaddingToLength:depth withString:@"\t" startingAtIndex:0];
  [out appendString:indent];
  if ([object isKindOfClass:[NSString class]]) {
    [out appendString:@"<string>"];
    AppendEscaped(out, object);
    [out appendString:@"</string>\n"];
  } else if ([object isKindOfClass:[NSNumber class]]) {
    if (IsBoolean(object))
      [out appendString:[object boolValue] ? @"<true/>\n" : @"<false/>\n"];
    else if (IsReal(object))
      [out appendFormat:@"<real>%@</real>\n", RealText([object doubleValue])];
    else if (*[object objCType] == 'Q')
      [out appendFormat:@"<integer>%llu</integer>\n", [object unsignedLongLongValue]];
    else
      [out appendFormat:@"<integer>%lld</integer>\n", [object longLongValue]];
  } else if ([object isKindOfClass:[NSData class]]) {
    [out appendFormat:@"<data>\n%@%@\n%@</data>\n", indent,
                      [object base64EncodedStringWithOptions:0], indent];
  } else if ([object isKindOfClass:[NSDate class]]) {
    NSDateFormatter *format = [[[NSDateFormatter alloc] init] autorelease];
    [format setDateFormat:@"yyyy-MM-dd'T'HH:mm:ss'Z'"];
    [format setTimeZone:[NSTimeZone timeZoneForSecondsFromGMT:0]];
    [out appendFormat:@"<date>%@</date>\n", [format stringFromDate:object]];
  } else if ([object isKindOfClass:[NSArray class]]) {
    if (![object count]) {
      [out appendString:@"<array/>\n"];
      return;
    }
    [out appendString:@"<array>\n"];
    for (id member in object) AppendXML(out, member, depth + 1);
    [out appendFormat:@"%@</array>\n", indent];
  } else if ([object isKindOfClass:[NSDictionary class]]) {
    if (![object count]) {
      [out appendString:@"<dict/>\n"];
      return;
    }
    [out appendString:@"<dict>\n"];
    for (NSString *key in SortedKeys(object)) {
      [out appendFormat:@"%@\t<key>", indent];
      AppendEscaped(out, [key description]);
      [out appendString:@"</key>\n"];
      AppendXML(out, [object objectForKey:key], depth + 1);
    }
    [out appendFormat:@"%@</dict>\n", indent];
  } else {
    [NSException raise:NSInvalidArgumentException format:@"%@ is no property list value", [object class]];
  }
}

NSData *TessikXMLPropertyList(id root) {
  NSMutableString *out = [NSMutableString stringWithString:
      @"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      @"<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      @"<plist version=\"1.0\">\n"];
  AppendXML(out, root, 0);
  [out appendString:@"</plist>\n"];
  return [out dataUsingEncoding:NSUTF8StringEncoding];
}

// ---------------------------------------------------------------- binary

typedef struct {
  NSMutableArray *objects;         // in object-table order
  NSMutableDictionary *stringIndex;  // strings are stored once
} Flattening;

// The object's index in the table, flattening its members first.
static NSUInteger Flatten(Flattening *f, id object) {
  if ([object isKindOfClass:[NSString class]]) {
    NSNumber *known = [f->stringIndex objectForKey:object];
    if (known) return [known unsignedIntegerValue];
    [f->objects addObject:object];
    [f->stringIndex setObject:[NSNumber numberWithUnsignedInteger:[f->objects count] - 1] forKey:object];
    return [f->objects count] - 1;
  }
  const NSUInteger index = [f->objects count];
  [f->objects addObject:[NSNull null]];
  id entry = object;
  if (IsUID(object)) {
    entry = object;
  } else if ([object isKindOfClass:[NSArray class]]) {
    NSMutableArray *refs = [NSMutableArray arrayWithCapacity:[object count]];
    for (id member in object) [refs addObject:[NSNumber numberWithUnsignedInteger:Flatten(f, member)]];
    entry = [NSArray arrayWithObjects:@"array", refs, nil];
  } else if ([object isKindOfClass:[NSDictionary class]]) {
    NSArray *keys = SortedKeys(object);
    NSMutableArray *keyRefs = [NSMutableArray arrayWithCapacity:[keys count]];
    NSMutableArray *valueRefs = [NSMutableArray arrayWithCapacity:[keys count]];
    for (id key in keys) [keyRefs addObject:[NSNumber numberWithUnsignedInteger:Flatten(f, key)]];
    for (id key in keys)
      [valueRefs addObject:[NSNumber numberWithUnsignedInteger:Flatten(f, [object objectForKey:key])]];
    entry = [NSArray arrayWithObjects:@"dict", keyRefs, valueRefs, nil];
  }
  [f->objects replaceObjectAtIndex:index withObject:entry];
  return index;
}

static void AppendBigEndian(NSMutableData *out, uint64_t value, unsigned width) {
  uint8_t bytes[8];
  for (unsigned i = 0; i < width; i++) bytes[i] = (uint8_t)(value >> (8 * (width - 1 - i)));
  [out appendBytes:bytes length:width];
}

static unsigned WidthFor(uint64_t value) {
  if (value <= 0xFF) return 1;
  if (value <= 0xFFFF) return 2;
  if (value <= 0xFFFFFFFFu) return 4;
  return 8;
}

static unsigned Log2Width(unsigned width) { return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3; }

static void AppendMarker(NSMutableData *out, uint8_t kind, uint64_t count) {
  if (count < 15) {
    uint8_t marker = (uint8_t)(kind | count);
    [out appendBytes:&marker length:1];
    return;
  }
  uint8_t marker = (uint8_t)(kind | 0xF);
  [out appendBytes:&marker length:1];
  const unsigned width = WidthFor(count);
  uint8_t intMarker = (uint8_t)(0x10 | Log2Width(width));
  [out appendBytes:&intMarker length:1];
  AppendBigEndian(out, count, width);
}

static void AppendRefs(NSMutableData *out, NSArray *refs, unsigned refWidth) {
  for (NSNumber *ref in refs) AppendBigEndian(out, [ref unsignedLongLongValue], refWidth);
}

static void AppendBinaryObject(NSMutableData *out, id entry, unsigned refWidth) {
  if (IsUID(entry)) {
    const uint64_t uid = [[entry objectForKey:@"CF$UID"] unsignedLongLongValue];
    const unsigned width = WidthFor(uid);
    uint8_t marker = (uint8_t)(0x80 | (width - 1));
    [out appendBytes:&marker length:1];
    AppendBigEndian(out, uid, width);
  } else if ([entry isKindOfClass:[NSArray class]]) {
    NSString *kind = [entry objectAtIndex:0];
    NSArray *refs = [entry objectAtIndex:1];
    if ([kind isEqual:@"array"]) {
      AppendMarker(out, 0xA0, [refs count]);
      AppendRefs(out, refs, refWidth);
    } else {
      AppendMarker(out, 0xD0, [refs count]);
      AppendRefs(out, refs, refWidth);
      AppendRefs(out, [entry objectAtIndex:2], refWidth);
    }
  } else if ([entry isKindOfClass:[NSString class]]) {
    NSString *text = entry;
    if ([text canBeConvertedToEncoding:NSASCIIStringEncoding]) {
      NSData *ascii = [text dataUsingEncoding:NSASCIIStringEncoding];
      AppendMarker(out, 0x50, [ascii length]);
      [out appendData:ascii];
    } else {
      const NSUInteger length = [text length];
      AppendMarker(out, 0x60, length);
      for (NSUInteger i = 0; i < length; i++) AppendBigEndian(out, [text characterAtIndex:i], 2);
    }
  } else if ([entry isKindOfClass:[NSNumber class]]) {
    NSNumber *number = entry;
    if (IsBoolean(number)) {
      uint8_t marker = [number boolValue] ? 0x09 : 0x08;
      [out appendBytes:&marker length:1];
    } else if (*[number objCType] == 'f') {
      const float value = [number floatValue];
      uint32_t bits;
      memcpy(&bits, &value, sizeof bits);
      uint8_t marker = 0x22;
      [out appendBytes:&marker length:1];
      AppendBigEndian(out, bits, 4);
    } else if (IsReal(number)) {
      const double value = [number doubleValue];
      uint64_t bits;
      memcpy(&bits, &value, sizeof bits);
      uint8_t marker = 0x23;
      [out appendBytes:&marker length:1];
      AppendBigEndian(out, bits, 8);
    } else {
      const long long value = [number longLongValue];
      const unsigned width = value < 0 ? 8 : WidthFor((uint64_t)value);
      uint8_t marker = (uint8_t)(0x10 | Log2Width(width));
      [out appendBytes:&marker length:1];
      AppendBigEndian(out, (uint64_t)value, width);
    }
  } else if ([entry isKindOfClass:[NSData class]]) {
    AppendMarker(out, 0x40, [entry length]);
    [out appendData:entry];
  } else if ([entry isKindOfClass:[NSDate class]]) {
    const double value = [entry timeIntervalSinceReferenceDate];
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    uint8_t marker = 0x33;
    [out appendBytes:&marker length:1];
    AppendBigEndian(out, bits, 8);
  } else {
    [NSException raise:NSInvalidArgumentException format:@"%@ is no property list value", [entry class]];
  }
}

static NSData *BinaryPropertyList(id root) {
  Flattening f = {[NSMutableArray array], [NSMutableDictionary dictionary]};
  Flatten(&f, root);
  const NSUInteger count = [f.objects count];
  const unsigned refWidth = WidthFor(count);
  NSMutableData *out = [NSMutableData dataWithBytes:"bplist00" length:8];
  NSMutableArray *offsets = [NSMutableArray arrayWithCapacity:count];
  for (id entry in f.objects) {
    [offsets addObject:[NSNumber numberWithUnsignedInteger:[out length]]];
    AppendBinaryObject(out, entry, refWidth);
  }
  const uint64_t tableOffset = [out length];
  const unsigned offsetWidth = WidthFor(tableOffset);
  AppendRefs(out, offsets, offsetWidth);
  uint8_t trailer[8] = {0, 0, 0, 0, 0, 0, (uint8_t)offsetWidth, (uint8_t)refWidth};
  [out appendBytes:trailer length:sizeof trailer];
  AppendBigEndian(out, count, 8);
  AppendBigEndian(out, 0, 8);
  AppendBigEndian(out, tableOffset, 8);
  return out;
}

// ---------------------------------------------------------------- the archiver

@implementation NSKeyedArchiver (TessikSecureCoding)

- (instancetype)initRequiringSecureCoding:(BOOL)requiresSecureCoding {
  self = [self initForWritingWithMutableData:[NSMutableData data]];
  [self setRequiresSecureCoding:requiresSecureCoding];
  return self;
}

// Finishes the archive first when that has not happened yet.
- (NSData *)encodedData {
  NSMutableData *data = IvarOf(self, "_data");
  if (![data length]) [self finishEncoding];
  return [[data copy] autorelease];
}

@end

// ---------------------------------------------------------------- a key encoded again

// GNUstep raises "duplicate key" when one object's key is encoded again;
// macOS writes a warning and keeps the later value. Each keyed encoding
// method here forgets the earlier value first, then encodes as GNUstep does.
static Ivar encodedValues;  // the values of the object being encoded, by key

static void ForgetEarlierValue(NSKeyedArchiver *archiver, NSString *key) {
  if (![key isKindOfClass:[NSString class]]) return;  // GNUstep refuses such keys itself
  NSMutableDictionary *encoded = object_getIvar(archiver, encodedValues);
  // Keys beginning with "$" are kept with one more in front, apart from the
  // archive's own.
  NSString *kept = [key hasPrefix:@"$"] ? [@"$" stringByAppendingString:key] : key;
  if (![encoded objectForKey:kept]) return;
  NSLog(@"*** NSKeyedArchiver warning: replacing existing value for key '%@'; probable duplication of encoding keys "
        @"in class %@",
        key, NSStringFromClass([archiver class]));
  [encoded removeObjectForKey:kept];
}

#define TESSIK_ENCODING_AGAIN(name, type)                                              \
  static IMP GNUstep##name;                                                           \
  static void name(NSKeyedArchiver *self, SEL _cmd, type value, NSString *key) {      \
    ForgetEarlierValue(self, key);                                                    \
    ((void (*)(id, SEL, type, NSString *))(void (*)(void))GNUstep##name)(self, _cmd, value, key); \
  }
TESSIK_ENCODING_AGAIN(EncodeObjectAgain, id)
TESSIK_ENCODING_AGAIN(EncodeConditionalObjectAgain, id)
TESSIK_ENCODING_AGAIN(EncodeBoolAgain, BOOL)
TESSIK_ENCODING_AGAIN(EncodeDoubleAgain, double)
TESSIK_ENCODING_AGAIN(EncodeFloatAgain, float)
TESSIK_ENCODING_AGAIN(EncodeIntAgain, int)
TESSIK_ENCODING_AGAIN(EncodeInt32Again, int32_t)
TESSIK_ENCODING_AGAIN(EncodeInt64Again, int64_t)
TESSIK_ENCODING_AGAIN(EncodeIntegerAgain, NSInteger)
#undef TESSIK_ENCODING_AGAIN

static IMP GNUstepEncodeBytesAgain;
static void EncodeBytesAgain(NSKeyedArchiver *self, SEL _cmd, const uint8_t *bytes, NSUInteger length, NSString *key) {
  ForgetEarlierValue(self, key);
  typedef void (*EncodeBytesIMP)(id, SEL, const uint8_t *, NSUInteger, NSString *);
  ((EncodeBytesIMP)(void (*)(void))GNUstepEncodeBytesAgain)(self, _cmd, bytes, length, key);
}

@interface NSKeyedArchiver (TessikEncodingAgain)
@end

@implementation NSKeyedArchiver (TessikEncodingAgain)

+ (void)load {
  encodedValues = class_getInstanceVariable(self, "_enc");
  if (!encodedValues) return;
  const struct {
    IMP *kept;
    SEL selector;
    IMP replacement;
  } methods[] = {
      {&GNUstepEncodeObjectAgain, @selector(encodeObject:forKey:), TESSIK_IMP(EncodeObjectAgain)},
      {&GNUstepEncodeConditionalObjectAgain, @selector(encodeConditionalObject:forKey:),
       TESSIK_IMP(EncodeConditionalObjectAgain)},
      {&GNUstepEncodeBoolAgain, @selector(encodeBool:forKey:), TESSIK_IMP(EncodeBoolAgain)},
      {&GNUstepEncodeDoubleAgain, @selector(encodeDouble:forKey:), TESSIK_IMP(EncodeDoubleAgain)},
      {&GNUstepEncodeFloatAgain, @selector(encodeFloat:forKey:), TESSIK_IMP(EncodeFloatAgain)},
      {&GNUstepEncodeIntAgain, @selector(encodeInt:forKey:), TESSIK_IMP(EncodeIntAgain)},
      {&GNUstepEncodeInt32Again, @selector(encodeInt32:forKey:), TESSIK_IMP(EncodeInt32Again)},
      {&GNUstepEncodeInt64Again, @selector(encodeInt64:forKey:), TESSIK_IMP(EncodeInt64Again)},
      {&GNUstepEncodeIntegerAgain, @selector(encodeInteger:forKey:), TESSIK_IMP(EncodeIntegerAgain)},
      {&GNUstepEncodeBytesAgain, @selector(encodeBytes:length:forKey:), TESSIK_IMP(EncodeBytesAgain)},
  };
  // A method the archiver does not define itself is left as it is.
  for (size_t i = 0; i < sizeof methods / sizeof methods[0]; i++)
    *methods[i].kept = TessikReplaceMethod(self, NO, methods[i].selector, methods[i].replacement);
}

@end

@interface NSKeyedArchiver (TessikPortableLayout)
- (void)tessik_finishEncoding;
@end

@implementation NSKeyedArchiver (TessikPortableLayout)

+ (void)load {
  if (class_getInstanceVariable(self, "_obj") && class_getInstanceVariable(self, "_enc") &&
      class_getInstanceVariable(self, "_data"))
    TessikExchangeMethods(self, @selector(finishEncoding), @selector(tessik_finishEncoding));
}

// Writes the whole archive into the data again, so a second call gives the same bytes.
- (void)tessik_finishEncoding {
  id delegate = [self delegate];
  if ([delegate respondsToSelector:@selector(archiverWillFinish:)]) [delegate archiverWillFinish:self];
  NSMutableArray *objects = IvarOf(self, "_obj");
  NSDictionary *top = IvarOf(self, "_enc");
  for (NSUInteger i = 0; i < [objects count]; i++)
    [objects replaceObjectAtIndex:i withObject:ObjectInPortableLayout([objects objectAtIndex:i], objects)];
  NSDictionary *archive = [NSDictionary dictionaryWithObjectsAndKeys:
      @"NSKeyedArchiver", @"$archiver", [NSNumber numberWithInt:100000], @"$version",
      objects ? objects : [NSArray array], @"$objects", top ? top : [NSDictionary dictionary], @"$top", nil];
  NSData *bytes = [self outputFormat] == NSPropertyListXMLFormat_v1_0 ? TessikXMLPropertyList(archive)
                                                                       : BinaryPropertyList(archive);
  [(NSMutableData *)IvarOf(self, "_data") setData:bytes];
  if ([delegate respondsToSelector:@selector(archiverDidFinish:)]) [delegate archiverDidFinish:self];
}

@end

// Reading: the UUID bytes and time zone names as other platforms write them.
@interface NSUUID (TessikPortableLayout)
@end

@implementation NSUUID (TessikPortableLayout)

+ (void)load {
  TessikExchangeMethods(self, @selector(initWithCoder:), @selector(tessik_initWithCoder:));
}

- (instancetype)tessik_initWithCoder:(NSCoder *)coder {
  if ([coder allowsKeyedCoding] && [coder containsValueForKey:@"NS.uuidbytes"]) {
    NSUInteger length = 0;
    const uint8_t *bytes = [coder decodeBytesForKey:@"NS.uuidbytes" returnedLength:&length];
    if (!bytes || length != 16) {
      [self release];
      return nil;
    }
    return [self initWithUUIDBytes:(unsigned char *)bytes];
  }
  return [self tessik_initWithCoder:coder];
}

@end

@interface NSTimeZone (TessikPortableLayout)
@end

@implementation NSTimeZone (TessikPortableLayout)

+ (void)load {
  TessikExchangeMethods(self, @selector(initWithCoder:), @selector(tessik_initWithCoder:));
}

- (instancetype)tessik_initWithCoder:(NSCoder *)coder {
  if ([coder allowsKeyedCoding] && [coder containsValueForKey:@"NS.name"]) {
    id name = [coder decodeObjectForKey:@"NS.name"];
    [self release];
    return [name isKindOfClass:[NSString class]] ? [[NSTimeZone timeZoneWithName:name] retain] : nil;
  }
  return [self tessik_initWithCoder:coder];
}

@end
