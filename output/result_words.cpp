#include "output/result_words.h"

#include <new>

#include "common/text_encoding.h"

namespace vorlune {

bool ResultWords::Receive(void* context, const TextView* pieces, std::size_t count) noexcept {
  ResultWords& self = *static_cast<ResultWords*>(context);
  try {
    if (self.line_ != nullptr) {
      self.line_->resize(self.line_start_);
      for (std::size_t i = 0; i < count; ++i) AppendAsUtf8(*self.line_, pieces[i]);
    } else {
      self.text_->clear();
      for (std::size_t i = 0; i < count; ++i) self.text_->append(pieces[i]);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace vorlune
