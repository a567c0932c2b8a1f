/*
 * Hands out a library's class object and builds BSTR results from text pieces. Both functions
 * empty their output before the work that can fail, so an early failure leaves NULL there.
 */
#include "component/server_entry_points.h"

#include <algorithm>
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

bool StorePieces(void* context, const std::u16string_view* pieces, std::size_t count) noexcept {
  BSTR& result = *static_cast<BSTR*>(context);
  // Freed before the pieces are read, so none may point into the old string.
  SysFreeString(result);
  result = nullptr;
  std::size_t size = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Subtracting from the limit keeps the sum from wrapping: with room for 10 more, a piece of 11
    // is refused.
    if (pieces[i].size() > std::numeric_limits<UINT>::max() - size) return false;
    size += pieces[i].size();
  }
  if (count == 1) {
    result = SysAllocStringLen(OleTextOf(pieces[0].data()), static_cast<UINT>(size));
    return result != nullptr;
  }
  // Without source text this only reserves the space; zero pieces give an empty BSTR, not NULL.
  result = SysAllocStringLen(nullptr, static_cast<UINT>(size));
  if (result == nullptr) return false;
  OLECHAR* out = result;
  for (std::size_t i = 0; i < count; ++i) {
    std::copy(pieces[i].begin(), pieces[i].end(), out);
    out += pieces[i].size();
  }
  return true;
}

}  // namespace vorlune::component
