// NSEnumeratorZRV and NSDirectoryEnumeratorZRV: object enumeration, and the
// walk of a folder tree with the names of the file-attribute keys.
#include "frame/class_file.h"

#import "TessikPlatform/NSFileManager+Tessik.h"

// Instance data of NSEnumeratorZRV, which NSDirectoryEnumeratorZRV shares.
struct EnumeratorFields {
  id object;                      // the enumerator; Handle
  ScopedNS<NSString *> basePath;  // the folder a directory enumerator walks
};

// --------------------------------------------------------- NSEnumeratorZRV

static REALproperty NSEnumeratorProperties[] = {
    HANDLE_PROPERTY(kRBFlagsProperty),
};

static REALmethodDefinition NSEnumeratorMethods[] = {
    HIDDEN_CONSTRUCTOR_METHOD,
    RB_METHOD(Member<[](NSEnumerator *enumerator) { return [enumerator nextObject]; }>, "nextObject as variant"),
    RB_METHOD(Member<[](NSEnumerator *enumerator) { return VariantList{[enumerator allObjects]}; }>,
              "allObjects as variant()"),
};

REALclassDefinition NSEnumeratorZRVClass =
    RB_CLASS_RECORD("NSEnumeratorZRV", OWNED_WRAPPER_RECORD(EnumeratorFields), RB_PROPERTIES(NSEnumeratorProperties),
                    RB_METHODS(NSEnumeratorMethods), .mFlags = kRBFlagsMember);

// ------------------------------------------------ NSDirectoryEnumeratorZRV

// Walks the folder at basePath (nil gives no walk). A second constructor call
// replaces the walk and base path it had; the walk is never registered.
static void StartWalk(REALobject self, NSString *basePath) {
  FieldsOf<EnumeratorFields>(self)->basePath = ScopedNS<NSString *>::retain(basePath);
  auto walk = ScopedNS<NSDirectoryEnumerator *>::retain([[NSFileManager defaultManager] enumeratorAtPath:basePath]);
  ReplaceInstanceObject(self, walk.release(), false);
}

// The next entry as a FolderItem of the base path joined with it.
static FolderPath nextFile(REALobject self) {
  EnumeratorFields *fields = FieldsOf<EnumeratorFields>(self);
  NSString *entry = fields->object ? [fields->object nextObject] : nil;
  return {entry ? [fields->basePath.get() stringByAppendingPathComponent:entry] : nil};
}

// The file-attribute keys, in record order. Each shared method answers the
// platform constant of its name.
#define FILE_ATTRIBUTE_KEYS(X)                                                                                 \
  X(NSFileType), X(NSFileTypeDirectory), X(NSFileTypeRegular), X(NSFileTypeSymbolicLink), X(NSFileTypeSocket), \
  X(NSFileTypeCharacterSpecial), X(NSFileTypeBlockSpecial), X(NSFileTypeUnknown), X(NSFileSize),               \
  X(NSFileModificationDate), X(NSFileReferenceCount), X(NSFileDeviceIdentifier), X(NSFileOwnerAccountName),    \
  X(NSFileGroupOwnerAccountName), X(NSFilePosixPermissions), X(NSFileSystemNumber), X(NSFileSystemFileNumber), \
  X(NSFileExtensionHidden), X(NSFileHFSCreatorCode), X(NSFileHFSTypeCode), X(NSFileImmutable),                 \
  X(NSFileAppendOnly), X(NSFileCreationDate), X(NSFileOwnerAccountID), X(NSFileGroupOwnerAccountID),           \
  X(NSFileBusy), X(NSFileSystemSize), X(NSFileSystemFreeSize), X(NSFileSystemNodes), X(NSFileSystemFreeNodes)

// Path, Destructor, the constructors and nextFile work on the base path beside
// the wrapped walk; the base path goes in Destructor, before the record's
// destructor.
static REALmethodDefinition NSDirectoryEnumeratorMethods[] = {
    RB_METHOD(HostObjectMember<[](REALobject self) { return FieldsOf<EnumeratorFields>(self)->basePath.get(); }>,
              "Path as string"),
    RB_METHOD(HostObjectMember<[](REALobject self) { FieldsOf<EnumeratorFields>(self)->basePath.reset(); }>,
              "Destructor"),
    RB_METHOD(HostObjectMember<StartWalk>, "Constructor(path as string)"),
    RB_METHOD(HostObjectMember<[](REALobject self, FolderPath folder) { StartWalk(self, folder.path); }>,
              "Constructor(folder as folderitem)"),
    RB_METHOD(Member<[](NSDirectoryEnumerator *walk) { [walk skipDescendents]; }>, "skipDescendents"),
    RB_METHOD(HostObjectMember<nextFile>, "nextFile as folderitem"),
    RB_METHOD(Member<[](NSDirectoryEnumerator *walk) { return [walk level]; }>, "level as integer"),
    RB_METHOD(Member<[](NSDirectoryEnumerator *walk) { return [walk fileAttributes]; }>,
              "fileAttributes as dictionary"),
    RB_METHOD(Member<[](NSDirectoryEnumerator *walk) { return [walk directoryAttributes]; }>,
              "directoryAttributes as dictionary"),
};

static REALmethodDefinition NSDirectoryEnumeratorSharedMethods[] = {
    FILE_ATTRIBUTE_KEYS(CONSTANT_METHOD),
};

// The instance data is NSEnumeratorZRV's (EnumeratorFields).
REALclassDefinition NSDirectoryEnumeratorZRVClass =
    RB_CLASS_RECORD("NSDirectoryEnumeratorZRV", .superName = "NSEnumeratorZRV",
                    RB_METHODS(NSDirectoryEnumeratorMethods), .mFlags = kRBFlagsMember,
                    RB_SHARED_METHODS(NSDirectoryEnumeratorSharedMethods));
