// Text between UTF-8 bytes and the converters' UTF-16, into reused buffers; which texts are
// ASCII and which characters are controls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vorlune/types.h"

namespace vorlune {

// C0 controls, DEL and the C1 controls: what a terminal may act on, so that no text of this
// system reaches one raw.
constexpr bool IsControlCharacter(char32_t c) noexcept {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Whether every unit of `text` is below 0x80. No early exit, so that the loop runs as vector
// code: the texts are short, and all ASCII but for caller words.
inline bool IsAscii(TextView text) noexcept {
  char16_t all_bits = 0;
  for (const char16_t unit : text) all_bits |= unit;
  return all_bits < 0x80;
}

// Copies `utf8` into `out` (room for utf8.size() units) widened unit by unit when every byte
// is ASCII, and says whether it was; otherwise `out` holds garbage. No allocation.
bool WidenIfAscii(std::string_view utf8, char16_t* out) noexcept;

// Copies `text` into `out` (room for text.size() bytes) narrowed unit by unit when every unit
// is ASCII, and says whether it was; otherwise `out` holds garbage. No allocation.
bool NarrowIfAscii(TextView text, char* out) noexcept;

// Replaces `out` by `utf8` decoded, each ill-formed sequence as one U+FFFD (as Utf8ToUtf16
// does). ASCII text, which is what number lines are, reuses the capacity of `out` and so does
// not allocate once `out` is large enough. Throws only std::bad_alloc.
void DecodeUtf8Into(Text& out, std::string_view utf8);

}  // namespace vorlune
