/*
 * Joins a result's pieces into the caller's text; since Receive is noexcept, running out of memory
 * becomes a false return.
 */
#include "output/result_words.h"

#include <new>

namespace vorlune {

bool ResultWords::Receive(void* context, const TextView* pieces, std::size_t count) noexcept {
  ResultWords& self = *static_cast<ResultWords*>(context);
  try {
    self.text_->clear();
    for (std::size_t i = 0; i < count; ++i) self.text_->append(pieces[i]);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace vorlune
