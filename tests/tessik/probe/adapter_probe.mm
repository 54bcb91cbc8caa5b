// UUIDProbeZRV: NSUUIDZRV with members written by hand beside the same
// members through the adapter (frame/member.h), so that the benchmark
// compares their cost. The hand-written bodies are what a member looked like
// before the adapter: the guard, the wrapped object, the conversion.
#include "convert/member_values.h"
#include "frame/member.h"
#include "frame/records.h"
#include "frame/registration.h"

#import <Foundation/Foundation.h>

namespace {

NSUUID *UUIDOf(REALobject object) { return (NSUUID *)WrappedObject(object); }

bool isEqualByHand(REALobject self, REALobject other) {
  return guarded<bool>(false, [&] { return (bool)[UUIDOf(self) isEqual:UUIDOf(other)]; });
}

REALstring UUIDStringByHand(REALobject self) {
  return guarded<REALstring>(nullptr, [&] { return HostText([UUIDOf(self) UUIDString]); });
}

bool isEqualThroughAdapter(NSUUID *uuid, NSUUID *other) { return [uuid isEqual:other]; }

NSString *UUIDStringThroughAdapter(NSUUID *uuid) { return [uuid UUIDString]; }

REALmethodDefinition UUIDProbeMethods[] = {
    RB_METHOD(isEqualByHand, "isEqualByHand(other as NSUUIDZRV) as boolean"),
    RB_METHOD(Member<isEqualThroughAdapter>, "isEqualThroughAdapter(other as NSUUIDZRV) as boolean"),
    RB_METHOD(UUIDStringByHand, "UUIDStringByHand as String"),
    RB_METHOD(Member<UUIDStringThroughAdapter>, "UUIDStringThroughAdapter as String"),
};

// Byte-wide parameters through the adapter: with this runtime BOOL and
// uint8_t are one type, read at their width; a Boolean is a bool.
int64_t ByteOf(uint8_t value) { return value; }
bool TruthOf(bool value) { return value; }
// The flag a Boolean argument sends to the platform, as an Integer.
int64_t PlatformFlagOf(bool value) {
  BOOL flag = value ? YES : NO;
  return flag;
}

REALmethodDefinition AdapterProbeSharedMethods[] = {
    // The UTF-16 units of a string argument as the platform gets it; -1 for nil.
    RB_METHOD(Shared<[](NSString *text) -> int64_t { return text ? int64_t([text length]) : -1; }>,
              "LengthOf(text as string) as integer"),
    RB_METHOD(Shared<ByteOf>, "ByteOf(value as integer) as integer"),
    RB_METHOD(Shared<TruthOf>, "TruthOf(value as boolean) as boolean"),
    RB_METHOD(Shared<PlatformFlagOf>, "PlatformFlagOf(value as boolean) as integer"),
};

REALclassDefinition AdapterProbeZRVClass =
    RB_CLASS_RECORD("AdapterProbeZRV", RB_SHARED_METHODS(AdapterProbeSharedMethods));

REALclassDefinition UUIDProbeZRVClass = RB_CLASS_RECORD(
    "UUIDProbeZRV", .superName = "NSUUIDZRV", RB_METHODS(UUIDProbeMethods), .mFlags = kRBFlagsMember);

}  // namespace

void RegisterAdapterProbe(void) {
  MyREALRegisterClass(&UUIDProbeZRVClass);
  MyREALRegisterClass(&AdapterProbeZRVClass);
}
