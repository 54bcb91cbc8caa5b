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

// A copy of the bytes with zero bytes allocated after them, which the length
// leaves out: the platform's readers of the text forms and of keyed archives
// compare markers of several bytes past the end of short data, and the zeros
// end every such comparison. Raises NSMallocException when memory runs out.
NSData *TessikCopyWithZerosAfterTheEnd(NSData *data);
