// ResultWords: the receiver that takes a converter's words for the line being written, so that
// a conversion costs no text of its own.
#pragma once

#include <cstddef>
#include <string>

#include "vorlune/types.h"

namespace vorlune::cli {

// Before each conversion, BeginLine() or BeginText() chooses where the words go; `Receive`
// with `this` as its context takes them.
class ResultWords {
 public:
  // The words go as UTF-8 straight onto the end of `out`, the line being written.
  void BeginLine(std::string& out) noexcept {
    line_ = &out;
    line_start_ = out.size();
  }
  // The words are kept whole in text(), for a caller that must see all of them at once (the
  // JSON string is escaped as one).
  void BeginText() noexcept {
    line_ = nullptr;
    text_.clear();
  }

  // A ResultReceiver. A converter calls it again after a failure with the result as it then
  // stands, so each call replaces what an earlier one wrote. Returns false only when memory
  // runs out, which the converter reports.
  static bool Receive(void* context, const TextView* pieces, std::size_t count) noexcept;

  // The words, after BeginText().
  TextView text() const noexcept { return text_; }

 private:
  std::string* line_ = nullptr;
  std::size_t line_start_ = 0;
  Text text_;  // reused: it allocates only until it is as long as the longest result
};

}  // namespace vorlune::cli
