/*
 * Walks the text once, copying bytes and skipping each control character by its full length, so
 * the output never outgrows the reserved size.
 */
#include "tool_support/terminal_text.h"

#include "output/control_characters.h"

namespace vorlune::tool_support {

std::string MaskControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t length = ControlCharacterAt(text, i); length > 0) {
      out += '?';
      i += length;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace vorlune::tool_support
