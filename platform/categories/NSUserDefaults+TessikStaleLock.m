// The defaults lock left behind by a process killed while it held it.
//
// GNUstep's defaults take an NSDistributedLock, a folder made with mkdir,
// around every read and write of the defaults folder. A process killed while
// it holds the lock leaves the folder, and the next process waits 20 seconds
// before it breaks it; a process killed while it writes a domain also leaves
// the temporary file of the atomic write ("<domain>.plist" and six
// characters) behind for good.
//
// Here the holder of a defaults lock also holds a kernel lock (flock) on an
// owner file beside it, and records there which lock folder it made. The
// kernel lock goes with the process, so a later process that finds the
// folder, takes the owner file's lock and reads its own record of that very
// folder knows that the holder died, and breaks the lock at once. A folder
// made by a process without this layer is not in the record and is left to
// GNUstep's own wait. Whoever takes the defaults lock removes the temporary
// files of writes that no one can still be making.
#import "TessikReplaceMethod.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The owner files held open by locks of this process: lock object to the
// descriptor plus one. Used under the mutex.
static NSMapTable *heldOwners;
static IMP platformTryLock, platformUnlock;
static pthread_mutex_t heldOwnersMutex = PTHREAD_MUTEX_INITIALIZER;

static NSMapTable *HeldOwners(void) {
  if (!heldOwners) heldOwners = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSIntegerMapValueCallBacks, 4);
  return heldOwners;
}

static NSString *LockPathOf(NSDistributedLock *lock) {
  id path = TessikVariableOf([NSDistributedLock class], lock, "_lockPath");
  return [path isKindOfClass:[NSString class]] ? path : nil;
}

// The defaults lock lies in the defaults folder as .lck/.GNUstepDefaults.lck.
static BOOL IsDefaultsLock(NSString *path) {
  return [[path lastPathComponent] isEqualToString:@".GNUstepDefaults.lck"] &&
         [[[path stringByDeletingLastPathComponent] lastPathComponent] isEqualToString:@".lck"];
}

// What the owner file records of the lock folder its holder made.
typedef struct {
  unsigned long long device, inode;
  long long seconds, nanoseconds;
} FolderIdentity;

static BOOL IdentityOf(const char *path, FolderIdentity *identity) {
  struct stat info;
  if (lstat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return NO;
  identity->device = (unsigned long long)info.st_dev;
  identity->inode = (unsigned long long)info.st_ino;
  identity->seconds = (long long)info.st_mtim.tv_sec;
  identity->nanoseconds = (long long)info.st_mtim.tv_nsec;
  return YES;
}

static BOOL ReadRecord(int owner, FolderIdentity *identity) {
  char text[160] = {0};
  ssize_t length = pread(owner, text, sizeof text - 1, 0);
  if (length <= 0) return NO;
  return sscanf(text, "%llu %llu %lld %lld", &identity->device, &identity->inode, &identity->seconds,
                &identity->nanoseconds) == 4;
}

static void WriteRecord(int owner, const FolderIdentity *identity) {
  char text[160];
  int length = snprintf(text, sizeof text, "%llu %llu %lld %lld %ld\n", identity->device, identity->inode,
                        identity->seconds, identity->nanoseconds, (long)getpid());
  if (ftruncate(owner, 0) == 0 && pwrite(owner, text, (size_t)length, 0) == length) return;
  (void)ftruncate(owner, 0);
}

// Temporary files of interrupted domain writes: "<domain>.plist" followed by
// the six characters mkstemp adds.
static BOOL IsInterruptedWrite(const char *name) {
  const char *mark = strstr(name, ".plist");
  if (!mark || mark == name) return NO;
  const char *suffix = mark + strlen(".plist");
  if (strlen(suffix) != 6) return NO;
  for (const char *c = suffix; *c; c++)
    if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))) return NO;
  return YES;
}

// Called with the defaults lock held: no write is under way.
static void RemoveInterruptedWrites(NSString *lockPath) {
  NSString *folder = [[lockPath stringByDeletingLastPathComponent] stringByDeletingLastPathComponent];
  const char *path = [folder fileSystemRepresentation];
  DIR *listing = opendir(path);
  if (!listing) return;
  int folderDescriptor = dirfd(listing);
  for (struct dirent *entry; (entry = readdir(listing));) {
    if (!IsInterruptedWrite(entry->d_name)) continue;
    struct stat info;
    if (fstatat(folderDescriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      unlinkat(folderDescriptor, entry->d_name, 0);
  }
  closedir(listing);
}

static BOOL PlatformTryLock(NSDistributedLock *lock) {
  return ((BOOL (*)(id, SEL))(void (*)(void))platformTryLock)(lock, @selector(tryLock));
}

static BOOL TryLock(NSDistributedLock *self, SEL _cmd) {
  NSString *lockPath = LockPathOf(self);
  if (!lockPath || !IsDefaultsLock(lockPath)) return PlatformTryLock(self);
  const char *folder = [lockPath fileSystemRepresentation];
  char ownerPath[4096];
  if (snprintf(ownerPath, sizeof ownerPath, "%s.owner", folder) >= (int)sizeof ownerPath) return PlatformTryLock(self);
  int owner = open(ownerPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (owner < 0) return PlatformTryLock(self);
  // Another live process of ours holds the lock or is taking it.
  if (flock(owner, LOCK_EX | LOCK_NB) != 0) {
    close(owner);
    return NO;
  }
  FolderIdentity found, recorded;
  if (IdentityOf(folder, &found) && ReadRecord(owner, &recorded) && found.device == recorded.device &&
      found.inode == recorded.inode && found.seconds == recorded.seconds &&
      found.nanoseconds == recorded.nanoseconds)
    rmdir(folder);  // its holder died holding it
  // The owner file is let go whenever the lock is not taken, also when the
  // platform raises: a kept descriptor would hold its kernel lock for good.
  BOOL locked = NO;
  @try {
    locked = PlatformTryLock(self);
  } @finally {
    if (!locked) close(owner);
  }
  if (!locked) return NO;
  FolderIdentity made;
  if (IdentityOf(folder, &made)) WriteRecord(owner, &made);
  RemoveInterruptedWrites(lockPath);
  pthread_mutex_lock(&heldOwnersMutex);
  intptr_t previous = (intptr_t)NSMapGet(HeldOwners(), (void *)self);
  NSMapInsert(HeldOwners(), (void *)self, (void *)(intptr_t)(owner + 1));
  pthread_mutex_unlock(&heldOwnersMutex);
  if (previous) close((int)previous - 1);
  return YES;
}

// The record is cleared only once the folder is gone, so that a process
// killed in between leaves a lock that the next one still knows to break.
static void Unlock(NSDistributedLock *self, SEL _cmd) {
  ((void (*)(id, SEL))(void (*)(void))platformUnlock)(self, _cmd);
  pthread_mutex_lock(&heldOwnersMutex);
  intptr_t held = (intptr_t)NSMapGet(HeldOwners(), (void *)self);
  if (held) NSMapRemove(HeldOwners(), (void *)self);
  pthread_mutex_unlock(&heldOwnersMutex);
  if (!held) return;
  (void)ftruncate((int)held - 1, 0);
  close((int)held - 1);
}

@implementation NSDistributedLock (TessikStaleDefaultsLock)

+ (void)load {
  platformTryLock = TessikReplaceMethod(self, NO, @selector(tryLock), TESSIK_IMP(TryLock));
  platformUnlock = TessikReplaceMethod(self, NO, @selector(unlock), TESSIK_IMP(Unlock));
}

@end
