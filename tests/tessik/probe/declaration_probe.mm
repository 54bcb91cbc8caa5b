// The compile-time check of rows behind the member adapter: each platform
// type is read by the name its caster gives. Built with the probe plug-in;
// a verdict that changes stops the build.
#include "frame/member.h"
#include "frame/records.h"

namespace {

using declaration_check::Disagreement;
using declaration_check::MethodVerdict;
using declaration_check::PropertyVerdict;

bool Contains(NSBundle *, NSString *) { return false; }
NSBundle *BundleOf(NSUUID *, FolderPath) { return nil; }
void Store(NSUserDefaults *, KeyText, NSDictionary *) {}
StringList Names(NSLocale *, id) { return {}; }
double Volume(NSSound *) { return 0; }
void SetVolume(NSSound *, double) {}
NSRange Range(NSIndexSet *, NSData *) { return {}; }
NSIndexSet *SharedSet(uint8_t, int32_t) { return nil; }

struct Case {
  declaration_check::Verdict got;
  Disagreement wanted;
};
constexpr Case kCases[] = {
    {MethodVerdict("contains(name as string) as boolean", Member<Contains>, nullptr), Disagreement::None},
    {MethodVerdict("contains(name as NSBundleZRV) as boolean", Member<Contains>, nullptr), Disagreement::ParameterType},
    {MethodVerdict("contains(name as string) as integer", Member<Contains>, nullptr), Disagreement::ResultType},
    {MethodVerdict("bundle(f as folderitem) as NSBundleZRV", Member<BundleOf>, nullptr), Disagreement::None},
    {MethodVerdict("bundle(f as folderitem) as NSLocaleZRV", Member<BundleOf>, nullptr), Disagreement::ResultType},
    {MethodVerdict("store(key as string, d as dictionary)", Member<Store>, nullptr), Disagreement::None},
    {MethodVerdict("names(v as variant) as string()", Member<Names>, nullptr), Disagreement::None},
    {MethodVerdict("names(v as variant) as string", Member<Names>, nullptr), Disagreement::ResultType},
    {MethodVerdict("volume as double", Member<Volume>, Member<SetVolume>), Disagreement::None},
    {MethodVerdict("volume as single", Member<Volume>, Member<SetVolume>), Disagreement::ResultType},
    {PropertyVerdict("Double", Getter<Volume>, Setter<SetVolume>), Disagreement::None},
    {PropertyVerdict("Integer", Getter<Volume>, nullptr), Disagreement::ResultType},
    {MethodVerdict("range(m as memoryblock) as NSRangeZRV", Member<Range>, nullptr), Disagreement::None},
    {MethodVerdict("set(flag as boolean, n as int32) as NSIndexSetZRV", Shared<SharedSet>, nullptr), Disagreement::None},
    {MethodVerdict("set(flag as boolean) as NSIndexSetZRV", Shared<SharedSet>, nullptr), Disagreement::ParameterCount},
    // A row that holds its platform call as a lambda is read by the lambda's types.
    {MethodVerdict("has(name as string) as boolean",
                   Member<[](NSBundle *bundle, NSString *name) -> bool { return [bundle isEqual:name]; }>,
                   nullptr),
     Disagreement::None},
    {MethodVerdict("has(name as integer) as boolean",
                   Member<[](NSBundle *bundle, NSString *name) -> bool { return [bundle isEqual:name]; }>,
                   nullptr),
     Disagreement::ParameterType},
    {MethodVerdict("path as integer", Member<[](NSBundle *bundle) { return [bundle bundlePath]; }>, nullptr),
     Disagreement::ResultType},
    {MethodVerdict("main as NSBundleZRV", Shared<[]() -> NSBundle * { return [NSBundle mainBundle]; }>, nullptr),
     Disagreement::None},
};

// The index of the first case whose verdict is not the one wanted, or -1:
// the compiler's message shows the index.
constexpr int FirstWrongCase() {
  for (int i = 0; i < int(sizeof(kCases) / sizeof(kCases[0])); i++)
    if (kCases[i].got.what != kCases[i].wanted) return i;
  return -1;
}
static_assert(FirstWrongCase() == -1);

}  // namespace
