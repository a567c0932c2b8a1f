// GUIDs as the registry and the activation functions write them:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vorlune/automation.h"

namespace vorlune::platform {

// Upper-case hexadecimal in braces, 38 characters. Allocates; throws only std::bad_alloc.
std::string FormatGuid(const GUID& guid);

// Reads the braced form, either letter case; nullopt for any other text.
std::optional<GUID> ParseGuid(std::string_view text) noexcept;
std::optional<GUID> ParseGuid(std::u16string_view text) noexcept;

}  // namespace vorlune::platform
