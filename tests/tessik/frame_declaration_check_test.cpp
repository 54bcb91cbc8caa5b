// The compile-time check of member rows: declarations read against the host
// types of hand-written functions. Each verdict is computed by the compiler,
// as the class files' rows are; a row that disagrees would not compile, so
// here the verdicts are compared instead.
// The frame is not on the tests' include path; the header needs only the sdk.
#include "../../frame/declaration_check.h"

#include <gtest/gtest.h>

#include <stdint.h>

namespace {

using declaration_check::Disagreement;
using declaration_check::MethodVerdict;
using declaration_check::PropertyVerdict;
using declaration_check::Verdict;

// Functions of the host's calling convention, by what they take and answer.
bool TakesStringInteger(REALobject, REALstring, int64_t) { return false; }
// A shared method has no leading REALobject. Otherwise this equals TakesStringInteger, so one
// declaration must agree with both.
bool SharedStringInteger(REALstring, int64_t) { return false; }
bool TakesInteger(REALobject, int64_t) { return false; }
bool TakesString(REALobject, REALstring) { return false; }
// Integer in a declaration means 64 bits here: this function agrees with "as Int32" and disagrees
// with "as integer".
int32_t AnswersInt32(REALobject) { return 0; }
int64_t AnswersInteger(REALobject) { return 0; }
void TakesInteger64(REALobject, int64_t) {}
// The pointer is what "byref a as Integer" asks for; TakesInteger64 above takes the value itself
// and must be refused for that declaration.
void TakesIntegerReference(REALobject, int64_t *) {}
REALarrayString ArraysInAndOut(REALobject, REALarrayInteger) { return nullptr; }
// Variant and class names such as NSBundleZRV both come down to REALobject. Default values in the
// declaration leave no trace in the function's type.
REALobject DefaultsAndObjects(REALobject, int64_t, REALobject) { return nullptr; }
double AnswersDouble(REALobject, REALstring) { return 0; }
// Single and double are kept apart, so "as double" must not accept this float.
float AnswersSingle(REALobject, REALstring) { return 0; }
int64_t KeyedGetter(REALobject, REALstring) { return 0; }
// The setter of an assignable method takes the getter's parameters, then the new value, and
// returns nothing.
void KeyedSetter(REALobject, REALstring, int64_t) {}
// Differs from KeyedSetter in the type of the assigned value alone, so the verdict must blame the
// setter and not the key.
void KeyedDoubleSetter(REALobject, REALstring, double) {}
// Accessors of instance properties take an intptr_t after the object; those of shared properties
// take neither.
int64_t PropertyGetter(REALobject, intptr_t) { return 0; }
void PropertySetter(REALobject, intptr_t, int64_t) {}
bool SharedPropertyGetter() { return false; }
// A Boolean property agrees with an unsigned char here, while its getter answers bool.
void SharedPropertySetter(unsigned char) {}
REALmemoryBlock AnswersBlock(REALobject, REALfolderItem) { return nullptr; }
// Serves the declaration whose second parameter is named ByReference. The check must read that as
// a name and not as the keyword byref with something after it.
void Constructor(REALobject, REALstring, bool) {}

struct Case {
  const char *row;
  Verdict got, wanted;
};
// Taking the array by reference lets the compiler deduce the row count, so tables of different
// sizes share this function.
template <size_t N>
void ExpectVerdicts(const Case (&cases)[N]) {
  for (const Case &c : cases) {
    EXPECT_EQ(c.got.what, c.wanted.what) << c.row;
    // The position is compared as well, so a check that finds the right kind of mismatch at the
    // wrong parameter still fails.
    EXPECT_EQ(c.got.position, c.wanted.position) << c.row;
  }
}

// A verdict built from nothing means agreement.
constexpr Verdict kAgrees{};
// Positions count the declared parameters from 1. They stay 0 where no single parameter is to
// blame, as with the result, the count, the setter or unreadable text.
constexpr Verdict Disagrees(Disagreement what, size_t position = 0) { return {what, position}; }

TEST(DeclarationCheckTest, MethodsAgreeOnlyWithTheirFunctionsTypes) {
  // Being constexpr, the table makes the compiler work out each verdict, and the functions are
  // never called, as only their types count. A nullptr in the last place means no setter. The
  // "count" row declares three parameters for a C function with two: one would fit an instance
  // method and two a shared one, but three fit neither. In "trailing" the text cannot be read, and
  // this is reported although the function's parameters do not fit either.
  constexpr Case cases[] = {
      {"instance", MethodVerdict("f(a as string, b as integer) as boolean", TakesStringInteger, nullptr), kAgrees},
      {"shared", MethodVerdict("f(a as string, b as integer) as boolean", SharedStringInteger, nullptr), kAgrees},
      {"case", MethodVerdict("F(A AS STRING) AS DOUBLE", AnswersDouble, nullptr), kAgrees},
      {"constructor", MethodVerdict("Constructor(url as string, ByReference as boolean)", Constructor, nullptr),
       kAgrees},
      {"arrays", MethodVerdict("f(a() as integer) as string()", ArraysInAndOut, nullptr), kAgrees},
      {"defaults", MethodVerdict("f(o as integer = 5, c as variant = nil) as NSBundleZRV", DefaultsAndObjects, nullptr),
       kAgrees},
      {"byref", MethodVerdict("f(byref a as Integer)", TakesIntegerReference, nullptr), kAgrees},
      {"files", MethodVerdict("f(file as folderitem) as memoryblock", AnswersBlock, nullptr), kAgrees},
      {"wrong parameter", MethodVerdict("f(a as string) as boolean", TakesInteger, nullptr),
       Disagrees(Disagreement::ParameterType, 1)},
      {"second parameter", MethodVerdict("f(a as string, b as string) as boolean", TakesStringInteger, nullptr),
       Disagrees(Disagreement::ParameterType, 2)},
      {"not by reference", MethodVerdict("f(byref a as Integer)", TakesInteger64, nullptr),
       Disagrees(Disagreement::ParameterType, 1)},
      {"missing result", MethodVerdict("f(a as string)", TakesString, nullptr), Disagrees(Disagreement::ResultType)},
      {"width", MethodVerdict("f as integer", AnswersInt32, nullptr), Disagrees(Disagreement::ResultType)},
      {"Int32", MethodVerdict("f as Int32", AnswersInt32, nullptr), kAgrees},
      {"single", MethodVerdict("f(a as string) as double", AnswersSingle, nullptr), Disagrees(Disagreement::ResultType)},
      {"object", MethodVerdict("f as string", AnswersInteger, nullptr), Disagrees(Disagreement::ResultType)},
      {"count", MethodVerdict("f(a as integer, b as string, c as string)", TakesInteger64, nullptr),
       Disagrees(Disagreement::ParameterCount)},
      // One parameter short of an instance method reads as a shared one.
      {"object or shared", MethodVerdict("f(a as integer, b as string)", TakesInteger64, nullptr),
       Disagrees(Disagreement::ParameterType, 1)},
      {"assignable", MethodVerdict("v(key as string) as integer", KeyedGetter, KeyedSetter), kAgrees},
      {"assigned type", MethodVerdict("v(key as string) as integer", KeyedGetter, KeyedDoubleSetter),
       Disagrees(Disagreement::SetterType)},
      {"unclosed", MethodVerdict("f(a as string", TakesString, nullptr), Disagrees(Disagreement::Unreadable)},
      {"no type", MethodVerdict("f(a string) as boolean", TakesString, nullptr), Disagrees(Disagreement::Unreadable)},
      {"trailing", MethodVerdict("f as boolean boolean", TakesString, nullptr), Disagrees(Disagreement::Unreadable)},
  };
  ExpectVerdicts(cases);
}

TEST(DeclarationCheckTest, PropertiesAgreeOnlyWithTheirFunctionsTypes) {
  // Type names ignore case and "int64" equals "Integer", so both fit the same getter. A nullptr
  // setter makes the property read-only. In the last row the getter takes a string where a
  // property getter takes an intptr_t, which is reported as a wrong parameter count.
  constexpr Case cases[] = {
      {"instance", PropertyVerdict("Integer", PropertyGetter, PropertySetter), kAgrees},
      {"read-only", PropertyVerdict("int64", PropertyGetter, nullptr), kAgrees},
      {"shared", PropertyVerdict("Boolean", SharedPropertyGetter, SharedPropertySetter), kAgrees},
      {"getter type", PropertyVerdict("String", PropertyGetter, nullptr), Disagrees(Disagreement::ResultType)},
      {"setter type", PropertyVerdict("Boolean", SharedPropertyGetter, PropertySetter),
       Disagrees(Disagreement::SetterType)},
      {"method as getter", PropertyVerdict("Boolean", TakesString, nullptr), Disagrees(Disagreement::ParameterCount)},
  };
  ExpectVerdicts(cases);
}

// The names the adapter's casters give: "Integer" covers every integer
// name, "a|b" either, "()" an array; case does not matter.
TEST(DeclarationCheckTest, CasterNamesMatchTheTextsTypes) {
  using declaration_check::MatchesCasterName;
  using declaration_check::TypeNamed;
  // The rows give the caster's name first, while MatchesCasterName takes the parsed text first.
  const struct {
    const char *caster, *text;
    bool matches;
  } cases[] = {
      {"NSBundleZRV", "nsbundlezrv", true}, {"NSBundleZRV", "NSLocaleZRV", false},
      {"String()", "string()", true},       {"String()", "string", false},
      {"String", "string()", false},        {"Boolean|Integer", "Int32", true},
      {"Boolean|Integer", "boolean", true}, {"Boolean|Integer", "double", false},
      {"Integer", "UInt64", true},          {"Double", "single", false},
  };
  // This match is looser than the one for declarations: the caster name "Integer" takes UInt64
  // too. "Double" still refuses single, and an array matches only another array.
  for (const auto &c : cases) EXPECT_EQ(MatchesCasterName(TypeNamed(c.text), c.caster), c.matches) << c.caster << " " << c.text;
}

}  // namespace
