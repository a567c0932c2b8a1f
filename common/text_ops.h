// Letter case: the platform's case mapping (ICU on Linux, the Windows API, the JavaScript engine
// in the WebAssembly build; each in a case_mapping file of its own), and the ASCII mapping
// every caller shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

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

// `unit` in `direction`'s case when it is an ASCII letter, else as it is. An ASCII letter and
// its other case differ in bit 0x20 alone. For UTF-16 units and UTF-8 bytes alike: no byte of a
// multi-byte sequence is an ASCII letter.
template <class Unit>
constexpr Unit MapAsciiCase(Unit unit, CaseDirection direction) noexcept {
  const Unit first = direction == CaseDirection::kUpper ? Unit{'a'} : Unit{'A'};
  const bool letter = static_cast<std::make_unsigned_t<Unit>>(unit - first) < 26;
  return static_cast<Unit>(letter ? unit ^ 0x20 : unit);
}

// Maps the ASCII letters of units[0, size) in place. No early exit, so that the loop runs as
// vector code.
template <class Unit>
void MapAsciiCase(Unit* units, std::size_t size, CaseDirection direction) noexcept {
  for (std::size_t i = 0; i < size; ++i) units[i] = MapAsciiCase(units[i], direction);
}

// Whether `a` and `b` are the same but for the case of ASCII letters.
template <class Unit>
constexpr bool EqualsIgnoringAsciiCase(
    std::basic_string_view<Unit> a, std::type_identity_t<std::basic_string_view<Unit>> b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (MapAsciiCase(a[i], CaseDirection::kLower) != MapAsciiCase(b[i], CaseDirection::kLower)) {
      return false;
    }
  }
  return true;
}

}  // namespace vorlune
