// Text operations of the platform: case mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vorlune/types.h"

namespace vorlune {

// Unicode full case mapping with the root locale, independent of the process locale
// ("Złoty" -> "ZŁOTY", "ß" -> "SS"). Lone surrogates are kept as they are. ASCII text takes a
// fast path. One allocation for the result when it does not fit the small-string buffer, and
// one more only when the mapped text is longer than the source. Raise error 7 for a text of
// 2^31 units or more (beyond ICU's lengths); std::bad_alloc when memory runs out.
Text ToUpper(TextView text);
Text ToLower(TextView text);

// True when ToLower(text) == lower, without allocating. `lower` must be lower-case ASCII (any
// other `lower` may compare unequal even where ToLower agrees). Linear in the text's length.
bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept;

}  // namespace vorlune
