// Putting the words where the C caller asked: its buffer, or an allocation it frees.
#pragma once

#include <cstddef>
#include <string>

#include "vorlune/types.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {

// Puts `bytes` (UTF-8) where the caller asked: its buffer when it fits, else a new allocation
// when it gave none.
vorlune_code Deliver(const std::string& bytes, vorlune_output& output) noexcept;

// Receives the words for a caller that gave no buffer and writes them as UTF-8 straight into
// an allocation of the exact size. (A caller's buffer takes the words from the converters'
// buffer forms instead, without a receiver in between.)
class DirectWords {
 public:
  explicit DirectWords(vorlune_output& output) noexcept : output_(output) {}
  // Frees words that did not reach the caller (a failure after they were handed over).
  ~DirectWords() {
    if (kept_) Release();
  }
  DirectWords(const DirectWords&) = delete;
  DirectWords& operator=(const DirectWords&) = delete;

  static bool Receive(void* context, const TextView* pieces, std::size_t count) noexcept {
    return static_cast<DirectWords*>(context)->Take(pieces, count);
  }

  // After the conversion: the words where the caller wants them. Throws only std::bad_alloc.
  vorlune_code Finish(bool empty_variant);

 private:
  bool Take(const TextView* pieces, std::size_t count) noexcept;
  // Drops what an earlier hand-over left.
  void Release() noexcept;

  vorlune_output& output_;
  bool kept_ = false;  // output_.words is an allocation of ours
};

}  // namespace vorlune::c_api
