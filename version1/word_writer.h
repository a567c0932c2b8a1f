// Padded constant words and the writer that strings them together: each word is copied with
// one fixed-size move, so a result is assembled without a call per word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune::v1::detail {

// A constant text in a buffer of fixed room; the units past `size` are zero, so the whole room
// can be copied and only `size` of it kept.
struct PaddedWord {
  // The longest word is a hundreds digit with its phrase, "Three Hundred and " (18 units).
  static constexpr std::size_t kRoom = 24;
  char16_t units[kRoom];
  std::uint8_t size;

  constexpr TextView view() const noexcept { return TextView(units, size); }
};

// The pieces joined in order. Fails to compile (in a constant expression) when they overrun.
constexpr PaddedWord Join(TextView first, TextView second = {}, TextView third = {}) {
  PaddedWord word{};
  std::size_t size = 0;
  for (const TextView piece : {first, second, third}) {
    for (const char16_t unit : piece) {
      if (size == PaddedWord::kRoom) throw "a padded word overruns its room";
      word.units[size++] = unit;
    }
  }
  word.size = static_cast<std::uint8_t>(size);
  return word;
}

// Text of up to `Capacity` units built from padded words in an inline buffer. Allocates
// nothing; raises error 7 when a word would not fit.
template <std::size_t Capacity>
class WordWriter {
  static_assert(Capacity >= PaddedWord::kRoom);

 public:
  WordWriter() noexcept = default;
  WordWriter(const WordWriter&) = delete;
  WordWriter& operator=(const WordWriter&) = delete;

  void Put(const PaddedWord& word) {
    if (size_ > Capacity - PaddedWord::kRoom) RaiseError(kOutOfMemory);
    std::memcpy(buffer_ + size_, word.units, sizeof word.units);
    size_ += word.size;
  }
  void Put(char16_t unit) {
    if (size_ == Capacity) RaiseError(kOutOfMemory);
    buffer_[size_++] = unit;
  }
  void Clear() noexcept { size_ = 0; }

  std::size_t size() const noexcept { return size_; }
  TextView view() const noexcept { return TextView(buffer_, size_); }

 private:
  char16_t buffer_[Capacity];  // only the first size_ units are ever read
  std::size_t size_ = 0;
};

}  // namespace vorlune::v1::detail
