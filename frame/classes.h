// The classes of the plug-in, in the order they are registered (each
// superclass before its subclasses). A class is its record in its own file,
// <host class>Class, and one line here: CLASS(host class) or, for a class
// whose objects come back through its find-or-create factory,
// WRAPPER(host class, platform class), which also declares
// New<host class>, the factory (frame/objects.h).
#pragma once

#define TESSIK_CLASSES(CLASS, WRAPPER)                     \
  CLASS(NSEnumeratorZRV)                                   \
  CLASS(NSDirectoryEnumeratorZRV)                          \
  CLASS(NSCoderZRV)                                        \
  CLASS(NSKeyedArchiverZRV)                                \
  CLASS(NSKeyedUnarchiverZRV)                              \
  WRAPPER(NSUserDefaultsZRV, NSUserDefaults)               \
  WRAPPER(NSCharacterSetZRV, NSCharacterSet)               \
  WRAPPER(NSMutableCharacterSetZRV, NSMutableCharacterSet) \
  WRAPPER(NSLocaleZRV, NSLocale)                           \
  WRAPPER(NSLocaleNumberZRV, NSNumberFormatter)            \
  WRAPPER(NSLocaleDateZRV, NSDateFormatter)                \
  WRAPPER(NSBundleZRV, NSBundle)                           \
  CLASS(NSHelpManagerZRV)                                  \
  WRAPPER(NSUUIDZRV, NSUUID)                               \
  CLASS(NSStreamZRV)                                       \
  WRAPPER(NSInputStreamZRV, NSInputStream)                 \
  WRAPPER(NSOutputStreamZRV, NSOutputStream)               \
  CLASS(NSKeyValueObserverZRV)                             \
  CLASS(NSIndexSetZRV)                                     \
  CLASS(NSMutableIndexSetZRV)                              \
  WRAPPER(NSProcessInfoZRV, NSProcessInfo)                 \
  CLASS(NSProcessInfoActivityZRV)                          \
  CLASS(NSSoundDelegateZRV)                                \
  WRAPPER(NSSoundZRV, NSSound)
