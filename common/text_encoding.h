// Text between UTF-8 bytes and the converters' UTF-16, into reused buffers, and as JSON string
// literals: the command line and the C API write the same bytes.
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

// Copies `utf8` into `out` (room for utf8.size() units) widened unit by unit when every byte
// is ASCII, and says whether it was; otherwise `out` holds garbage. No allocation.
bool WidenIfAscii(std::string_view utf8, char16_t* out) noexcept;

// Replaces `out` by `utf8` decoded, each ill-formed sequence as one U+FFFD (as Utf8ToUtf16
// does). ASCII text, which is what number lines are, reuses the capacity of `out` and so does
// not allocate once `out` is large enough. Throws only std::bad_alloc.
void DecodeUtf8Into(Text& out, std::string_view utf8);

// Appends `text` as UTF-8, a lone surrogate as U+FFFD (as AppendUtf8 does). Throws only
// std::bad_alloc.
void AppendAsUtf8(std::string& out, TextView text);

// Appends `text` as a JSON string literal in UTF-8, quotes included: '"' and '\' escaped, the
// control characters U+0000 to U+001F as \b \t \n \f \r or \u00XX, DEL and the C1 controls
// U+007F to U+009F as \u00XX too (so that no control character reaches a terminal raw),
// everything else as its UTF-8 bytes, a lone surrogate as U+FFFD. Throws only std::bad_alloc.
void AppendJsonString(std::string& out, TextView text);

// The length of the control character at utf8[i], or 0: C0 controls and DEL as one byte, C1
// controls as their UTF-8 encoding (C2 80 to C2 9F), so that a caller can refuse or mask what a
// terminal would act on. Bytes that are not valid UTF-8 are no control: decoded, they are
// U+FFFD, which is printable. Requires i < utf8.size().
std::size_t ControlCharacterAt(std::string_view utf8, std::size_t i) noexcept;

// Whether `utf8` holds a control character as ControlCharacterAt finds them.
bool HasControlCharacter(std::string_view utf8) noexcept;

}  // namespace vorlune
