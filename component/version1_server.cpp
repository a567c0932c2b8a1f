// libvorlune.so.1 (Vorlune.dll version 1 on Windows): the version-1 Tallyspeak (fChange) as an
// in-process component server.
#include "component/server_entry_points.h"
#include "component/tallyspeak_object.h"
#include "vorlune/version1.h"

namespace vorlune::component {
namespace {

// Both the vtable slot and the late-bound call end here. The outcome fChange returns is not passed
// on: a result still null after the call is the one sign of failure, so it must be cleared first.
HRESULT SpellInto(v1::Tallyspeak& converter, TextView sNumber, VARIANT_BOOL bUseForChecks,
                  TextView sCurrency, BSTR* result) noexcept {
  *result = nullptr;
  converter.fChange(sNumber, bUseForChecks, sCurrency, &StorePieces, result);
  return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

struct Version1 {
  using Interface = _Tallyspeak1;
  using Vtbl = _Tallyspeak1Vtbl;
  using Converter = v1::Tallyspeak;
  static constexpr const TypeLibraryDescription& kLibrary = kVersion1Library;
  // Defined further down, since its initializer names Object's methods and fChange, which come
  // after this struct.
  static const Vtbl kTable;

  // The positions follow kVersion1Parameters: text 0, flag 1, text 2. Reordering that table means
  // changing them here too.
  static HRESULT CallLateBound(Converter& converter, const DispatchArguments& arguments,
                               VARIANT* result) noexcept {
    BSTR text = nullptr;
    const HRESULT stored =
        SpellInto(converter, arguments.text(0), arguments.flag(1), arguments.text(2), &text);
    // The variant is written only once there is a string, which it then owns; on failure it stays
    // as the caller passed it.
    if (SUCCEEDED(stored)) {
      result->vt = VT_BSTR;
      result->bstrVal = text;
    }
    return stored;
  }
};

using Object = TallyspeakObject<Version1>;

HRESULT VORLUNE_METHOD fChange(_Tallyspeak1* self, BSTR sNumber, VARIANT_BOOL bUseForChecks,
                               BSTR sCurrency, BSTR* result) {
  Object& object = Object::Of(self);
  // Checked before the result pointer, so a call from another thread writes nothing, not even a
  // null result.
  if (!object.OnOwnerThread()) return RPC_E_WRONG_THREAD;
  if (result == nullptr) return E_POINTER;
  return SpellInto(object.converter(), ViewOf(sNumber), bUseForChecks, ViewOf(sCurrency), result);
}

// The order is the binary interface: three IUnknown slots, four of IDispatch, then the method.
const _Tallyspeak1Vtbl Version1::kTable = {
    Object::QueryInterface<_Tallyspeak1>, Object::AddRef<_Tallyspeak1>,
    Object::Release<_Tallyspeak1>,        Object::GetTypeInfoCount<_Tallyspeak1>,
    Object::GetTypeInfo<_Tallyspeak1>,    Object::GetIDsOfNames<_Tallyspeak1>,
    Object::Invoke<_Tallyspeak1>,         fChange,
};

}  // namespace

const ServerDescription& ThisServer() noexcept {
  static constexpr ServerDescription kServer = {kVersion1Library, Object::Create};
  return kServer;
}

}  // namespace vorlune::component
