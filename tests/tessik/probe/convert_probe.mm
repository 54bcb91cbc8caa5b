// TessikProbe: shared methods through which tests and the benchmark reach the
// value conversions as Xojo code reaches members.
#include "convert/arrays.h"
#include "convert/data.h"
#include "convert/files.h"
#include "convert/member_values.h"
#include "convert/strings.h"
#include "convert/text.h"
#include "frame/entry_points.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"
#include "frame/registration.h"
#include "tests/tessik/probe/string_data_fake.h"

#import <Foundation/Foundation.h>

#include <string.h>

namespace {

// ---- text

REALstring RoundTrip(REALstring s) {
  return guarded<REALstring>(nullptr, [&] {
    ScopedCF<CFStringRef> text = ScopedCF<CFStringRef>::adopt(RBString2CFString(s));
    return CFString2RBString(text.get());
  });
}

// UTF-16 units of the platform string; -1 when there is none.
int64_t PlatformLength(REALstring s) {
  return guarded<int64_t>(-1, [&] {
    ScopedCF<CFStringRef> text = ScopedCF<CFStringRef>::adopt(RBString2CFString(s));
    return text ? (int64_t)CFStringGetLength(text.get()) : -1;
  });
}

REALstring UTF8Of(REALstring s) {
  rbText text(s);
  const char *utf8 = text.GetUTF8();
  return REALBuildUnicodeString(utf8, text.UTF8Length(), kREALEncodingUTF8);
}

// The view is the host's own bytes, not a conversion.
bool UTF8InPlace(REALstring s) {
  rbText text(s);
  auto getCString = HOST_ENTRY(StringGetCString);
  return s && getCString && text.GetUTF8() == getCString(s);
}

// Never null, and the same pointer on the second call.
bool UTF8Stable(REALstring s) {
  rbText text(s);
  const char *first = text.GetUTF8();
  return first && text.GetUTF8() == first;
}

// Byte count of the view; -1 when it is not NUL-terminated.
int64_t UTF8Length(REALstring s) {
  rbText text(s);
  const char *utf8 = text.GetUTF8();
  return utf8[text.UTF8Length()] == 0 ? text.UTF8Length() : -1;
}

void FakeNoStringData() { FakeStringData(StringDataFake::NoData); }
void FakeUnterminatedStringData() { FakeStringData(StringDataFake::Unterminated); }

void LogString(REALstring label, REALstring s) {
  rbText labelText(label);
  LogMessage(labelText.GetUTF8(), s);
}

// ---- host strings

REALstring BuildString(REALmemoryBlock m, int64_t length, int64_t encoding) {
  rbData bytes(m);
  return REALBuildUnicodeString(bytes.data, length, (uint32_t)encoding);
}

// The host string of a platform string made of the UTF-16 units in m.
REALstring StringOfUnits(REALmemoryBlock m) {
  return guarded<REALstring>(nullptr, [&] {
    rbData units(m);
    ScopedCF<CFStringRef> text = ScopedCF<CFStringRef>::adopt(
        CFStringCreateWithCharacters(kCFAllocatorDefault, (const UniChar *)units.data, units.length / 2));
    return CFString2RBString(text.get());
  });
}

// ---- bytes

REALmemoryBlock MemoryOfString(REALstring s) {
  rbData bytes(s);
  return REALBuildMemoryblock(bytes.data, bytes.length);
}

REALmemoryBlock CopyMemory(REALmemoryBlock m, int64_t size) {
  rbData bytes(m);
  return REALBuildMemoryblock(bytes.data, size);
}

int64_t ViewLength(REALmemoryBlock m) {
  rbData bytes(m);
  return bytes.length;
}

int64_t ViewAddress(REALmemoryBlock m) {
  rbData bytes(m);
  return (int64_t)(intptr_t)bytes.data;
}

int64_t StringViewLength(REALstring s) {
  rbData bytes(s);
  return bytes.data ? bytes.length : -1;
}

// ---- files and URLs

REALstring URLText(CFURLRef url) { return url ? CFString2RBString(CFURLGetString(url)) : nullptr; }

REALstring URLOfText(REALstring s) {
  return guarded<REALstring>(nullptr, [&] { return URLText((CFURLRef)URLOfText(NSStringOrNil(s))); });
}

REALfolderItem FolderItemFromText(REALstring s) {
  return guarded<REALfolderItem>(nullptr, [&] { return NSURLRBFile(URLOfText(NSStringOrNil(s))); });
}

// The FolderItem of URL text, relative to a base URL when one is given.
REALfolderItem FolderItemFromURL(REALstring url, REALstring base) {
  return guarded<REALfolderItem>(nullptr, [&] {
    auto baseText = ScopedCF<CFStringRef>::adopt(RBString2CFString(base));
    auto baseURL = ScopedCF<CFURLRef>::adopt(
        baseText ? CFURLCreateWithString(kCFAllocatorDefault, baseText.get(), nullptr) : nullptr);
    auto text = ScopedCF<CFStringRef>::adopt(RBString2CFString(url));
    auto made = ScopedCF<CFURLRef>::adopt(
        text ? CFURLCreateWithString(kCFAllocatorDefault, text.get(), baseURL.get()) : nullptr);
    return made ? CFURL2RBFile(made.get()) : nullptr;
  });
}

REALstring URLOfFolderItem(REALfolderItem f) {
  return guarded<REALstring>(nullptr, [&] {
    if (!f) return (REALstring) nullptr;
    auto url = ScopedCF<CFURLRef>::adopt(CreateCFURLfromFolderItem(f));
    return URLText(url.get());
  });
}

REALfolderItem FolderItemFromPath(REALstring path, int64_t mode) { return rbGetTrueFolderItem(path, mode); }

// ---- arrays

REALarrayString StringArray(REALarrayString a) {
  return guarded<REALarrayString>(nullptr, [&] {
    NSMutableArray *strings = StringsOfHostArray(a);
    if (!strings) return (REALarrayString) nullptr;
    REALarrayString result = (REALarrayString)NewEmptyHostArray(kREALArrayOfString);
    FillStringArray(result, strings);
    return result;
  });
}

int64_t StringArrayCount(REALarrayString a) {
  return guarded<int64_t>(-1, [&] {
    NSMutableArray *strings = StringsOfHostArray(a);
    return strings ? (int64_t)[strings count] : -1;
  });
}

void FillFromNil(REALarrayString a) { FillStringArray(a, nil); }

// The main bundle twice, wrapped as NSBundleZRV.
REALarrayObject MainBundleTwice() {
  return guarded<REALarrayObject>(nullptr, [&] {
    REALarrayObject result = (REALarrayObject)NewEmptyHostArray(kREALArrayOfObject);
    NSBundle *bundle = [NSBundle mainBundle];
    FillNSBundleArray(result, [NSArray arrayWithObjects:bundle, bundle, nil]);
    return result;
  });
}

int64_t IntegerAt(REALarrayInteger a, int64_t index) { return ReadIntegerArrayElement(a, index); }

// Reads every element by the chosen path and gives each reference back.
int64_t ReadStringElements(REALarrayString a) {
  int64_t upperBound = HOST_ENTRY(RuntimeUBound)((REALobject)a), read = 0;
  for (int64_t i = 0; i <= upperBound; i++) {
    HostString element = HostString::adopt(ReadStringArrayElement(a, i));
    read += bool(element);
  }
  return read;
}

// Reads every element by the chosen path; answers their sum.
int64_t ReadIntegerElements(REALarrayInteger a) {
  int64_t upperBound = HOST_ENTRY(RuntimeUBound)((REALobject)a), sum = 0;
  for (int64_t i = 0; i <= upperBound; i++) sum += ReadIntegerArrayElement(a, i);
  return sum;
}

// The benchmark compares both paths in one process.
void UseDirectArrayReads(bool direct) {
  ArrayAccessTested = 1;
  ArrayAccessSuccess = direct;
}

// ---- platform strings for the benchmark (handles owned by the caller)

int64_t NewPlatformString(REALstring s) { return (int64_t)(intptr_t)RBString2CFString(s); }
void ReleasePlatformString(int64_t handle) { CFRelease((CFTypeRef)(intptr_t)handle); }
REALstring HostStringOfPlatform(int64_t handle) { return CFString2RBString((CFStringRef)(intptr_t)handle); }

// The bare platform UTF-8 copy that CFString2RBString makes, without a host string.
int64_t UTF8CopyOfPlatform(int64_t handle) {
  CFStringRef text = (CFStringRef)(intptr_t)handle;
  CFIndex capacity = CFStringGetLength(text) * 6 + 1;
  auto buffer = ScopedMemory<char>::adopt((char *)calloc(capacity, 1));
  return CFStringGetCString(text, buffer.get(), capacity, kCFStringEncodingUTF8) ? (int64_t)strlen(buffer.get()) : -1;
}

REALmethodDefinition TessikProbeSharedMethods[] = {
    RB_METHOD(RoundTrip, "RoundTrip(s as String) as String"),
    RB_METHOD(PlatformLength, "PlatformLength(s as String) as Integer"),
    RB_METHOD(UTF8Of, "UTF8Of(s as String) as String"),
    RB_METHOD(UTF8InPlace, "UTF8InPlace(s as String) as Boolean"),
    RB_METHOD(UTF8Stable, "UTF8Stable(s as String) as Boolean"),
    RB_METHOD(UTF8Length, "UTF8Length(s as String) as Integer"),
    RB_METHOD(FakeNoStringData, "FakeNoStringData()"),
    RB_METHOD(FakeUnterminatedStringData, "FakeUnterminatedStringData()"),
    RB_METHOD(LogString, "LogString(label as String, s as String)"),
    RB_METHOD(BuildString, "BuildString(m as MemoryBlock, length as Integer, encoding as Integer) as String"),
    RB_METHOD(StringOfUnits, "StringOfUnits(units as MemoryBlock) as String"),
    RB_METHOD(MemoryOfString, "MemoryOfString(s as String) as MemoryBlock"),
    RB_METHOD(CopyMemory, "CopyMemory(m as MemoryBlock, size as Integer) as MemoryBlock"),
    RB_METHOD(ViewLength, "ViewLength(m as MemoryBlock) as Integer"),
    RB_METHOD(ViewAddress, "ViewAddress(m as MemoryBlock) as Integer"),
    RB_METHOD(StringViewLength, "StringViewLength(s as String) as Integer"),
    RB_METHOD(URLOfText, "URLOfText(s as String) as String"),
    RB_METHOD(FolderItemFromText, "FolderItemFromText(s as String) as FolderItem"),
    RB_METHOD(FolderItemFromURL, "FolderItemFromURL(url as String, base as String) as FolderItem"),
    RB_METHOD(URLOfFolderItem, "URLOfFolderItem(f as FolderItem) as String"),
    RB_METHOD(FolderItemFromPath, "FolderItemFromPath(path as String, mode as Integer) as FolderItem"),
    RB_METHOD(StringArray, "StringArray(a() as String) as String()"),
    RB_METHOD(StringArrayCount, "StringArrayCount(a() as String) as Integer"),
    RB_METHOD(FillFromNil, "FillFromNil(a() as String)"),
    RB_METHOD(MainBundleTwice, "MainBundleTwice() as NSBundleZRV()"),
    RB_METHOD(IntegerAt, "IntegerAt(a() as Integer, index as Integer) as Integer"),
    RB_METHOD(ReadStringElements, "ReadStringElements(a() as String) as Integer"),
    RB_METHOD(ReadIntegerElements, "ReadIntegerElements(a() as Integer) as Integer"),
    RB_METHOD(UseDirectArrayReads, "UseDirectArrayReads(direct as Boolean)"),
    RB_METHOD(NewPlatformString, "NewPlatformString(s as String) as Integer"),
    RB_METHOD(ReleasePlatformString, "ReleasePlatformString(handle as Integer)"),
    RB_METHOD(HostStringOfPlatform, "HostStringOfPlatform(handle as Integer) as String"),
    RB_METHOD(UTF8CopyOfPlatform, "UTF8CopyOfPlatform(handle as Integer) as Integer"),
};

REALclassDefinition TessikProbeClass = RB_CLASS_RECORD("TessikProbe", .mFlags = 0x4,
                                                       RB_SHARED_METHODS(TessikProbeSharedMethods));

}  // namespace

void RegisterConvertProbe(void) { MyREALRegisterClass(&TessikProbeClass); }
