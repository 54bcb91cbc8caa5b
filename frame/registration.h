// Class registration: adjusts a class record for the host's version and
// hands it to the host.
#pragma once

#include "real_plugin.h"

// Applies flag rules A and B to the class and member flags, rounds the data
// size up to a multiple of 16, writes the record version and registers it
// through "PluginRegisterClass" (skipped when the host lacks it).
void MyREALRegisterClass(REALclassDefinition *record);

// Flag rules A and B for one flags word on the host version in rbversion_rbversion.
uint32_t AdjustFlagsForHost(uint32_t flags);

extern "C" {
__attribute__((visibility("default"))) void REALPluginMain(REALResolver resolver);
// Test probes link the plug-in's objects and define this to register their
// own classes after the real ones; the shipped library leaves it undefined.
void TessikRegisterProbeClasses(void) __attribute__((weak, visibility("hidden")));
}
