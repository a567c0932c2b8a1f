// Vorlune's stand-in for the component model's dispatch services: no type description, method
// and parameter names resolved in any ASCII letter case, and its own rendition of the automation
// conversions (listed in vorlune/component.h).
#include "component/dispatch_services.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "common/number_text.h"
#include "common/text_ops.h"

namespace vorlune::component {
namespace {

// One argument reduced to the kinds of value the conversions tell apart.
struct Scalar {
  enum class Kind {
    kEmpty,  // VT_EMPTY
    kText,
    kSignedInteger,
    kUnsignedInteger,
    kReal,
    kCurrency,
    kBoolean,
    kUnsupported,
  };
  Kind kind = Kind::kUnsupported;
  std::u16string_view text;
  std::int64_t signed_value = 0;
  std::uint64_t unsigned_value = 0;
  double real = 0;
  std::int64_t currency_count = 0;
  VARIANT_BOOL boolean = 0;
};

// Bytes of the value a VT_BYREF pointer points at, per base type; 0 for types not converted.
std::size_t ReferencedSize(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    default:
      return 0;
  }
}

Scalar Classify(const VARIANT& value, bool reached_by_reference) {
  Scalar scalar;
  using Kind = Scalar::Kind;
  if ((value.vt & VT_BYREF) != 0) {
    // One level of reference, as callers build them; a reference to a reference is refused.
    if (reached_by_reference || value.byref == nullptr) return scalar;
    const VARTYPE base = static_cast<VARTYPE>(value.vt & ~VT_BYREF);
    if (base == VT_VARIANT) return Classify(*value.pvarVal, true);
    const std::size_t size = ReferencedSize(base);
    if (size == 0) return scalar;
    // The union starts every member at its first byte, so the referenced bytes copied there
    // read back as the same member of a by-value variant.
    VARIANT copy{};
    copy.vt = base;
    std::memcpy(&copy.llVal, value.byref, size);
    return Classify(copy, true);
  }
  switch (value.vt) {
    case VT_EMPTY:
      scalar.kind = Kind::kEmpty;
      break;
    case VT_BSTR:
      scalar.kind = Kind::kText;
      scalar.text = ViewOf(value.bstrVal);
      break;
    case VT_I1:
      scalar = {Kind::kSignedInteger, {}, static_cast<signed char>(value.cVal)};
      break;
    case VT_I2:
      scalar = {Kind::kSignedInteger, {}, value.iVal};
      break;
    case VT_I4:
      scalar = {Kind::kSignedInteger, {}, value.lVal};
      break;
    case VT_INT:
      scalar = {Kind::kSignedInteger, {}, value.intVal};
      break;
    case VT_I8:
      scalar = {Kind::kSignedInteger, {}, value.llVal};
      break;
    case VT_UI1:
      scalar = {Kind::kUnsignedInteger, {}, 0, value.bVal};
      break;
    case VT_UI2:
      scalar = {Kind::kUnsignedInteger, {}, 0, value.uiVal};
      break;
    case VT_UI4:
      scalar = {Kind::kUnsignedInteger, {}, 0, value.ulVal};
      break;
    case VT_UINT:
      scalar = {Kind::kUnsignedInteger, {}, 0, value.uintVal};
      break;
    case VT_UI8:
      scalar = {Kind::kUnsignedInteger, {}, 0, value.ullVal};
      break;
    case VT_R8:
      scalar.kind = Kind::kReal;
      scalar.real = value.dblVal;
      break;
    case VT_CY:
      scalar.kind = Kind::kCurrency;
      scalar.currency_count = value.cyVal.int64;
      break;
    case VT_BOOL:
      scalar.kind = Kind::kBoolean;
      scalar.boolean = value.boolVal;
      break;
    default:
      break;
  }
  return scalar;
}

template <class Integer>
void AppendDigits(std::u16string& out, Integer value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  static_cast<void>(error);  // 24 characters hold every 64-bit integer
  out.assign(buffer, end);
}

bool IsAsciiBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A text parameter: the text itself or a number written as text.
HRESULT ToText(const Scalar& scalar, std::u16string& storage, std::u16string_view& out) {
  using Kind = Scalar::Kind;
  switch (scalar.kind) {
    case Kind::kEmpty:
      out = {};
      return S_OK;
    case Kind::kText:
      out = scalar.text;
      return S_OK;
    case Kind::kSignedInteger:
      AppendDigits(storage, scalar.signed_value);
      break;
    case Kind::kUnsignedInteger:
      AppendDigits(storage, scalar.unsigned_value);
      break;
    case Kind::kReal:
      if (!std::isfinite(scalar.real)) return DISP_E_TYPEMISMATCH;
      storage = DoubleToText(scalar.real).view();
      break;
    case Kind::kCurrency:
      storage = CurrencyToText(Currency::FromCount(scalar.currency_count)).view();
      break;
    case Kind::kBoolean:
      storage = scalar.boolean != 0 ? u"True" : u"False";
      break;
    case Kind::kUnsupported:
      return DISP_E_TYPEMISMATCH;
  }
  out = storage;
  return S_OK;
}

VARIANT_BOOL FlagOf(bool value) {
  return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// A flag parameter: a flag as it stands, any number as zero or not, or text naming either.
HRESULT ToFlag(const Scalar& scalar, VARIANT_BOOL& out) {
  using Kind = Scalar::Kind;
  switch (scalar.kind) {
    case Kind::kEmpty:
      out = VARIANT_FALSE;
      return S_OK;
    case Kind::kBoolean:
      out = scalar.boolean;
      return S_OK;
    case Kind::kSignedInteger:
      out = FlagOf(scalar.signed_value != 0);
      return S_OK;
    case Kind::kUnsignedInteger:
      out = FlagOf(scalar.unsigned_value != 0);
      return S_OK;
    case Kind::kReal:
      out = FlagOf(scalar.real != 0);
      return S_OK;
    case Kind::kCurrency:
      out = FlagOf(scalar.currency_count != 0);
      return S_OK;
    case Kind::kText: {
      const std::u16string_view word = TrimBlanks(scalar.text);
      if (EqualsIgnoringAsciiCase(word, u"True")) {
        out = VARIANT_TRUE;
        return S_OK;
      }
      if (EqualsIgnoringAsciiCase(word, u"False")) {
        out = VARIANT_FALSE;
        return S_OK;
      }
      try {
        out = FlagOf(TextToDouble(scalar.text) != 0);
        return S_OK;
      } catch (const AutomationError& error) {
        return error.number() == kOverflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
      }
    }
    case Kind::kUnsupported:
      break;
  }
  return DISP_E_TYPEMISMATCH;
}

// True when `name` is `member` in any ASCII letter case.
bool MemberNameMatches(const OLECHAR* name, std::u16string_view member) noexcept {
  if (name == nullptr) return false;
  std::size_t length = 0;
  // Looking one unit past the member's length is enough to tell a longer name apart.
  while (length <= member.size() && name[length] != u'\0') ++length;
  return EqualsIgnoringAsciiCase(std::u16string_view(name, length), member);
}

}  // namespace

TypeDescription::~TypeDescription() = default;

UINT TypeDescription::Count() noexcept {
  return 0;
}

HRESULT TypeDescription::Get(UINT, ITypeInfo** info) noexcept {
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT TypeDescription::ResolveNames(LPOLESTR* names, UINT count, LCID, DISPID* ids) noexcept {
  const MethodDescription& method = library_.method;
  const bool method_known = MemberNameMatches(names[0], method.name);
  ids[0] = method_known ? method.dispid : DISPID_UNKNOWN;
  bool all_known = method_known;
  // The method's parameters, for named arguments: each one's ID is its position.
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    for (std::size_t position = 0; method_known && position < method.parameters.size();
         ++position) {
      if (MemberNameMatches(names[i], method.parameters[position].name)) {
        ids[i] = static_cast<DISPID>(position);
      }
    }
    all_known = all_known && ids[i] != DISPID_UNKNOWN;
  }
  return all_known ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT ConvertToText(const VARIANT& value, std::u16string& storage, std::u16string_view& text) {
  return ToText(Classify(value, false), storage, text);
}

HRESULT ConvertToFlag(const VARIANT& value, LCID, VARIANT_BOOL& flag) {
  return ToFlag(Classify(value, false), flag);
}

}  // namespace vorlune::component
