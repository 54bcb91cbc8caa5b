/*
 * CoreFoundation for platforms that lack it, over Foundation objects.
 *
 * Every CF object here is a Foundation object, toll-free: a CFStringRef is an
 * NSString *, a CFURLRef an NSURL *, a CFDictionaryRef an NSDictionary (or,
 * with no callbacks, a pointer dictionary of our own), and so on. The
 * functions keep the usual ownership rules: Create and Copy answer an object
 * with one reference for the caller, Get answers a borrowed one.
 *
 * Usable from C, C++, Objective-C and Objective-C++.
 */
#ifndef TESSIK_PLATFORM_COREFOUNDATION_H
#define TESSIK_PLATFORM_COREFOUNDATION_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define CF_EXTERN_C_BEGIN extern "C" {
#define CF_EXTERN_C_END }
#else
#define CF_EXTERN_C_BEGIN
#define CF_EXTERN_C_END
#endif

#define CF_EXPORT extern __attribute__((visibility("default")))

CF_EXTERN_C_BEGIN

/* Scalar types */

typedef uint8_t UInt8;
typedef uint16_t UInt16;
typedef uint32_t UInt32;
typedef uint64_t UInt64;
typedef int8_t SInt8;
typedef int16_t SInt16;
typedef int32_t SInt32;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;

typedef unsigned char Boolean;
typedef UInt16 UniChar;
typedef signed long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFOptionFlags;
typedef unsigned long CFHashCode;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef struct {
  CFIndex location;
  CFIndex length;
} CFRange;

static inline CFRange CFRangeMake(CFIndex location, CFIndex length) {
  CFRange range = {location, length};
  return range;
}

/* Object types */

typedef const void *CFTypeRef;
typedef const struct __CFAllocator *CFAllocatorRef;
typedef const struct __CFString *CFStringRef;
typedef struct __CFString *CFMutableStringRef;
typedef const struct __CFURL *CFURLRef;
typedef const struct __CFData *CFDataRef;
typedef const struct __CFNumber *CFNumberRef;
typedef const struct __CFBoolean *CFBooleanRef;
typedef const struct __CFNull *CFNullRef;
typedef const struct __CFArray *CFArrayRef;
typedef const struct __CFDictionary *CFDictionaryRef;
typedef struct __CFDictionary *CFMutableDictionaryRef;
typedef const struct __CFSet *CFSetRef;
typedef const struct __CFBag *CFBagRef;
typedef const struct __CFCharacterSet *CFCharacterSetRef;
typedef struct __CFBundle *CFBundleRef;
typedef const struct __CFUUID *CFUUIDRef;
typedef const struct __CFTimeZone *CFTimeZoneRef;
typedef const struct __CFDate *CFDateRef;
typedef const struct __CFAttributedString *CFAttributedStringRef;
typedef struct __CFError *CFErrorRef;
typedef const struct __CFLocale *CFLocaleRef;
typedef struct __CFCalendar *CFCalendarRef;
typedef struct __CFReadStream *CFReadStreamRef;
typedef struct __CFWriteStream *CFWriteStreamRef;

/* The default allocator is the only one. */
#define kCFAllocatorDefault ((CFAllocatorRef)NULL)

/* Objects in general: retain and release of the Foundation object; a null
 * reference is left alone. */

CF_EXPORT CFTypeRef CFRetain(CFTypeRef cf);
CF_EXPORT void CFRelease(CFTypeRef cf);

/*
 * CFGetTypeID answers by the object's class: an NSString is a CFString, an
 * NSNumber a CFNumber (the two boolean numbers a CFBoolean), an NSNull the
 * CFNull, and so on. Any other object answers 1, the identifier of a plain
 * object; null answers 0.
 *
 * Nothing on this platform makes CFBag, CFBundle or CFUUID objects, nor the
 * CoreText ones; instances of the classes CFBagObject, CFBundleObject,
 * CFUUIDObject and CTFontObject, CTFontCollectionObject, CTFrameObject,
 * CTFramesetterObject, CTGlyphInfoObject, CTLineObject,
 * CTParagraphStyleObject, CTRunObject, CTTypesetterObject,
 * CTRunDelegateObject (plain NSObject subclasses) stand for them.
 */
