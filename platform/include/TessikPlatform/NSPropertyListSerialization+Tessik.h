// Bounds of the property-list readers (NSPropertyListSerialization+Tessik.m)
// and of the keyed unarchiver that reads objects through them.
#pragma once

#import <Foundation/Foundation.h>

// Arrays, sets and dictionaries nest at most this deep in a property list
// read here, and objects decoded from a keyed archive at most this deep
// inside each other: each level costs the readers a few frames of stack, and
// this many stay well inside the 512 KB stack of a secondary thread.
enum { TessikPropertyListDepthLimit = 512 };

// The XML form of a property list (NSKeyedArchiver+Tessik.m); raises
// NSInvalidArgumentException for a value that is no property list value.
NSData *TessikXMLPropertyList(id root);
