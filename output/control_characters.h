// Finding control characters in UTF-8 input, so that a door can refuse or mask what a terminal
// would act on.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorlune {

// The length of the control character at utf8[i], or 0: C0 controls and DEL as one byte, C1
// controls as their UTF-8 encoding (C2 80 to C2 9F), so that a caller can refuse or mask what a
// terminal would act on. Bytes that are not valid UTF-8 are no control: decoded, they are
// U+FFFD, which is printable. Requires i < utf8.size().
std::size_t ControlCharacterAt(std::string_view utf8, std::size_t i) noexcept;

// Whether `utf8` holds a control character as ControlCharacterAt finds them.
bool HasControlCharacter(std::string_view utf8) noexcept;

}  // namespace vorlune
