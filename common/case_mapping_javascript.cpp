// Letter case in the WebAssembly build, by the JavaScript engine (toUpperCase, toLowerCase):
// the full mapping without a locale, as ICU's root locale gives it on Linux ("ß" -> "SS"), at
// the engine's Unicode version. Lone surrogates pass through unchanged.
#include <emscripten/emscripten.h>

#include <cstddef>

#include "common/text_ops.h"

// Maps `length` units at `text` (upper when `upper` is nonzero), writes the result to `out`
// when it fits `capacity` units, and returns its length either way. The source is read in
// pieces: fromCharCode takes each unit as an argument, and engines cap the argument count.
EM_JS(std::size_t, vorlune_map_case,
      (const char16_t* text, std::size_t length, int upper, char16_t* out, std::size_t capacity), {
        var source = "";
        var at = text >>> 1;
        var end = at + (length >>> 0);
        for (; at < end; at += 8192) {
          source += String.fromCharCode.apply(null, HEAPU16.subarray(at, Math.min(at + 8192, end)));
        }
        var mapped = upper ? source.toUpperCase() : source.toLowerCase();
        if (mapped.length <= capacity >>> 0) {
          var into = out >>> 1;
          for (var i = 0; i < mapped.length; ++i) HEAPU16[into + i] = mapped.charCodeAt(i);
        }
        return mapped.length;
      });

namespace vorlune {
namespace {

Text Map(TextView text, int upper) {
  Text out(text.size(), u'\0');
  const std::size_t length =
      vorlune_map_case(text.data(), text.size(), upper, out.data(), out.size());
  // Only a mapping that grows ("ß" -> "SS") needs the second pass.
  if (length > out.size()) {
    out.resize(length);
    vorlune_map_case(text.data(), text.size(), upper, out.data(), out.size());
  }
  out.resize(length);
  return out;
}

}  // namespace

Text MapCase(TextView text, CaseDirection direction) {
  return Map(text, direction == CaseDirection::kUpper ? 1 : 0);
}

bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept {
  // `lower` is a short keyword; a mapping longer than the buffer cannot equal it. A code point
  // takes at most two units and lower-cases to at least one, so a text of more than twice
  // the keyword's length differs without asking the engine.
  constexpr std::size_t kLongest = 64;
  if (text.empty()) return lower.empty();
  if (lower.size() > kLongest || (text.size() + 1) / 2 > lower.size()) return false;
  char16_t mapped[kLongest];
  const std::size_t length = vorlune_map_case(text.data(), text.size(), 0, mapped, kLongest);
  return length == lower.size() && std::u16string_view(mapped, length) == lower;
}

}  // namespace vorlune
