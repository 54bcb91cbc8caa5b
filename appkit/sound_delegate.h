// The platform delegate behind NSSoundDelegateZRV, as NSSoundZRV's
// setDelegate hands it to a sound.
#pragma once

#include "real_plugin.h"

#import <AppKit/AppKit.h>

// Makes the delegate of the NSSoundDelegateZRV object the sound's (a nil
// object: the sound gets no delegate), and keeps the sound so that its
// delegate is taken back once the object goes.
void AttachSoundDelegate(REALobject delegateHandler, NSSound *sound);
