// Letter case: the platform's case mapping (ICU on Linux, the Windows API, the JavaScript engine
// in the WebAssembly build; each in a case_mapping file of its own), and the ASCII mapping
// every caller shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vorlune/types.h"

namespace vorlune {

enum class CaseDirection { kUpper, kLower };

// Unicode full case mapping with the root locale, independent of the process locale
// ("Złoty" -> "ZŁOTY", "ß" -> "SS"). Lone surrogates are kept as they are. ASCII text takes a
// fast path. One allocation for the result when it does not fit the small-string buffer, and
// one more only when the mapped text is longer than the source. Raise error 7 for a text of
// 2^31 units or more (beyond ICU's lengths); std::bad_alloc when memory runs out.
Text MapCase(TextView text, CaseDirection direction);

// True when MapCase(text, kLower) == lower, without allocating. `lower` must be lower-case ASCII
// (any other `lower` may compare unequal even where MapCase agrees). Linear in the length.
bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept;

// Maps the ASCII letters of units[0, size) in place; other units stay as they are. An ASCII
// letter and its other case differ in bit 0x20 alone. No early exit, so that the loop runs as
// vector code.
inline void MapAsciiCase(char16_t* units, std::size_t size, CaseDirection direction) noexcept {
  const char16_t first = direction == CaseDirection::kUpper ? u'a' : u'A';
  for (std::size_t i = 0; i < size; ++i) {
    const bool letter = static_cast<char16_t>(units[i] - first) < 26;
    units[i] = static_cast<char16_t>(letter ? units[i] ^ 0x20 : units[i]);
  }
}

}  // namespace vorlune
