// Fast enumeration of any dictionary over its keyEnumerator, as the platform
// offers it on every NSDictionary. Here the abstract class leaves it to the
// subclasses, and some (the file attribute dictionaries) do not implement it.
#import <Foundation/Foundation.h>

@implementation NSDictionary (Tessik)

- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState *)state
                                  objects:(__unsafe_unretained id *)buffer
                                    count:(NSUInteger)length {
  if (state->state == 0) {
    state->state = 1;
    state->mutationsPtr = &state->extra[1];  // unchanged for the walk
    state->extra[0] = (unsigned long)[self keyEnumerator];
  }
  NSEnumerator *keys = (NSEnumerator *)state->extra[0];
  NSUInteger count = 0;
  for (id key; count < length && (key = [keys nextObject]);) buffer[count++] = key;
  state->itemsPtr = buffer;
  return count;
}

@end
