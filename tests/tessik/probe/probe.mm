// The probe plug-in's hook: REALPluginMain calls it after the real classes.
#include "frame/registration.h"

void RegisterFrameProbeClasses(void);
void RegisterConvertProbe(void);
void RegisterAdapterProbe(void);
void RegisterGuardProbe(void);

extern "C" void TessikRegisterProbeClasses(void) {
  RegisterFrameProbeClasses();
  RegisterConvertProbe();
  RegisterAdapterProbe();
  RegisterGuardProbe();
}
