// The probe plug-in's hook: REALPluginMain calls it after the real classes.
#include "frame/registration.h"

void RegisterConvertProbe(void);
// Weak, so the probe also links while a probe file is not there.
void RegisterFrameProbeClasses(void) __attribute__((weak));

extern "C" void TessikRegisterProbeClasses(void) {
  if (RegisterFrameProbeClasses) RegisterFrameProbeClasses();
  RegisterConvertProbe();
}
