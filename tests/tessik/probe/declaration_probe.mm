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

constexpr Disagreement Of(declaration_check::Verdict verdict) { return verdict.what; }

static_assert(Of(MethodVerdict("contains(name as string) as boolean", Member<Contains>, nullptr)) ==
              Disagreement::None);
static_assert(Of(MethodVerdict("contains(name as NSBundleZRV) as boolean", Member<Contains>, nullptr)) ==
              Disagreement::ParameterType);
static_assert(Of(MethodVerdict("contains(name as string) as integer", Member<Contains>, nullptr)) ==
              Disagreement::ResultType);
static_assert(Of(MethodVerdict("bundle(f as folderitem) as NSBundleZRV", Member<BundleOf>, nullptr)) ==
              Disagreement::None);
static_assert(Of(MethodVerdict("bundle(f as folderitem) as NSLocaleZRV", Member<BundleOf>, nullptr)) ==
              Disagreement::ResultType);
static_assert(Of(MethodVerdict("store(key as string, d as dictionary)", Member<Store>, nullptr)) ==
              Disagreement::None);
static_assert(Of(MethodVerdict("names(v as variant) as string()", Member<Names>, nullptr)) == Disagreement::None);
static_assert(Of(MethodVerdict("names(v as variant) as string", Member<Names>, nullptr)) ==
              Disagreement::ResultType);
static_assert(Of(MethodVerdict("volume as double", Member<Volume>, Member<SetVolume>)) == Disagreement::None);
static_assert(Of(MethodVerdict("volume as single", Member<Volume>, Member<SetVolume>)) ==
              Disagreement::ResultType);
static_assert(Of(PropertyVerdict("Double", Getter<Volume>, Setter<SetVolume>)) == Disagreement::None);
static_assert(Of(PropertyVerdict("Integer", Getter<Volume>, nullptr)) == Disagreement::ResultType);
static_assert(Of(MethodVerdict("range(m as memoryblock) as NSRangeZRV", Member<Range>, nullptr)) ==
              Disagreement::None);
static_assert(Of(MethodVerdict("set(flag as boolean, n as int32) as NSIndexSetZRV", Shared<SharedSet>, nullptr)) ==
              Disagreement::None);
static_assert(Of(MethodVerdict("set(flag as boolean) as NSIndexSetZRV", Shared<SharedSet>, nullptr)) ==
              Disagreement::ParameterCount);

}  // namespace
