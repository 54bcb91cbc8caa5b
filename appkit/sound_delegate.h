// The platform delegate behind NSSoundDelegateZRV, as NSSoundZRV's
// setDelegate hands it to a sound.
#pragma once

#include "real_plugin.h"

#import <AppKit/AppKit.h>

@interface MyNSSoundDelegateZRV : NSObject <NSCopying> {
  REALobject target;  // the Xojo object, held without a host reference
  // The sounds this delegate was given to, so that none calls it once its
  // Xojo object is gone.
  NSMutableArray *sounds;
}
- (REALobject)targetObject;
- (void)setTargetObject:(REALobject)xojoObject;
// Makes the delegate the sound's (nil: the sound gets no delegate).
+ (void)attach:(MyNSSoundDelegateZRV *)delegate toSound:(NSSound *)sound;
- (void)sound:(NSSound *)sound didFinishPlaying:(BOOL)finished;
@end
