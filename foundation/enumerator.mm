// NSEnumeratorZRV and NSDirectoryEnumeratorZRV: object enumeration, and the
// walk of a folder tree with the names of the file-attribute keys.
#include "frame/adapters.h"
#include "frame/member.h"
#include "frame/records.h"

#import <Foundation/Foundation.h>
#import "TessikPlatform/NSFileManager+Tessik.h"

// Instance data of NSEnumeratorZRV, which NSDirectoryEnumeratorZRV shares.
struct EnumeratorFields {
  id object;                      // the enumerator; Handle
  ScopedNS<NSString *> basePath;  // the folder a directory enumerator walks
};

// --------------------------------------------------------- NSEnumeratorZRV

static id nextObject(NSEnumerator *enumerator) { return [enumerator nextObject]; }

static VariantList allObjects(NSEnumerator *enumerator) { return {[enumerator allObjects]}; }

static REALproperty NSEnumeratorProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSEnumeratorMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(Member<nextObject>, "nextObject as variant"),
    RB_METHOD(Member<allObjects>, "allObjects as variant()"),
};

REALclassDefinition NSEnumeratorZRVClass =
    RB_CLASS_RECORD("NSEnumeratorZRV", OWNED_WRAPPER_RECORD(EnumeratorFields), RB_PROPERTIES(NSEnumeratorProperties),
                    RB_METHODS(NSEnumeratorMethods), .mFlags = kRBFlagsMember);

// ------------------------------------------------ NSDirectoryEnumeratorZRV

// Reads a field of its own, so not the adapter's (which reads the wrapped object).
static REALstring Path(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText(FieldsOf<EnumeratorFields>(self)->basePath.get()); });
}

// The base path goes before the record's destructor.
static void Destructor(REALobject self) {
  guardedVoid([&] { FieldsOf<EnumeratorFields>(self)->basePath.reset(); });
}

// Walks the folder at basePath (nil gives no walk). A second constructor call
// replaces the walk and base path it had. Hand-written: it sets a field of
// its own besides the wrapped object.
static void StartWalk(REALobject self, NSString *basePath) {
  FieldsOf<EnumeratorFields>(self)->basePath = ScopedNS<NSString *>::retain(basePath);
  NSDirectoryEnumerator *walk = [[NSFileManager defaultManager] enumeratorAtPath:basePath];
  ReplaceInstanceObject(self, [walk retain], false);
}

static void ConstructorPath(REALobject self, REALstring path) {
  guardedVoid([&] { StartWalk(self, NSStringOrNil(path)); });
}

static void ConstructorFolder(REALobject self, REALfolderItem folder) {
  guardedVoid([&] { StartWalk(self, PathOfFolderItem(folder)); });
}

static void skipDescendents(NSDirectoryEnumerator *walk) { [walk skipDescendents]; }

// The next entry as a FolderItem of the base path joined with it (a field
// of its own, so hand-written).
static REALfolderItem nextFile(REALobject self) {
  return guarded<REALfolderItem>(nullptr, [&]() -> REALfolderItem {
    EnumeratorFields *fields = FieldsOf<EnumeratorFields>(self);
    NSString *entry = fields->object ? [fields->object nextObject] : nil;
    if (!entry) return nullptr;
    return FolderItemOfPath([fields->basePath.get() stringByAppendingPathComponent:entry]);
  });
}

static NSUInteger level(NSDirectoryEnumerator *walk) { return [walk level]; }

static NSDictionary *fileAttributes(NSDirectoryEnumerator *walk) { return [walk fileAttributes]; }

static NSDictionary *directoryAttributes(NSDirectoryEnumerator *walk) { return [walk directoryAttributes]; }

// The file-attribute keys, in record order. Each shared method answers the
// platform constant of its name; no CocoaInit.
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
  static NSString *name##Key(void) { return name; }
FILE_ATTRIBUTE_KEYS(DEFINE_FILE_ATTRIBUTE_KEY)
#undef DEFINE_FILE_ATTRIBUTE_KEY

static REALmethodDefinition NSDirectoryEnumeratorMethods[] = {
    RB_METHOD(Path, "Path as string"),
    RB_METHOD(Destructor, "Destructor"),
    RB_METHOD(ConstructorPath, "Constructor(path as string)"),
    RB_METHOD(ConstructorFolder, "Constructor(folder as folderitem)"),
    RB_METHOD(Member<skipDescendents>, "skipDescendents"),
    RB_METHOD(nextFile, "nextFile as folderitem"),
    RB_METHOD(Member<level>, "level as integer"),
    RB_METHOD(Member<fileAttributes>, "fileAttributes as dictionary"),
    RB_METHOD(Member<directoryAttributes>, "directoryAttributes as dictionary"),
};

#define FILE_ATTRIBUTE_KEY_METHOD(name) RB_METHOD(Shared<name##Key>, #name " as string"),
static REALmethodDefinition NSDirectoryEnumeratorSharedMethods[] = {
    FILE_ATTRIBUTE_KEYS(FILE_ATTRIBUTE_KEY_METHOD)
};
#undef FILE_ATTRIBUTE_KEY_METHOD

// The instance data is NSEnumeratorZRV's (EnumeratorFields).
REALclassDefinition NSDirectoryEnumeratorZRVClass =
    RB_CLASS_RECORD("NSDirectoryEnumeratorZRV", .superName = "NSEnumeratorZRV",
                    RB_METHODS(NSDirectoryEnumeratorMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSDirectoryEnumeratorSharedMethods));
