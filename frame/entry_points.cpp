// The resolver, the host version and the entry-point cache.
#include "frame/entry_points.h"

extern "C" {
REALResolver gResolver = nullptr;
}
double rbversion_rbversion = 0.0;
uint32_t CurrentREALControlVersion = 15;
const char *gpartname = nullptr;
const char *gpluginname = nullptr;

void *ResolveEntryPoint(void **slot, const char *name) {
  if (*slot) return *slot;
  if (!gResolver) return nullptr;
  *slot = gResolver(name);
  return *slot;
}
