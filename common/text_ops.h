// Text operations of the platform: 1-based substrings, case mapping and a builder for results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vorlune/types.h"

namespace vorlune {

// The piece of `length` units from the 1-based position `start`. A piece running past the end
// is cut at the end; one starting beyond the end is empty. Raises error 5 when start < 1 or
// length < 0. Returns a view into `text`.
TextView Substring(TextView text, std::int64_t start, std::int64_t length);
// The piece from `start` to the end (same rules).
TextView Substring(TextView text, std::int64_t start);

// The leftmost / rightmost `count` units; the whole text when count >= its length. Raise
// error 5 when count < 0.
TextView Leftmost(TextView text, std::int64_t count);
TextView Rightmost(TextView text, std::int64_t count);

// Unicode full case mapping with the root locale, independent of the process locale
// ("Złoty" -> "ZŁOTY", "ß" -> "SS"). Lone surrogates are kept as they are. ASCII text takes a
// fast path. One allocation for the result when it does not fit the small-string buffer, and
// one more only when the mapped text is longer than the source. Raise error 7 for a text of
// 2^31 units or more (beyond ICU's lengths); std::bad_alloc when memory runs out.
Text ToUpper(TextView text);
Text ToLower(TextView text);

// True when ToLower(text) == lower, without allocating. `lower` must be lower-case ASCII (any
// other `lower` may compare unequal even where ToLower agrees). Linear in the text's length.
bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept;

// Builds a result from pieces in an inline buffer and moves to the heap only when the pieces
// outgrow it (long caller-supplied currency words), so a typical result costs one allocation:
// the final Text.
class TextBuilder {
 public:
  static constexpr std::size_t kInlineCapacity = 384;

  TextBuilder() noexcept = default;
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  void append(TextView piece);
  TextView view() const noexcept;
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  // Replaces the contents (used by case mapping and the "and " strip). `text` may be a piece
  // of this builder's own view. append() takes a piece of the view as well.
  void assign(TextView text);
  Text ToText() const { return Text(view()); }

 private:
  char16_t inline_[kInlineCapacity];
  std::size_t size_ = 0;
  Text heap_;  // used once size_ exceeds kInlineCapacity
  bool on_heap_ = false;
};

}  // namespace vorlune
