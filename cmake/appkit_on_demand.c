/* AppKit on demand: loads the AppKit library the first time code needs it,
 * so that a process that uses nothing of AppKit never loads it.
 *
 * Code compiled for this runtime reaches classes by name (a message to
 * NSSound looks the class up when it runs) and also refers to a link anchor
 * per class, __objc_class_name_NSSound, whose value nothing reads. This
 * library defines the anchors of every AppKit class (in the generated
 * appkit_anchors.c, with the sorted list of their names), so code that uses
 * AppKit only by name links without the AppKit library. Its constructor
 * installs two runtime hooks that load AppKit:
 *   - the lookup of an AppKit class that is not there yet;
 *   - a message no method answers: AppKit adds methods to Foundation
 *     classes (NSBundle's pathForImageResource:), found once it is loaded.
 * Lookups and messages the runtime handles under its own lock load nothing:
 * a module being registered (its categories on AppKit classes wait,
 * unclaimed, until AppKit arrives) or a class being initialised. Loading
 * AppKit there would register its modules under the same lock. */
#include <dlfcn.h>
#include <objc/runtime.h>
#include <objc/thr.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

extern const char *const appkit_class_names[];
extern const size_t appkit_class_count;

/* The runtime's lock around module registration and class initialisation,
 * and its hook for messages that no method answers. */
extern objc_mutex_t __objc_runtime_mutex;
extern IMP (*__objc_msg_forward2)(id, SEL);

static pthread_mutex_t appkit_mutex = PTHREAD_MUTEX_INITIALIZER;
static int appkit_tried = 0;
static __thread int loading_appkit = 0; /* AppKit's own lookups while it loads */
static objc_get_unknown_class_handler previous_class_handler = 0;
static IMP (*previous_forward)(id, SEL) = 0;

static int inside_runtime_lock(void) {
  return __objc_runtime_mutex && __objc_runtime_mutex->owner == objc_thread_id();
}

/* Loads AppKit unless it was tried before; says whether it did now. */
static int load_appkit(void) {
  if (appkit_tried || loading_appkit || inside_runtime_lock()) return 0;
  int loaded = 0;
  pthread_mutex_lock(&appkit_mutex);
  if (!appkit_tried) {
    appkit_tried = 1;
    loading_appkit = 1;
    loaded = dlopen(APPKIT_LIBRARY, RTLD_NOW | RTLD_GLOBAL) != NULL;
    loading_appkit = 0;
  }
  pthread_mutex_unlock(&appkit_mutex);
  return loaded;
}

static int compare_name(const void *name, const void *entry) {
  return strcmp((const char *)name, *(const char *const *)entry);
}

static Class load_appkit_for_class(const char *name) {
  if (bsearch(name, appkit_class_names, appkit_class_count, sizeof *appkit_class_names, compare_name))
    load_appkit();
  Class found = objc_lookUpClass(name); /* asks no handler */
  if (!found && previous_class_handler) found = previous_class_handler(name);
  return found;
}

static IMP load_appkit_for_message(id receiver, SEL selector) {
  if (load_appkit()) {
    Method method = class_getInstanceMethod(object_getClass(receiver), selector);
    if (method) return method_getImplementation(method);
  }
  return previous_forward ? previous_forward(receiver, selector) : NULL;
}

__attribute__((constructor)) static void install_appkit_loader(void) {
  previous_class_handler = objc_setGetUnknownClassHandler(load_appkit_for_class);
  previous_forward = __objc_msg_forward2;
  __objc_msg_forward2 = load_appkit_for_message;
}
