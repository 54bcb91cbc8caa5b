// Replacing a platform method while keeping its implementation reachable.
// The kept implementation is called with the platform's own selector, since
// some of GNUstep's implementations look at the selector they were sent.
#import <Foundation/Foundation.h>
#include <objc/runtime.h>

// Installs replacement for the method that cls itself (or, for a class
// method, its metaclass) defines, and answers the implementation it
// replaced; NULL when the class defines no such method, and then nothing is
// installed. With this runtime a method replaced before its class's dispatch
// table exists lands in the one table that every class not yet used shares,
// so the table is made first (asking whether the class responds does it).
static inline IMP TessikReplaceMethod(Class cls, BOOL classMethod, SEL selector, IMP replacement) {
  Class holder = classMethod ? object_getClass(cls) : cls;
  (void)class_respondsToSelector(holder, selector);
  unsigned int count = 0;
  Method *methods = class_copyMethodList(holder, &count);
  IMP replaced = NULL;
  for (unsigned int i = 0; i < count && !replaced; i++)
    if (sel_isEqual(method_getName(methods[i]), selector)) replaced = method_setImplementation(methods[i], replacement);
  free(methods);
  return replaced;
}

// A function as a method's IMP.
#define TESSIK_IMP(function) ((IMP)(void (*)(void))(function))
