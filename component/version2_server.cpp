// libvorlune.so.2 (Vorlune.dll version 2 on Windows): the version-2 Tallyspeak (fchange) as an
// in-process component server.
#include "component/server_entry_points.h"
#include "component/tallyspeak_object.h"
#include "vorlune/version2.h"

namespace vorlune::component {
namespace {

// fchange's variant result, the words made straight into the result string: text as
// VT_BSTR, its empty variant as VT_EMPTY.
HRESULT SpellInto(const v2::Tallyspeak& converter, TextView sStrNum, TextView sCase,
                  VARIANT_BOOL bUseCurrency, TextView strCurrencyType, TextView strCurrencyUnit,
                  VARIANT* result) noexcept {
  // The caller's variant may hold garbage, so it is initialized, not cleared, which would try to
  // free what the garbage points at. It also leaves VT_EMPTY for both early returns below.
  VariantInit(result);
  BSTR text = nullptr;
  const Outcome outcome = converter.fchange(sStrNum, sCase, bUseCurrency, strCurrencyType,
                                            strCurrencyUnit, &StorePieces, &text);
  // Tested before the null check, because an empty outcome is a success even when no string was
  // made. SysFreeString accepts null, so this holds whether or not text was stored.
  if (outcome.status == Status::kEmpty) {
    SysFreeString(text);
    return S_OK;
  }
  if (text == nullptr) return E_OUTOFMEMORY;
  // The string now belongs to the variant, and the caller frees it with VariantClear.
  result->vt = VT_BSTR;
  result->bstrVal = text;
  return S_OK;
}

struct Version2 {
  using Interface = _Tallyspeak2;
  using Vtbl = _Tallyspeak2Vtbl;
  using Converter = v2::Tallyspeak;
  static constexpr const TypeLibraryDescription& kLibrary = kVersion2Library;
  static const Vtbl kTable;

  // SpellInto already fills a VARIANT, so the result needs no wrapping here. The flag sits at
  // position 2 between texts 0, 1 and 3, 4, as in kVersion2Parameters.
  static HRESULT CallLateBound(Converter& converter, const DispatchArguments& arguments,
                               VARIANT* result) noexcept {
    return SpellInto(converter, arguments.text(0), arguments.text(1), arguments.flag(2),
                     arguments.text(3), arguments.text(4), result);
  }
};

using Object = TallyspeakObject<Version2>;

HRESULT VORLUNE_METHOD fchange(_Tallyspeak2* self, BSTR sStrNum, BSTR sCase,
                               VARIANT_BOOL bUseCurrency, BSTR strCurrencyType,
                               BSTR strCurrencyUnit, VARIANT* result) {
  Object& object = Object::Of(self);
  if (!object.OnOwnerThread()) return RPC_E_WRONG_THREAD;
  // Must come before SpellInto, which writes through the pointer at once.
  if (result == nullptr) return E_POINTER;
  return SpellInto(object.converter(), ViewOf(sStrNum), ViewOf(sCase), bUseCurrency,
                   ViewOf(strCurrencyType), ViewOf(strCurrencyUnit), result);
}

// The entries are matched to slots by position, so fchange has to stay last, after the seven
// inherited ones.
const _Tallyspeak2Vtbl Version2::kTable = {
    Object::QueryInterface<_Tallyspeak2>, Object::AddRef<_Tallyspeak2>,
    Object::Release<_Tallyspeak2>,        Object::GetTypeInfoCount<_Tallyspeak2>,
    Object::GetTypeInfo<_Tallyspeak2>,    Object::GetIDsOfNames<_Tallyspeak2>,
    Object::Invoke<_Tallyspeak2>,         fchange,
};

}  // namespace

// The version 1 server defines this same function, so a library can link only one of the two. The
// static object keeps the returned reference valid after the call.
const ServerDescription& ThisServer() noexcept {
  static constexpr ServerDescription kServer = {kVersion2Library, Object::Create};
  return kServer;
}

}  // namespace vorlune::component
