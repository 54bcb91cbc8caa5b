// Replacing a platform method while keeping its implementation reachable
// (the kept implementation is called with the platform's own selector, since
// some of GNUstep's implementations look at the selector they were sent), and
// reading the private variables such replacements work on.
#import <Foundation/Foundation.h>
#include <objc/runtime.h>

#include <stdlib.h>

// A method list laid out as the compiler emits one for each class and
// category (the name is the selector's text until the runtime registers it),
// and the runtime's own function that attaches a category's list to its
// class.
struct TessikMethodList {
  struct TessikMethodList *next;
  int count;
  struct {
    const char *name;
    const char *types;
    IMP imp;
  } methods[1];
};
#ifdef __cplusplus
extern "C"
#endif
    void
    class_add_method_list(Class cls, struct TessikMethodList *list);

// Makes replacement the implementation of selector for holder (a class or a
// metaclass) and its subclasses, as a category's method would be: a list of
// one method put before the class's own. The class is neither initialised
// nor given its dispatch table; replacing the IMP of the method in place
// would, with this runtime, write it into the one table that every class not
// yet used shares, and asking for the class's own table first would run its
// +initialize (and with it, for NSBundle or NSUserDefaults, much of the
// platform) at every start-up.
static inline void TessikPutMethodFirst(Class holder, SEL selector, const char *types, IMP replacement) {
  struct TessikMethodList *list = (struct TessikMethodList *)calloc(1, sizeof *list);
  list->count = 1;
  list->methods[0].name = sel_getName(selector);
  list->methods[0].types = types;
  list->methods[0].imp = replacement;
  class_add_method_list(holder, list);
}

// Installs replacement for the method that cls itself (or, for a class
// method, its metaclass) defines, and answers the implementation it
// replaced: the one the class answered until now. NULL when the class
// defines no such method, and then nothing is installed.
static inline IMP TessikReplaceMethod(Class cls, BOOL classMethod, SEL selector, IMP replacement) {
  Class holder = classMethod ? object_getClass(cls) : cls;
  unsigned int count = 0;
  Method *methods = class_copyMethodList(holder, &count);
  Method replaced = NULL;
  for (unsigned int i = 0; i < count && !replaced; i++)
    if (sel_isEqual(method_getName(methods[i]), selector)) replaced = methods[i];
  free(methods);
  if (!replaced) return NULL;
  IMP kept = method_getImplementation(replaced);
  TessikPutMethodFirst(holder, selector, method_getTypeEncoding(replaced), replacement);
  return kept;
}

// Swaps what two instance methods of cls do, for cls and its subclasses:
// after it, platform runs what checked did and checked reaches the
// platform's method. NO, and nothing changed, when cls lacks either.
static inline BOOL TessikExchangeMethods(Class cls, SEL platform, SEL checked) {
  Method platformMethod = class_getInstanceMethod(cls, platform);
  Method checkedMethod = class_getInstanceMethod(cls, checked);
  if (!platformMethod || !checkedMethod) return NO;
  IMP platformImp = method_getImplementation(platformMethod), checkedImp = method_getImplementation(checkedMethod);
  TessikPutMethodFirst(cls, platform, method_getTypeEncoding(platformMethod), checkedImp);
  TessikPutMethodFirst(cls, checked, method_getTypeEncoding(checkedMethod), platformImp);
  return YES;
}

// The object held in a private instance variable that cls declares, or nil
// when the platform's class has no such variable.
static inline id TessikVariableOf(Class cls, id object, const char *name) {
  Ivar variable = class_getInstanceVariable(cls, name);
  return variable ? object_getIvar(object, variable) : nil;
}

// The address of a private instance variable of any type that cls declares,
// in object; NULL when the platform's class has no such variable.
static inline void *TessikVariableAddress(Class cls, id object, const char *name) {
  Ivar variable = class_getInstanceVariable(cls, name);
  return variable ? (char *)object + ivar_getOffset(variable) : NULL;
}

// A function as a method's IMP.
#define TESSIK_IMP(function) ((IMP)(void (*)(void))(function))
