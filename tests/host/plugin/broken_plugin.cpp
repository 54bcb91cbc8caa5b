// A plug-in whose records are broken, for the record checks of the host
// and plughost: a subclass before its superclass, a direct field outside the
// instance data, a declaration that does not parse.
#include "real_plugin.h"

// The records spell out only the fields each fault needs; the rest stay zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <initializer_list>

namespace {
void nothing(REALobject) {}

REALproperty SmallProperties[] = {
    {nullptr, "Handle", "Integer", 0x6, 0, REAL_DIRECT_FIELD, REAL_DIRECT_FIELD, 8, nullptr, 0, nullptr, 0, nullptr},
};
REALmethodDefinition SmallMethods[] = {{(void *)nothing, nullptr, "broken(a)", 0x4, {}}};

REALclassDefinition Child = {13, 0, "Child", "Parent"};
REALclassDefinition Parent = {13, 0, "Parent", nullptr, 16};
REALclassDefinition Small = {13, 0, "Small", nullptr, 16};
}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(REALResolver resolver) {
  auto reg = reinterpret_cast<void (*)(REALclassDefinition *)>(resolver("PluginRegisterClass"));
  Small.dataSize = 8;
  Small.properties = SmallProperties;
  Small.propertyCount = 1;
  Small.methods = SmallMethods;
  Small.methodCount = 1;
  for (REALclassDefinition *c : {&Child, &Parent, &Small}) reg(c);
}
