#include "component/server_entry_points.h"

#include <limits>

namespace vorlune::component {

HRESULT GetServerClassObject(const TypeLibraryDescription& library, CreateObjectFunction create,
                             REFCLSID clsid, REFIID iid, void** object) noexcept {
  if (object == nullptr || IsMissing(clsid) || IsMissing(iid)) {
    if (object != nullptr) *object = nullptr;
    return E_POINTER;
  }
  *object = nullptr;
  if (!IsSameGuid(clsid, library.clsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return GetClassFactory(create, iid, object);
}

HRESULT StoreText(std::u16string_view text, BSTR* result) noexcept {
  // A BSTR's length is a UINT: a longer text cannot be one, and is not cut to fit.
  if (text.size() > std::numeric_limits<UINT>::max()) {
    *result = nullptr;
    return E_OUTOFMEMORY;
  }
  *result = SysAllocStringLen(OleTextOf(text.data()), static_cast<UINT>(text.size()));
  return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace vorlune::component
