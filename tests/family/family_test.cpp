#include "family_test.h"

using xhost::Host;
using xhost::Obj;
using xhost::Str;

int32_t FamilyTest::variant_type(const Obj &variant) {
  return entry<int32_t (*)(REALobject)>("XHVariantType")(variant.get());
}

int64_t FamilyTest::variant_integer(const Obj &variant) {
  return entry<int64_t (*)(REALobject)>("XHVariantInteger")(variant.get());
}

double FamilyTest::variant_double(const Obj &variant) {
  return entry<double (*)(REALobject)>("XHVariantDouble")(variant.get());
}

bool FamilyTest::variant_boolean(const Obj &variant) {
  return entry<int (*)(REALobject)>("XHVariantBoolean")(variant.get()) != 0;
}

std::string FamilyTest::variant_string(const Obj &variant) {
  return host().utf8(Str::adopt(entry<REALstring (*)(REALobject)>("XHVariantString")(variant.get())));
}

Obj FamilyTest::variant_object(const Obj &variant) {
  return Obj::adopt(entry<REALobject (*)(REALobject)>("XHVariantObject")(variant.get()));
}

int64_t FamilyTest::dictionary_count(const Obj &dictionary) {
  return entry<int64_t (*)(REALobject)>("XHDictionaryCount")(dictionary.get());
}

Obj FamilyTest::dictionary_value(const Obj &dictionary, const std::string &key) {
  Obj k = host().variant_string(key);
  return Obj::adopt(entry<REALobject (*)(REALobject, REALobject)>("XHDictionaryValue")(dictionary.get(), k.get()));
}

void FamilyTest::dictionary_set(const Obj &dictionary, const Obj &key, const Obj &value) {
  entry<void (*)(REALobject, REALobject, REALobject)>("XHDictionarySetValue")(dictionary.get(), key.get(),
                                                                              value.get());
}

int64_t FamilyTest::live(const std::string &cls) {
  auto objects = host().live_objects();
  auto it = objects.find(cls);
  return it == objects.end() ? 0 : it->second;
}
