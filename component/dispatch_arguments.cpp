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

}  // namespace

HRESULT ReadDispatchArguments(const DISPPARAMS& params, const MethodDescription& method,
                              LCID locale, DispatchArguments& arguments, UINT* argument_error) {
  if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  const std::size_t given = params.cArgs;
  if (given == 0 || given > method.parameters.size()) return DISP_E_BADPARAMCOUNT;
  if (params.rgvarg == nullptr) return E_INVALIDARG;

  for (std::size_t position = 0; position < method.parameters.size(); ++position) {
    const ParameterDescription& parameter = method.parameters[position];
    const bool is_text = parameter.kind == ParameterKind::kText;
    // The caller lists the arguments last first. A missing trailing argument and one passed
    // as left out are the same: an optional text is then empty, an optional flag false.
    const std::size_t index = given - 1 - position;
    if (position >= given || IsLeftOut(params.rgvarg[index])) {
      if (!parameter.optional) {
        if (argument_error != nullptr) *argument_error = static_cast<UINT>(index);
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
      if (argument_error != nullptr) *argument_error = static_cast<UINT>(index);
      return result;
    }
  }
  return S_OK;
}

}  // namespace vorlune::component