CF_EXPORT CFTypeID CFGetTypeID(CFTypeRef cf);

CF_EXPORT CFTypeID CFNullGetTypeID(void);
CF_EXPORT CFTypeID CFStringGetTypeID(void);
CF_EXPORT CFTypeID CFURLGetTypeID(void);
CF_EXPORT CFTypeID CFDataGetTypeID(void);
CF_EXPORT CFTypeID CFNumberGetTypeID(void);
CF_EXPORT CFTypeID CFBooleanGetTypeID(void);
CF_EXPORT CFTypeID CFArrayGetTypeID(void);
CF_EXPORT CFTypeID CFDictionaryGetTypeID(void);
CF_EXPORT CFTypeID CFSetGetTypeID(void);
CF_EXPORT CFTypeID CFBagGetTypeID(void);
CF_EXPORT CFTypeID CFCharacterSetGetTypeID(void);
CF_EXPORT CFTypeID CFBundleGetTypeID(void);
CF_EXPORT CFTypeID CFUUIDGetTypeID(void);
CF_EXPORT CFTypeID CFTimeZoneGetTypeID(void);
CF_EXPORT CFTypeID CFDateGetTypeID(void);
CF_EXPORT CFTypeID CFAttributedStringGetTypeID(void);
CF_EXPORT CFTypeID CFErrorGetTypeID(void);
CF_EXPORT CFTypeID CFLocaleGetTypeID(void);
CF_EXPORT CFTypeID CFCalendarGetTypeID(void);
CF_EXPORT CFTypeID CFReadStreamGetTypeID(void);
CF_EXPORT CFTypeID CFWriteStreamGetTypeID(void);

/* Null, booleans and numbers */

/* The platform's singletons, which exist only once Foundation runs: the
 * constants read them on use. */
CF_EXPORT CFNullRef __CFNullSingleton(void);
CF_EXPORT CFBooleanRef __CFBooleanSingleton(Boolean value);
#define kCFNull (__CFNullSingleton())
#define kCFBooleanTrue (__CFBooleanSingleton(true))
#define kCFBooleanFalse (__CFBooleanSingleton(false))

CF_EXPORT Boolean CFBooleanGetValue(CFBooleanRef boolean);

typedef CFIndex CFNumberType;
enum {
  kCFNumberSInt8Type = 1,
  kCFNumberSInt16Type = 2,
  kCFNumberSInt32Type = 3,
  kCFNumberSInt64Type = 4,
  kCFNumberFloat32Type = 5,
  kCFNumberFloat64Type = 6,
  kCFNumberCharType = 7,
  kCFNumberShortType = 8,
  kCFNumberIntType = 9,
  kCFNumberLongType = 10,
  kCFNumberLongLongType = 11,
  kCFNumberFloatType = 12,
  kCFNumberDoubleType = 13,
  kCFNumberCFIndexType = 14,
  kCFNumberNSIntegerType = 15,
  kCFNumberCGFloatType = 16,
  kCFNumberMaxType = 16
};

/* Null for an unknown type or a null value pointer. */
CF_EXPORT CFNumberRef CFNumberCreate(CFAllocatorRef allocator, CFNumberType theType,
                                     const void *valuePtr);
/* Writes the number as theType; false when that loses precision or range
 * (the value is still written) or the type is unknown (nothing written). */
CF_EXPORT Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void *valuePtr);

/* Strings */

typedef UInt32 CFStringEncoding;
enum {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUTF16 = 0x0100,
  kCFStringEncodingUTF16BE = 0x10000100,
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingUTF32 = 0x0c000100,
  kCFStringEncodingUTF32BE = 0x18000100,
  kCFStringEncodingUTF32LE = 0x1c000100
};
#define kCFStringEncodingInvalidId (0xffffffffU)

/*
 * Decodes numBytes bytes. With isExternalRepresentation, a leading
 * byte-order mark of a UTF-16 or UTF-32 encoding decides the byte order and is
 * dropped (UTF-16 and UTF-32 without one are read in the machine's order), and
 * a UTF-8 mark is dropped; without it every mark is kept as U+FEFF. Null for
 * an encoding this platform does not know or bytes that are not valid in it.
 */
