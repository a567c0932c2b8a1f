// ResultWords: a receiver for the converters' receiver forms that puts the words where the
// caller writes them, as UTF-8 onto the end of the line being written or as UTF-16 into a
// text, so that a conversion costs no text of its own.
#pragma once

#include <cstddef>
#include <string>

#include "vorlune/types.h"

namespace vorlune {

// Before each conversion, BeginLine() or BeginText() chooses where the words go; `Receive`
// with `this` as its context takes them.
class ResultWords {
 public:
  // The words go as UTF-8 straight onto the end of `out`, the line being written.
  void BeginLine(std::string& out) noexcept {
    line_ = &out;
    line_start_ = out.size();
    text_ = nullptr;
  }
  // The words go whole into `out`, which is emptied first, for a caller that must see all of
  // them at once (a JSON string is escaped as one). `out` is reused, so it allocates only until
  // it is as long as the longest result.
  void BeginText(Text& out) noexcept {
    line_ = nullptr;
    text_ = &out;
    out.clear();
  }

  // A ResultReceiver. A converter calls it again after a failure with the result as it then
  // stands, and with no pieces at all for the empty variant, so each call replaces what an
  // earlier one wrote. Returns false only when memory runs out, which the converter reports.
  static bool Receive(void* context, const TextView* pieces, std::size_t count) noexcept;

 private:
  std::string* line_ = nullptr;
  std::size_t line_start_ = 0;
  Text* text_ = nullptr;
};

}  // namespace vorlune
