/*
 * The CoreText object types, for platforms that lack CoreText. Nothing here
 * makes these objects; CFGetTypeID tells them apart (see CoreFoundation.h).
 */
#ifndef TESSIK_PLATFORM_CORETEXT_H
#define TESSIK_PLATFORM_CORETEXT_H

#include <CoreFoundation/CoreFoundation.h>

/* Gives C, Objective-C and C++ callers ten opaque handle types and, for each one, a function that
   returns its CFTypeID, all with C linkage. The structs behind the handles are only named, so code
   can hold, pass and compare the pointers but not look inside them. */
CF_EXTERN_C_BEGIN

typedef const struct __CTFont *CTFontRef;
typedef const struct __CTFontCollection *CTFontCollectionRef;
typedef const struct __CTFrame *CTFrameRef;
typedef const struct __CTFramesetter *CTFramesetterRef;
typedef const struct __CTGlyphInfo *CTGlyphInfoRef;
typedef const struct __CTLine *CTLineRef;
typedef const struct __CTParagraphStyle *CTParagraphStyleRef;
typedef const struct __CTRun *CTRunRef;
typedef const struct __CTTypesetter *CTTypesetterRef;
typedef const struct __CTRunDelegate *CTRunDelegateRef;

/* To identify an unknown CFTypeRef, compare its CFGetTypeID with these results before casting; the
   handle types alone carry no runtime check. */
CF_EXPORT CFTypeID CTFontGetTypeID(void);
CF_EXPORT CFTypeID CTFontCollectionGetTypeID(void);
CF_EXPORT CFTypeID CTFrameGetTypeID(void);
CF_EXPORT CFTypeID CTFramesetterGetTypeID(void);
CF_EXPORT CFTypeID CTGlyphInfoGetTypeID(void);
CF_EXPORT CFTypeID CTLineGetTypeID(void);
CF_EXPORT CFTypeID CTParagraphStyleGetTypeID(void);
CF_EXPORT CFTypeID CTRunGetTypeID(void);
CF_EXPORT CFTypeID CTTypesetterGetTypeID(void);
CF_EXPORT CFTypeID CTRunDelegateGetTypeID(void);

CF_EXTERN_C_END

#endif /* TESSIK_PLATFORM_CORETEXT_H */
