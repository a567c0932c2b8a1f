// How a converter hands over its result: as the returned text, or to a caller's receiver.
#pragma once

#include <cstddef>
#include <optional>

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune::detail {

// Joins `pieces` into one text with a single allocation. Throws std::bad_alloc.
Text JoinPieces(const TextView* pieces, std::size_t count);

// Both kinds offer Join (the words as pieces; may throw, and the converter reports the failure)
// and Nothing (no words at all; never throws).

// Keeps the words as a text of its own: the one allocation of a successful call.
struct ReturnedText {
  // Nearly every result is one piece: the text is made in place from it, inline.
  void Join(const TextView* pieces, std::size_t count) {
    if (count == 1) {
      text.emplace(pieces[0]);
    } else {
      text = JoinPieces(pieces, count);
    }
  }
  void Nothing() noexcept { text.reset(); }

  std::optional<Text> text;
};

// Hands the words to the caller's receiver; a receiver that cannot keep them is out of memory.
struct ForwardedText {
  void Join(const TextView* pieces, std::size_t count) const {
    if (!receive(context, pieces, count)) RaiseError(kOutOfMemory);
  }
  void Nothing() const noexcept { receive(context, nullptr, 0); }

  ResultReceiver receive;
  void* context;
};

}  // namespace vorlune::detail
