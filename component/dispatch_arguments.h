// Late-bound arguments: the variants a caller passes to Invoke, checked against the method's
// parameters and converted to text and flags by the component model's conversions
// (dispatch_services.h).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "component/com_platform.h"
#include "component/type_library.h"

namespace vorlune::component {

// The converted arguments of one call, in declared order; views may point into the caller's
// BSTRs, which outlive the call.
class DispatchArguments {
 public:
  std::u16string_view text(std::size_t position) const noexcept { return texts_[position]; }
  VARIANT_BOOL flag(std::size_t position) const noexcept { return flags_[position]; }

 private:
  friend HRESULT ReadDispatchArguments(const DISPPARAMS&, const MethodDescription&, LCID,
                                       DispatchArguments&, UINT*);
  std::array<std::u16string_view, kMaxParameters> texts_{};
  std::array<VARIANT_BOOL, kMaxParameters> flags_{};
  std::array<std::u16string, kMaxParameters> storage_{};  // texts made from numbers
};

// Fills `arguments` from `params` for `method`: positional arguments, then named ones (their
// dispatch IDs are the parameters' positions) in any order; a text given for a flag is read
// in the caller's `locale`. S_OK, or the reason the call cannot be made: DISP_E_BADPARAMCOUNT
// (none given, or too many), E_INVALIDARG (no rgvarg, or the named ones not described),
// DISP_E_PARAMNOTFOUND (a named argument for no parameter or for one already given),
// DISP_E_PARAMNOTOPTIONAL, DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW; for the last four
// *argument_error (when not NULL) receives the argument's index in rgvarg, where it has one.
// Throws std::bad_alloc.
HRESULT ReadDispatchArguments(const DISPPARAMS& params, const MethodDescription& method,
                              LCID locale, DispatchArguments& arguments, UINT* argument_error);

}  // namespace vorlune::component
