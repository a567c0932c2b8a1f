#include "common/text_ops.h"

#include <algorithm>
#include <cstring>

#include "common/error.h"
#include "common/result_pieces.h"

namespace vorlune {

// Out of line: where the length has no known bound, an inlined copy becomes a string
// instruction, whose start-up costs more than the library's copy of a few hundred units.
Text detail::JoinPieces(const TextView* pieces, std::size_t count) {
  if (count == 1) return Text(pieces[0]);
  std::size_t size = 0;
  for (std::size_t i = 0; i < count; ++i) size += pieces[i].size();
  Text text;
  text.reserve(size);
  for (std::size_t i = 0; i < count; ++i) text.append(pieces[i]);
  return text;
}

TextView Substring(TextView text, std::int64_t start, std::int64_t length) {
  if (start < 1 || length < 0) RaiseError(kInvalidArgument);
  auto size = static_cast<std::int64_t>(text.size());
  if (start > size) return TextView();
  std::int64_t available = size - (start - 1);
  return text.substr(static_cast<std::size_t>(start - 1),
                     static_cast<std::size_t>(std::min(length, available)));
}

TextView Leftmost(TextView text, std::int64_t count) {
  if (count < 0) RaiseError(kInvalidArgument);
  if (count >= static_cast<std::int64_t>(text.size())) return text;
  return text.substr(0, static_cast<std::size_t>(count));
}

TextView Rightmost(TextView text, std::int64_t count) {
  if (count < 0) RaiseError(kInvalidArgument);
  if (count >= static_cast<std::int64_t>(text.size())) return text;
  return text.substr(text.size() - static_cast<std::size_t>(count));
}

}  // namespace vorlune
