// NSEnumeratorZRV and NSDirectoryEnumeratorZRV: object enumeration, and the
// walk of a folder tree with the names of the file-attribute keys.
#include "convert/member_values.h"
#include "convert/strings.h"
#include "frame/core_part.h"
#include "frame/guard.h"
#include "frame/objects.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>

#ifdef GNUSTEP
// Supplied by the platform layer where the platform lacks them.
extern NSString *const NSFileBusy;
@interface NSDirectoryEnumerator (PlatformLevel)
- (NSUInteger)level;
@end
#endif

STANDARD_LIFECYCLE(NSEnumerator)

static NSEnumerator *EnumeratorOf(REALobject self) { return (NSEnumerator *)WrappedObject(self); }

static NSDirectoryEnumerator *DirectoryEnumeratorOf(REALobject self) {
  return (NSDirectoryEnumerator *)WrappedObject(self);
}

// The second instance field: the base path of a directory enumerator.
static NSString **BasePathField(REALobject self) {
  return reinterpret_cast<NSString **>(FirstFieldOf(self) + 1);
}

// --------------------------------------------------------- NSEnumeratorZRV

static REALvariant nextObject(REALobject self) {
  return guarded<REALvariant>(nullptr, [&] {
    return [NSDictionary ZRV_NewVariantFromNSObject:[EnumeratorOf(self) nextObject]];
  });
}

static REALarrayObject allObjects(REALobject self) {
  return (REALarrayObject)GuardedFilledArray(kREALArrayOfObject, [&](REALobject array) {
    [NSDictionary ZRV_FillVariantArray:array toArray:[EnumeratorOf(self) allObjects]];
  });
}

static REALproperty NSEnumeratorProperties[] = {
    HANDLE_PROPERTY(0x6),
};

static REALmethodDefinition NSEnumeratorMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(nextObject, "nextObject as variant"),
    RB_METHOD(allObjects, "allObjects as variant()"),
};

REALclassDefinition NSEnumeratorZRVClass =
    RB_CLASS("NSEnumeratorZRV", nullptr, 16, 0x4, NSEnumeratorConstructor, NSEnumeratorDestructor,
             RB_TABLE(NSEnumeratorProperties), RB_TABLE(NSEnumeratorMethods), RB_NONE, RB_NONE,
             RB_NONE, RB_NONE);

// ------------------------------------------------ NSDirectoryEnumeratorZRV

static REALstring Path(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText(*BasePathField(self)); });
}

static void Destructor(REALobject self) {
  guardedVoid([&] {
    NSString **field = BasePathField(self);
    [*field release];
    *field = nil;
  });
}

// Walks the folder at basePath (nil gives no walk). A second constructor call
// releases the walk and base path it replaces.
static void StartWalk(REALobject self, NSString *basePath) {
  NSString **field = BasePathField(self);
  NSString *previous = *field;
  *field = [basePath retain];
  [previous release];
  NSDirectoryEnumerator *walk = [[NSFileManager defaultManager] enumeratorAtPath:basePath];
  ReplaceInstanceObject(self, [walk retain], false);
}

static void ConstructorPath(REALobject self, REALstring path) {
  guardedVoid([&] { StartWalk(self, NSStringOrNil(path)); });
}

static void ConstructorFolder(REALobject self, REALfolderItem folder) {
  guardedVoid([&] { StartWalk(self, PathOfFolderItem(folder)); });
}

static void skipDescendents(REALobject self) {
  guardedVoid([&] { [DirectoryEnumeratorOf(self) skipDescendents]; });
}

static REALfolderItem nextFile(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&]() -> REALfolderItem {
    NSString *entry = [EnumeratorOf(self) nextObject];
    if (!entry) return nullptr;
    return FolderItemOfPath([*BasePathField(self) stringByAppendingPathComponent:entry]);
  });
}

static int64_t level(REALobject self) {
  return guarded<int64_t>(0, [&] { return (int64_t)[DirectoryEnumeratorOf(self) level]; });
}

static REALobject fileAttributes(REALobject self) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[DirectoryEnumeratorOf(self) fileAttributes]];
  });
}

static REALobject directoryAttributes(REALobject self) {
  return guarded<REALobject>(nullptr, [&] {
    return [NSDictionary ZRV_NSDictionaryRB:[DirectoryEnumeratorOf(self) directoryAttributes]];
  });
}

// The file-attribute keys, in record order. Each shared method answers the
// platform constant of its name; no CocoaInit, no guard.
#define FILE_ATTRIBUTE_KEYS(X)                                                           \
  X(NSFileType) X(NSFileTypeDirectory) X(NSFileTypeRegular) X(NSFileTypeSymbolicLink)    \
  X(NSFileTypeSocket) X(NSFileTypeCharacterSpecial) X(NSFileTypeBlockSpecial)            \
  X(NSFileTypeUnknown) X(NSFileSize) X(NSFileModificationDate) X(NSFileReferenceCount)   \
  X(NSFileDeviceIdentifier) X(NSFileOwnerAccountName) X(NSFileGroupOwnerAccountName)     \
  X(NSFilePosixPermissions) X(NSFileSystemNumber) X(NSFileSystemFileNumber)              \
  X(NSFileExtensionHidden) X(NSFileHFSCreatorCode) X(NSFileHFSTypeCode) X(NSFileImmutable) \
  X(NSFileAppendOnly) X(NSFileCreationDate) X(NSFileOwnerAccountID)                      \
  X(NSFileGroupOwnerAccountID) X(NSFileBusy) X(NSFileSystemSize) X(NSFileSystemFreeSize) \
  X(NSFileSystemNodes) X(NSFileSystemFreeNodes)

#define DEFINE_FILE_ATTRIBUTE_KEY(name) \
  static REALstring name##Key(void) { return HostText(name); }
FILE_ATTRIBUTE_KEYS(DEFINE_FILE_ATTRIBUTE_KEY)
#undef DEFINE_FILE_ATTRIBUTE_KEY

static REALmethodDefinition NSDirectoryEnumeratorMethods[] = {
    RB_METHOD(Path, "Path as string"),
    RB_METHOD(Destructor, "Destructor"),
    RB_METHOD(ConstructorPath, "Constructor(path as string)"),
    RB_METHOD(ConstructorFolder, "Constructor(folder as folderitem)"),
    RB_METHOD(skipDescendents, "skipDescendents"),
    RB_METHOD(nextFile, "nextFile as folderitem"),
    RB_METHOD(level, "level as integer"),
    RB_METHOD(fileAttributes, "fileAttributes as dictionary"),
    RB_METHOD(directoryAttributes, "directoryAttributes as dictionary"),
};

#define FILE_ATTRIBUTE_KEY_METHOD(name) RB_METHOD(name##Key, #name " as string"),
static REALmethodDefinition NSDirectoryEnumeratorSharedMethods[] = {
    FILE_ATTRIBUTE_KEYS(FILE_ATTRIBUTE_KEY_METHOD)
};
#undef FILE_ATTRIBUTE_KEY_METHOD

REALclassDefinition NSDirectoryEnumeratorZRVClass =
    RB_CLASS("NSDirectoryEnumeratorZRV", "NSEnumeratorZRV", 0, 0x4, nullptr, nullptr, RB_NONE,
             RB_TABLE(NSDirectoryEnumeratorMethods), RB_NONE, RB_NONE, RB_NONE,
             RB_TABLE(NSDirectoryEnumeratorSharedMethods));
