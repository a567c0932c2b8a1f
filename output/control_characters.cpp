/*
 * Works on raw bytes without decoding: ControlCharacterAt classifies what starts at one index, and
 * HasControlCharacter tries each index in turn until the first hit.
 */
#include "output/control_characters.h"

#include "common/text_encoding.h"

namespace vorlune {

std::size_t ControlCharacterAt(std::string_view utf8, std::size_t i) noexcept {
  const auto byte = static_cast<unsigned char>(utf8[i]);
  if (byte < 0x80) return IsControlCharacter(byte) ? 1 : 0;
  // C2 followed by a continuation byte xx encodes U+00xx.
  if (byte == 0xC2 && i + 1 < utf8.size()) {
    // C2 85 gives 2, while a C2 ending the text gives 0.
    const auto next = static_cast<unsigned char>(utf8[i + 1]);
    if (next >= 0x80 && IsControlCharacter(next)) return 2;
  }
  return 0;
}

bool HasControlCharacter(std::string_view utf8) noexcept {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (ControlCharacterAt(utf8, i) > 0) return true;
  }
  return false;
}

}  // namespace vorlune
