#include "common/text_ops.h"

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

}  // namespace vorlune
