#include "component/dispatch_arguments.h"

#include "component/dispatch_services.h"

namespace vorlune::component {
namespace {

// An argument the caller left out: VT_ERROR holding DISP_E_PARAMNOTFOUND, as it stands or
// behind one VT_BYREF | VT_VARIANT.
bool IsLeftOut(const VARIANT& value) noexcept {
  const VARIANT* target = &value;
  if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr) target = value.pvarVal;
  return target->vt == VT_ERROR && target->scode == DISP_E_PARAMNOTFOUND;
}

// Where each parameter's argument stands in rgvarg: the positional ones first (listed last
// first), then the named ones at the parameters their dispatch IDs (positions) give. A
// parameter given twice, or a name that is no parameter, is DISP_E_PARAMNOTFOUND with
// *argument_error at the named argument.
constexpr UINT kNotGiven = ~UINT{0};
using Placement = std::array<UINT, kMaxParameters>;

HRESULT PlaceArguments(const DISPPARAMS& params, std::size_t parameter_count, Placement& placed,
                       UINT* argument_error) noexcept {
  placed.fill(kNotGiven);
  const UINT positional = params.cArgs - params.cNamedArgs;
  for (UINT position = 0; position < positional; ++position) {
    placed[position] = params.cArgs - 1 - position;
  }
  for (UINT index = 0; index < params.cNamedArgs; ++index) {
    const DISPID id = params.rgdispidNamedArgs[index];
    const auto slot = static_cast<std::size_t>(id);
    if (id < 0 || slot >= parameter_count || placed[slot] != kNotGiven) {
      if (argument_error != nullptr) *argument_error = index;
      return DISP_E_PARAMNOTFOUND;
    }
    placed[slot] = index;
  }
  return S_OK;
}

}  // namespace

HRESULT ReadDispatchArguments(const DISPPARAMS& params, const MethodDescription& method,
                              LCID locale, DispatchArguments& arguments, UINT* argument_error) {
  const std::size_t given = params.cArgs;
  if (given == 0 || given > method.parameters.size()) return DISP_E_BADPARAMCOUNT;
  if (params.rgvarg == nullptr || params.cNamedArgs > params.cArgs ||
      (params.cNamedArgs != 0 && params.rgdispidNamedArgs == nullptr)) {
    return E_INVALIDARG;
  }
  Placement placed;
  const HRESULT placement =
      PlaceArguments(params, method.parameters.size(), placed, argument_error);
  if (FAILED(placement)) return placement;

  for (std::size_t position = 0; position < method.parameters.size(); ++position) {
    const ParameterDescription& parameter = method.parameters[position];
    const bool is_text = parameter.kind == ParameterKind::kText;
    // An argument not given and one passed as left out are the same: an optional text is then
    // empty, an optional flag false.
    const UINT index = placed[position];
    if (index == kNotGiven || IsLeftOut(params.rgvarg[index])) {
      if (!parameter.optional) {
        if (argument_error != nullptr && index != kNotGiven) *argument_error = index;
        return DISP_E_PARAMNOTOPTIONAL;
      }
      continue;  // the arguments start as empty texts and false flags
    }
    const VARIANT& value = params.rgvarg[index];
    // The argument types clients pass nearly always, a text for a text and a flag for a flag,
    // taken as they stand: the same values the general conversion gives them.
    HRESULT result = S_OK;
    if (is_text && value.vt == VT_BSTR) {
      arguments.texts_[position] = ViewOf(value.bstrVal);
    } else if (!is_text && value.vt == VT_BOOL) {
      arguments.flags_[position] = value.boolVal;
    } else if (is_text) {
      result = ConvertToText(value, arguments.storage_[position], arguments.texts_[position]);
    } else {
      result = ConvertToFlag(value, locale, arguments.flags_[position]);
    }
    if (FAILED(result)) {
      if (argument_error != nullptr) *argument_error = index;
      return result;
    }
  }
  return S_OK;
}

}  // namespace vorlune::component
