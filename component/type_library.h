// What each version's type library says: the library, the class, the dual interface and its one
// method with its parameters. Dispatch reads the method from here, registration the rest.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "component/com_platform.h"

namespace vorlune::component {

enum class ParameterKind {
  kText,  // BSTR
  kFlag,  // VARIANT_BOOL
};

struct ParameterDescription {
  std::u16string_view name;
  ParameterKind kind;
  bool optional;  // may be left out: a missing text is empty, a flag false (the type library's
                  // default values)
};

struct MethodDescription {
  std::u16string_view name;
  DISPID dispid;
  std::span<const ParameterDescription> parameters;  // in declared order
};

struct TypeLibraryDescription {
  const char* library_name;
  GUID libid;
  WORD major;
  WORD minor;
  LCID locale;
  const char* class_name;
  const char* class_version;
  GUID clsid;
  const char* prog_id;
  const char* threading_model;
  const char* interface_name;
  GUID iid;
  MethodDescription method;
};

// The most parameters a method has; dispatch keeps the converted arguments in arrays this big.
inline constexpr std::size_t kMaxParameters = 5;

inline constexpr std::array<ParameterDescription, 5> kVersion2Parameters = {{
    {u"sStrNum", ParameterKind::kText, false},
    {u"sCase", ParameterKind::kText, true},
    {u"bUseCurrency", ParameterKind::kFlag, true},
    {u"strCurrencyType", ParameterKind::kText, true},
    {u"strCurrencyUnit", ParameterKind::kText, true},
}};

inline constexpr std::array<ParameterDescription, 3> kVersion1Parameters = {{
    {u"sNumber", ParameterKind::kText, false},
    {u"bUseForChecks", ParameterKind::kFlag, true},
    {u"sCurrency", ParameterKind::kText, true},
}};

inline constexpr TypeLibraryDescription kVersion2Library = {
    .library_name = "Vorlune",
    .libid = LIBID_Vorlune2,
    .major = 2,
    .minor = 0,
    .locale = VORLUNE_TYPELIB_LOCALE,
    .class_name = "Tallyspeak",
    .class_version = "1.0",
    .clsid = CLSID_Tallyspeak2,
    .prog_id = VORLUNE_PROG_ID_BYTES,
    .threading_model = "Apartment",
    .interface_name = "_Tallyspeak",
    .iid = IID__Tallyspeak2,
    .method = {u"fchange", VORLUNE_DISPID_METHOD, kVersion2Parameters},
};

inline constexpr TypeLibraryDescription kVersion1Library = {
    .library_name = "Vorlune",
    .libid = LIBID_Vorlune1,
    .major = 1,
    .minor = 0,
    .locale = VORLUNE_TYPELIB_LOCALE,
    .class_name = "Tallyspeak",
    .class_version = "1.0",
    .clsid = CLSID_Tallyspeak1,
    .prog_id = VORLUNE_PROG_ID_BYTES,
    .threading_model = "Apartment",
    .interface_name = "_Tallyspeak",
    .iid = IID__Tallyspeak1,
    .method = {u"fChange", VORLUNE_DISPID_METHOD, kVersion1Parameters},
};

static_assert(kVersion2Parameters.size() <= kMaxParameters);
static_assert(kVersion1Parameters.size() <= kMaxParameters);

}  // namespace vorlune::component
