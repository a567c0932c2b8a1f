// libvorlune.so.2 (Vorlune.dll version 2 on Windows): the version-2 Tallyspeak (fchange) as an
// in-process component server.
#include "component/module_state.h"
#include "component/self_registration.h"
#include "component/server_entry_points.h"
#include "component/tallyspeak_object.h"
#include "vorlune/version2.h"

namespace vorlune::component {
namespace {

// fchange's variant result: text as VT_BSTR, its empty variant as VT_EMPTY.
HRESULT StoreVariant(const Variant& value, VARIANT* result) noexcept {
  VariantInit(result);
  if (value.is_empty()) return S_OK;
  BSTR text = nullptr;
  const HRESULT stored = StoreText(value.text(), &text);
  if (SUCCEEDED(stored)) {
    result->vt = VT_BSTR;
    result->bstrVal = text;
  }
  return stored;
}

struct Version2 {
  using Interface = _Tallyspeak2;
  using Vtbl = _Tallyspeak2Vtbl;
  using Converter = v2::Tallyspeak;
  static constexpr const TypeLibraryDescription& kLibrary = kVersion2Library;
  static const Vtbl kTable;

  static HRESULT CallLateBound(Converter& converter, const DispatchArguments& arguments,
                               VARIANT* result) noexcept {
    return StoreVariant(converter.fchange(arguments.text(0), arguments.text(1), arguments.flag(2),
                                          arguments.text(3), arguments.text(4)),
                        result);
  }
};

using Object = TallyspeakObject<Version2>;

HRESULT VORLUNE_METHOD fchange(_Tallyspeak2* self, BSTR sStrNum, BSTR sCase,
                               VARIANT_BOOL bUseCurrency, BSTR strCurrencyType,
                               BSTR strCurrencyUnit, VARIANT* result) {
  Object& object = Object::Of(self);
  if (!object.OnOwnerThread()) return RPC_E_WRONG_THREAD;
  if (result == nullptr) return E_POINTER;
  return StoreVariant(object.converter().fchange(ViewOf(sStrNum), ViewOf(sCase), bUseCurrency,
                                                 ViewOf(strCurrencyType), ViewOf(strCurrencyUnit)),
                      result);
}

const _Tallyspeak2Vtbl Version2::kTable = {
    Object::QueryInterface<_Tallyspeak2>, Object::AddRef<_Tallyspeak2>,
    Object::Release<_Tallyspeak2>,        Object::GetTypeInfoCount<_Tallyspeak2>,
    Object::GetTypeInfo<_Tallyspeak2>,    Object::GetIDsOfNames<_Tallyspeak2>,
    Object::Invoke<_Tallyspeak2>,         fchange,
};

}  // namespace
}  // namespace vorlune::component

using namespace vorlune::component;

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                  void** object) {
  return GetServerClassObject(kVersion2Library, Object::Create, clsid, iid, object);
}

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllCanUnloadNow(void) {
  return CanUnloadModule();
}

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllRegisterServer(void) {
  return RegisterThisServer(kVersion2Library);
}

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllUnregisterServer(void) {
  return UnregisterThisServer(kVersion2Library);
}
