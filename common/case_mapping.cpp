#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <limits>

#include "common/error.h"
#include "common/text_encoding.h"
#include "common/text_ops.h"

namespace vorlune {
namespace {

using IcuCaseMapping = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*,
                                   UErrorCode*);

// Full case mapping through ICU with the root locale. The result is written into a buffer as
// long as the source; only a result that grows ("ß" -> "SS") needs the one resize.
Text MapWithIcu(TextView text, IcuCaseMapping map) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    RaiseError(kOutOfMemory);  // beyond ICU's 32-bit lengths
  }
  const auto source_length = static_cast<int32_t>(text.size());
  Text out(text.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = map(out.data(), source_length, text.data(), source_length, "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    length = map(out.data(), length, text.data(), source_length, "", &status);
  }
  // U_STRING_NOT_TERMINATED_WARNING is the normal outcome of an exactly full buffer.
  if (U_FAILURE(status))
    RaiseError(status == U_MEMORY_ALLOCATION_ERROR ? kOutOfMemory : kInternalError);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

Text MapCase(TextView text, CaseDirection direction) {
  if (IsAscii(text)) {
    Text out(text);
    MapAsciiCase(out.data(), out.size(), direction);
    return out;
  }
  return MapWithIcu(text, direction == CaseDirection::kUpper ? u_strToUpper : u_strToLower);
}

bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept {
  // A code point takes at most two units and lower-cases to at least one, so the lower-case
  // form has at least half as many units as `text`.
  if ((text.size() + 1) / 2 > lower.size()) return false;
  std::size_t j = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c < 0x80) {
      if (j == lower.size() || lower[j] != MapAsciiCase(c, CaseDirection::kLower)) return false;
      ++i;
      ++j;
      continue;
    }
    // A non-ASCII code point, lower-cased on its own with ICU's full mapping. In the root
    // locale the only mapping that depends on context is that of capital sigma, whose two
    // outcomes are both Greek letters, so mapping alone cannot change the verdict against
    // ASCII `lower`.
    const std::size_t start = i;
    const bool pair =
        i + 1 < text.size() && (c & 0xFC00) == 0xD800 && (text[i + 1] & 0xFC00) == 0xDC00;
    i += pair ? 2 : 1;
    UChar mapped[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        u_strToLower(mapped, 8, text.data() + start, static_cast<int32_t>(i - start), "", &status);
    if (U_FAILURE(status)) return false;  // longer than 8 units: never ASCII of one code point
    for (int32_t k = 0; k < length; ++k) {
      if (j == lower.size() || lower[j] != mapped[k]) return false;
      ++j;
    }
  }
  return j == lower.size();
}

}  // namespace vorlune