CF_EXPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8 *bytes,
                                              CFIndex numBytes, CFStringEncoding encoding,
                                              Boolean isExternalRepresentation);
/* Every unit is kept, a leading U+FEFF too; units that are not valid UTF-16
 * (a lone surrogate) give null here, as the platform refuses them. */
CF_EXPORT CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar *chars,
                                                   CFIndex numChars);
CF_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char *cStr,
                                                CFStringEncoding encoding);
/* Length in UTF-16 units. */
CF_EXPORT CFIndex CFStringGetLength(CFStringRef theString);
/* Writes the string and its terminating NUL; bufferSize counts the NUL.
 * False (buffer content undefined) when it does not fit or a character has no
 * form in the encoding. */
CF_EXPORT Boolean CFStringGetCString(CFStringRef theString, char *buffer, CFIndex bufferSize,
                                     CFStringEncoding encoding);

/* A string that lives for the whole process, one per distinct text. */
CF_EXPORT CFStringRef __CFStringMakeConstantString(const char *cStr);
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")

/* URLs */

typedef CFIndex CFURLPathStyle;
enum {
  kCFURLPOSIXPathStyle = 0,
  kCFURLHFSPathStyle = 1,
  kCFURLWindowsPathStyle = 2
};

/* Only the POSIX style is known; other styles and empty paths give null. A
 * relative path makes a URL relative to the current directory. */
CF_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                                 CFURLPathStyle pathStyle, Boolean isDirectory);
CF_EXPORT CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString,
                                         CFURLRef baseURL);
CF_EXPORT CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);
/* The decoded path of the URL's own part (not resolved against its base),
 * without a trailing slash. */
CF_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);
/* The URL's text relative to its base. */
CF_EXPORT CFStringRef CFURLGetString(CFURLRef anURL);

/* Dictionaries */

typedef const void *(*CFDictionaryRetainCallBack)(CFAllocatorRef allocator, const void *value);
typedef void (*CFDictionaryReleaseCallBack)(CFAllocatorRef allocator, const void *value);
typedef CFStringRef (*CFDictionaryCopyDescriptionCallBack)(const void *value);
typedef Boolean (*CFDictionaryEqualCallBack)(const void *value1, const void *value2);
typedef CFHashCode (*CFDictionaryHashCallBack)(const void *value);

/* The fields key and value callbacks share, in their order; keys add a hash. */
#define TESSIK_CF_DICTIONARY_CALLBACK_FIELDS           \
  CFIndex version;                                     \
  CFDictionaryRetainCallBack retain;                   \
  CFDictionaryReleaseCallBack release;                 \
  CFDictionaryCopyDescriptionCallBack copyDescription; \
  CFDictionaryEqualCallBack equal;

typedef struct {
  TESSIK_CF_DICTIONARY_CALLBACK_FIELDS
  CFDictionaryHashCallBack hash;
} CFDictionaryKeyCallBacks;

typedef struct {
  TESSIK_CF_DICTIONARY_CALLBACK_FIELDS
} CFDictionaryValueCallBacks;

#undef TESSIK_CF_DICTIONARY_CALLBACK_FIELDS

CF_EXPORT const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
CF_EXPORT const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks;
CF_EXPORT const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;

/*
 * Null callbacks on a side: pointers compared by address, nothing retained.
 * The kCFType (or copy-string) callbacks on a side: objects compared with
 * isEqual:, retained. With the object callbacks on both sides the dictionary
 * is an NSMutableDictionary. Any other callbacks give null.
 */
CF_EXPORT CFMutableDictionaryRef CFDictionaryCreateMutable(
    CFAllocatorRef allocator, CFIndex capacity, const CFDictionaryKeyCallBacks *keyCallBacks,
    const CFDictionaryValueCallBacks *valueCallBacks);
CF_EXPORT void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key,
                                    const void *value);
CF_EXPORT const void *CFDictionaryGetValue(CFDictionaryRef theDict, const void *key);
CF_EXPORT void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key);
CF_EXPORT CFIndex CFDictionaryGetCount(CFDictionaryRef theDict);

CF_EXTERN_C_END

#endif /* TESSIK_PLATFORM_COREFOUNDATION_H */
