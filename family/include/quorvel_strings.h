/* The family's string conversions, one source that every part of the family
   builds: host strings to platform strings and platform strings to host
   strings, by the same rules in the core part and in the parts that lean on
   it. Objective-C and Objective-C++; the functions take the host entry points
   they call, as each part looks them up (null when the host lacks one).

   Every character goes across both ways: U+0000, a leading U+FEFF (a host
   string carries no byte-order mark) and characters above U+FFFF. A null host
   string is the empty string; what a part makes of null or empty (nil, @"")
   is the part's own rule, in its wrappers of these. */
#ifndef QUORVEL_STRINGS_H
#define QUORVEL_STRINGS_H

#import <Foundation/Foundation.h>

#include <CoreFoundation/CoreFoundation.h>
#include <stdint.h>
#include <stdlib.h>

#include "real_entry_points.h"

/* ---------------------------------------------- host string -> platform */

/* The host's own platform string of a host string, in one host call: a new
   platform string with one reference for the caller. Null for a null handle,
   or when the host gives none (it lacks the entry, or cannot read the
   string's encoding); the caller then reads the string's bytes itself. */
static inline CFStringRef QuorvelHostPlatformString(REALstring text,
                                                    REAL_ENTRY_TYPE(REALGetStringCFString) getCFString) {
  return (text && getCFString) ? (CFStringRef)getCFString(text, 0) : NULL;
}

/* A new platform string of bytes in an encoding, one reference for the
   caller; null for bytes the platform rejects. The bytes are read without an
   external representation: a leading U+FEFF is text and kept. */
static inline CFStringRef QuorvelPlatformStringOfBytes(const void *bytes, int64_t length, uint32_t encoding) {
  return CFStringCreateWithBytes(kCFAllocatorDefault, (const UInt8 *)bytes, (CFIndex)length,
                                 (CFStringEncoding)encoding, false);
}

/* ---------------------------------------------- platform -> host string */

/* Up to this many UTF-16 units, the units and their UTF-8 form live on the
   stack; one unit is at most 3 bytes of UTF-8 (a pair of them 4). */
enum { kQuorvelStackUnits = 128, kQuorvelUTF8BytesPerUnit = 3 };

static inline int QuorvelIsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
static inline int QuorvelIsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

/* Writes one code point (not a surrogate) as UTF-8 at out, 1 to 4 bytes, and
   answers the byte count. */
static inline size_t QuorvelAppendUTF8(unsigned char *out, uint32_t c) {
  if (c < 0x80) {
    out[0] = (unsigned char)c;
    return 1;
  }
  if (c < 0x800) {
    out[0] = (unsigned char)(0xC0 | (c >> 6));
    out[1] = (unsigned char)(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = (unsigned char)(0xE0 | (c >> 12));
    out[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
    out[2] = (unsigned char)(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = (unsigned char)(0xF0 | (c >> 18));
  out[1] = (unsigned char)(0x80 | ((c >> 12) & 0x3F));
  out[2] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
  out[3] = (unsigned char)(0x80 | (c & 0x3F));
  return 4;
}

/* Writes the units as UTF-8 into out (room for count * 3 bytes) and answers
   the byte count, or -1 for a surrogate without its partner, which has no
   UTF-8 form. Every other unit, U+0000 and U+FEFF among them, is written as
   it is. */
static inline int64_t QuorvelEncodeUTF8(const unichar *units, NSUInteger count, char *out) {
  unsigned char *p = (unsigned char *)out;
  for (NSUInteger i = 0; i < count; i++) {
    uint32_t c = units[i];
    if (QuorvelIsHighSurrogate(c) && i + 1 < count && QuorvelIsLowSurrogate(units[i + 1]))
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    else if (QuorvelIsHighSurrogate(c) || QuorvelIsLowSurrogate(c))
      return -1;
    p += QuorvelAppendUTF8(p, c);
  }
  return (int64_t)(p - (unsigned char *)out);
}

/* The host string of the text's count units: read once into units, written
   once as UTF-8 into utf8, the bytes the host string is built from. */
static inline REALstring QuorvelHostStringOfUnits(NSString *text, NSUInteger count, unichar *units, char *utf8,
                                                  REAL_ENTRY_TYPE(REALBuildStringWithEncoding) build) {
  [text getCharacters:units range:NSMakeRange(0, count)];
  const int64_t length = QuorvelEncodeUTF8(units, count, utf8);
  return length > 0 ? build(utf8, length, kREALEncodingUTF8) : NULL;
}

/* Scope owner of a heap buffer: freed when its variable goes, also while a
   platform exception passes. */
static inline void QuorvelFreeBuffer(char **buffer) { free(*buffer); }

/* A new UTF-8 host string of a borrowed platform string, made by build (bytes,
   length, encoding -> one reference for the caller); null for a null or empty
   string, a failed conversion (a lone surrogate) or no build. */
static inline REALstring QuorvelHostStringOfPlatform(CFStringRef platformText,
                                                     REAL_ENTRY_TYPE(REALBuildStringWithEncoding) build) {
  if (!platformText || !build) return NULL;
  NSString *text = (NSString *)platformText;
  const NSUInteger count = [text length];
  if (count < 1) return NULL;
  if (count <= kQuorvelStackUnits) {
    unichar units[kQuorvelStackUnits];
    char utf8[kQuorvelStackUnits * kQuorvelUTF8BytesPerUnit];
    return QuorvelHostStringOfUnits(text, count, units, utf8, build);
  }
  const NSUInteger bytesPerUnit = sizeof(unichar) + kQuorvelUTF8BytesPerUnit;
  if (count > (NSUInteger)INT64_MAX / bytesPerUnit) return NULL;
  __attribute__((cleanup(QuorvelFreeBuffer))) char *buffer = (char *)malloc(count * bytesPerUnit);
  if (!buffer) return NULL;
  return QuorvelHostStringOfUnits(text, count, (unichar *)buffer, buffer + count * sizeof(unichar), build);
}

#endif
