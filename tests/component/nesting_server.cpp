// A test component library whose DllGetClassObject activates another class: its class
// {00000000-0000-0000-0000-0000000000BB} hands out the class object of version 2's Tallyspeak,
// got through activation from inside the call.
#include "vorlune/component.h"

#define NESTING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr CLSID kNestingClass = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xBB}};

}  // namespace

NESTING_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid == nullptr || !IsEqualCLSID(clsid, &kNestingClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return CoGetClassObject(&CLSID_Tallyspeak2, CLSCTX_INPROC_SERVER, nullptr, iid, object);
}

NESTING_EXPORT HRESULT DllCanUnloadNow() {
  return S_OK;
}
