#include "tests/reference/version1_group.h"

#include <cstddef>

#include "common/error.h"
#include "common/padded_words.h"
#include "version1/group_to_words.h"

namespace vorlune::reference {

Text GroupToWords(TextView sGroup, std::int16_t iGroupIndex) {
  // A single character holds a digit, or the integer reading finds no number in it (error 13).
  for (const char16_t character : sGroup) {
    if (character < u'0' || character > u'9') RaiseError(kTypeMismatch);
  }
  const std::size_t fill = (3 - sGroup.size() % 3) % 3;
  unsigned value = 0;
  for (std::size_t position = 0; position < 3 && position < sGroup.size() + fill; ++position) {
    value =
        value * 10 + (position < fill ? 0 : static_cast<unsigned>(sGroup[position - fill] - u'0'));
  }
  // Only a group with a non-zero digit needs its scale word.
  if (value != 0 && (iGroupIndex < 1 || iGroupIndex > 5)) RaiseError(kSubscriptOutOfRange);
  vorlune::detail::WordWriter<64 + vorlune::detail::kMaxRoom> words;
  v1::detail::GroupWordsOf(value, value == 0 ? 1 : iGroupIndex).WriteTo(words);
  return Text(words.view());
}

}  // namespace vorlune::reference
