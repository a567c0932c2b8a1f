// BSTR, VARIANT and GUID text functions. They live in the platform library only, so that a text
// allocated in one module is freed by the same allocator in every other.
#include <cstdlib>
#include <cstring>

#include "platform/guid_text.h"
#include "vorlune/automation.h"

namespace {

// The byte count before the units: a BSTR points just past it.
using LengthPrefix = std::uint32_t;
// The prefix counts bytes in 32 bits, and the units plus NUL must stay representable in it.
constexpr UINT kMaxStringUnits = 0x7FFFFFFE;

LengthPrefix* PrefixOf(BSTR text) {
  return reinterpret_cast<LengthPrefix*>(reinterpret_cast<char*>(text) - sizeof(LengthPrefix));
}

}  // namespace

VORLUNE_PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  if (length > kMaxStringUnits) return nullptr;
  const std::size_t units = static_cast<std::size_t>(length);
  void* block = std::malloc(sizeof(LengthPrefix) + (units + 1) * sizeof(OLECHAR));
  if (block == nullptr) return nullptr;
  // malloc's alignment covers the prefix; the units after it are 4-byte aligned.
  *static_cast<LengthPrefix*>(block) = static_cast<LengthPrefix>(units * sizeof(OLECHAR));
  auto* units_start = reinterpret_cast<OLECHAR*>(static_cast<char*>(block) + sizeof(LengthPrefix));
  if (text != nullptr) {
    std::memcpy(units_start, text, units * sizeof(OLECHAR));
  } else {
    std::memset(units_start, 0, units * sizeof(OLECHAR));
  }
  units_start[units] = u'\0';
  return units_start;
}

VORLUNE_PLATFORM_API BSTR SysAllocString(const OLECHAR* text) {
  std::size_t length = 0;
  if (text != nullptr) {
    while (text[length] != u'\0') {
      if (++length > kMaxStringUnits) return nullptr;
    }
  }
  return SysAllocStringLen(text != nullptr ? text : u"", static_cast<UINT>(length));
}

VORLUNE_PLATFORM_API void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(PrefixOf(text));
}

VORLUNE_PLATFORM_API UINT SysStringLen(BSTR text) {
  return text == nullptr ? 0 : *PrefixOf(text) / sizeof(OLECHAR);
}

VORLUNE_PLATFORM_API void VariantInit(VARIANT* value) {
  if (value == nullptr) return;
  std::memset(value, 0, sizeof(VARIANT));
  value->vt = VT_EMPTY;
}

VORLUNE_PLATFORM_API HRESULT VariantClear(VARIANT* value) {
  if (value == nullptr) return E_INVALIDARG;
  switch (value->vt) {
    case VT_BSTR:
      SysFreeString(value->bstrVal);
      break;
    case VT_UNKNOWN:
      if (value->punkVal != nullptr) value->punkVal->lpVtbl->Release(value->punkVal);
      break;
    case VT_DISPATCH:
      if (value->pdispVal != nullptr) value->pdispVal->lpVtbl->Release(value->pdispVal);
      break;
    default:
      break;  // scalars and VT_BYREF own nothing
  }
  VariantInit(value);
  return S_OK;
}

VORLUNE_PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
  if (text == nullptr || clsid == nullptr) return E_INVALIDARG;
  std::size_t length = 0;
  // A GUID text is 38 units; looking one further is enough to refuse anything longer.
  while (length < 39 && text[length] != u'\0') ++length;
  const auto guid = vorlune::platform::ParseGuid(std::u16string_view(text, length));
  if (!guid) return CO_E_CLASSSTRING;
  *clsid = *guid;
  return S_OK;
}

VORLUNE_PLATFORM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
  constexpr int kUnitsWithNul = 39;
  if (guid == nullptr || buffer == nullptr || capacity < kUnitsWithNul) return 0;
  std::string text;
  try {
    text = vorlune::platform::FormatGuid(*guid);
  } catch (...) {
    return 0;
  }
  for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
  buffer[text.size()] = u'\0';
  return kUnitsWithNul;
}
