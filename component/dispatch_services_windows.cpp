// Dispatch services on Windows, all from oleaut32: the type description from the type library
// in this library's own resources, names resolved through it, and the platform's argument
// conversions (the ones ITypeInfo::Invoke applies), so scripting clients see the platform's
// rules for numbers, dates and flags given as text.
#include "component/dispatch_services.h"

#include <cmath>

#include "component/this_module.h"

namespace vorlune::component {
namespace {

// A variant that frees what it holds when it goes.
struct OwnedVariant {
  VARIANT value;
  OwnedVariant() noexcept { VariantInit(&value); }
  ~OwnedVariant() { VariantClear(&value); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
};

// A number becomes text in a fixed locale: the method reads a number text the US-English way,
// so in the caller's locale 12.345 would arrive as "12,345" on a German system and be spelled
// as twelve thousand. Text passed as text is not converted, so this only changes numbers.
constexpr LCID kNumberTextLocale = LOCALE_INVARIANT;

// The variant an argument stands for: itself, or the one a VT_BYREF | VT_VARIANT points at.
// NULL for a reference the conversions refuse: a NULL one, or a reference to a reference.
const VARIANT* Referenced(const VARIANT& value) noexcept {
  if ((value.vt & VT_BYREF) == 0) return &value;
  if (value.byref == nullptr) return nullptr;
  if (value.vt != (VT_BYREF | VT_VARIANT)) return &value;
  const VARIANT* inner = value.pvarVal;
  if ((inner->vt & VT_BYREF) != 0) return nullptr;
  return inner;
}

// Whether `value` is a floating-point NaN or infinity (which no number text can say).
bool IsNonFinite(const VARIANT& value) noexcept {
  switch (value.vt) {
    case VT_R8:
      return !std::isfinite(value.dblVal);
    case VT_R4:
      return !std::isfinite(value.fltVal);
    case VT_BYREF | VT_R8:
      return !std::isfinite(*value.pdblVal);
    case VT_BYREF | VT_R4:
      return !std::isfinite(*value.pfltVal);
    default:
      return false;
  }
}

// The conversion, with the references the conversions refuse refused as a type mismatch (the
// platform's own answer to a nested one is E_INVALIDARG, and a NULL one is not checked).
HRESULT Convert(const VARIANT& value, LCID locale, VARTYPE type, OwnedVariant& converted) {
  const VARIANT* source = Referenced(value);
  if (source == nullptr) return DISP_E_TYPEMISMATCH;
  if (type == VT_BSTR && IsNonFinite(*source)) return DISP_E_TYPEMISMATCH;
  // The source is only read; the function's declaration lacks the const.
  return VariantChangeTypeEx(&converted.value, const_cast<VARIANT*>(source), locale, 0, type);
}

// The interface's description from this library's own type library.
HRESULT Load(const TypeLibraryDescription& library, ITypeInfo** info) noexcept {
  std::wstring path;
  try {
    path = ThisModulePath();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  // The library's own copy, whatever is registered (REGKIND_NONE registers nothing).
  ITypeLib* types = nullptr;
  const HRESULT loaded = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &types);
  if (FAILED(loaded)) return loaded;
  const HRESULT found = types->lpVtbl->GetTypeInfoOfGuid(types, library.iid, info);
  types->lpVtbl->Release(types);
  return found;
}

}  // namespace

TypeDescription::~TypeDescription() {
  if (loaded_ != nullptr) loaded_->lpVtbl->Release(loaded_);
}

UINT TypeDescription::Count() noexcept {
  return 1;
}

HRESULT TypeDescription::Get(UINT index, ITypeInfo** info) noexcept {
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  if (loaded_ == nullptr) {
    const HRESULT result = Load(library_, &loaded_);
    if (FAILED(result)) return result;
  }
  loaded_->lpVtbl->AddRef(loaded_);
  *info = loaded_;
  return S_OK;
}

HRESULT TypeDescription::ResolveNames(LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept {
  ITypeInfo* info = nullptr;
  const HRESULT described = Get(0, &info);
  if (FAILED(described)) return described;
  const HRESULT resolved = DispGetIDsOfNames(info, names, count, ids);
  info->lpVtbl->Release(info);
  return resolved;
}

HRESULT ConvertToText(const VARIANT& value, std::u16string& storage, std::u16string_view& text) {
  OwnedVariant converted;
  const HRESULT result = Convert(value, kNumberTextLocale, VT_BSTR, converted);
  if (FAILED(result)) return result;
  storage.assign(ViewOf(converted.value.bstrVal));
  text = storage;
  return S_OK;
}

HRESULT ConvertToFlag(const VARIANT& value, LCID locale, VARIANT_BOOL& flag) {
  OwnedVariant converted;
  const HRESULT result = Convert(value, locale, VT_BOOL, converted);
  if (FAILED(result)) return result;
  flag = converted.value.boolVal;
  return S_OK;
}

}  // namespace vorlune::component
