// FixedText: UTF-16 text in inline storage, for the short texts of a conversion (reports,
// group words, formatted numbers) so that the hot path allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune {

template <std::size_t Capacity>
class FixedText {
  static_assert(Capacity > 0 && Capacity < 65536);

 public:
  constexpr FixedText() noexcept = default;
  // Raises error 7 when `text` does not fit.
  explicit FixedText(TextView text) { Append(text); }

  static constexpr std::size_t capacity() noexcept { return Capacity; }
  constexpr std::size_t size() const noexcept { return size_; }
  constexpr bool empty() const noexcept { return size_ == 0; }
  constexpr TextView view() const noexcept { return TextView(data_, size_); }
  constexpr operator TextView() const noexcept { return view(); }

  // Append raises error 7 (out of memory) when the text would exceed Capacity: the inline
  // buffer is all the memory this text has.
  void Append(TextView text) {
    if (text.size() > Capacity - size_) RaiseError(kOutOfMemory);
    std::copy(text.begin(), text.end(), data_ + size_);
    size_ += static_cast<std::uint16_t>(text.size());
  }
  void Append(char16_t c) {
    if (size_ == Capacity) RaiseError(kOutOfMemory);
    data_[size_++] = c;
  }
  constexpr void Clear() noexcept { size_ = 0; }

  friend constexpr bool operator==(const FixedText& a, TextView b) noexcept {
    return a.view() == b;
  }
  // Without it, comparing two FixedTexts would be ambiguous between the view forms.
  friend constexpr bool operator==(const FixedText& a, const FixedText& b) noexcept {
    return a.view() == b.view();
  }

 private:
  // Left uninitialised: only the first size_ units are ever read, and zero-filling the whole
  // buffer on every construction costs more than the words it holds.
  char16_t data_[Capacity];
  std::uint16_t size_ = 0;
};

// Room for every number the formatters write: "-922337203685477.5808" has 21 units and
// "-1.23456789012346E+308" 22.
using ShortText = FixedText<32>;

}  // namespace vorlune
