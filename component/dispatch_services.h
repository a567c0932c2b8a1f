// What late-bound dispatch takes from the component model: the type description that
// GetTypeInfo hands out, the resolution of names to dispatch IDs, and the conversion of an
// argument to its parameter's type. On Windows oleaut32 does all three from the type library
// in the library's resources (dispatch_services_windows.cpp); Vorlune's stand-in offers no type
// description and converts as vorlune/component.h lists (dispatch_services.cpp).
#pragma once

#include <string>
#include <string_view>

#include "component/com_platform.h"
#include "component/type_library.h"

namespace vorlune::component {

// The type description of one object, loaded when first asked for and released with the
// object, so that resolving names does not load the type library on every call. Used on the
// object's own thread only.
class TypeDescription {
 public:
  explicit TypeDescription(const TypeLibraryDescription& library) noexcept : library_(library) {}
  ~TypeDescription();
  TypeDescription(const TypeDescription&) = delete;
  TypeDescription& operator=(const TypeDescription&) = delete;

  // IDispatch::GetTypeInfoCount: how many type descriptions the object offers (0 or 1).
  static UINT Count() noexcept;

  // IDispatch::GetTypeInfo: the description of the library's interface with one reference in
  // *info, or NULL and the reason (DISP_E_BADINDEX for an index other than 0, or none offered).
  HRESULT Get(UINT index, ITypeInfo** info) noexcept;

  // IDispatch::GetIDsOfNames: names[0] is a member, the others its parameters. Unknown names
  // get DISPID_UNKNOWN and the answer DISP_E_UNKNOWNNAME.
  HRESULT ResolveNames(LPOLESTR* names, UINT count, LCID locale, DISPID* ids) noexcept;

 private:
  const TypeLibraryDescription& library_;
  ITypeInfo* loaded_ = nullptr;  // Windows only
};

// An argument that the caller did pass, converted for a text or a flag parameter. A text made
// by the conversion lives in `storage`, which `text` then views; a number is written the same
// way whatever the caller's locale, as the method reads it (a "." before any fraction), while
// a text given for a flag is read in the caller's `locale`. DISP_E_TYPEMISMATCH (NaN and the
// infinities for a text too) or DISP_E_OVERFLOW when the value does not convert. Throws
// std::bad_alloc.
HRESULT ConvertToText(const VARIANT& value, std::u16string& storage, std::u16string_view& text);
HRESULT ConvertToFlag(const VARIANT& value, LCID locale, VARIANT_BOOL& flag);

}  // namespace vorlune::component
