// ResultWords: a receiver for the converters' receiver forms that puts the words into a
// UTF-16 text of the caller's, so that a door which must see all of them at once (a JSON
// string is escaped as one) reuses one text for every conversion.
#pragma once

#include <cstddef>

#include "vorlune/types.h"

namespace vorlune {

// Before each conversion, BeginText() says where the words go; `Receive` with `this` as its
// context takes them.
class ResultWords {
 public:
  // The words go whole into `out`, which is emptied first. `out` is reused, so it allocates
  // only until it is as long as the longest result.
  void BeginText(Text& out) noexcept {
    text_ = &out;
    out.clear();
  }

  // A ResultReceiver. A converter calls it again after a failure with the result as it then
  // stands, and with no pieces at all for the empty variant, so each call replaces what an
  // earlier one wrote. Returns false only when memory runs out, which the converter reports.
  static bool Receive(void* context, const TextView* pieces, std::size_t count) noexcept;

 private:
  Text* text_ = nullptr;
};

}  // namespace vorlune
