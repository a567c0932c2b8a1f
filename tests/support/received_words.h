// A receiver for the converters' receiver forms, as the tests use it: it keeps each hand-over
// joined, in order, and refuses the first ones as a receiver out of memory would.
#pragma once

#include <cstddef>
#include <vector>

#include "common/result_pieces.h"
#include "vorlune/types.h"

namespace vorlune::test_support {

struct ReceivedWords {
  std::vector<Text> calls;  // every hand-over, its pieces joined; nothing at all is u""
  int refusals = 0;         // hand-overs to refuse, from the first

  // A ResultReceiver; `context` is the ReceivedWords.
  static bool Receive(void* context, const TextView* pieces, std::size_t count) {
    auto& self = *static_cast<ReceivedWords*>(context);
    self.calls.push_back(detail::JoinPieces(pieces, count));
    return self.refusals-- <= 0;
  }
};

}  // namespace vorlune::test_support
