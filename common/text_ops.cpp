#include "common/text_ops.h"

#include <algorithm>
#include <cstring>

#include "common/error.h"
#include "common/result_pieces.h"

namespace vorlune {

// Out of line: where the length has no known bound, an inlined copy becomes a string
// instruction, whose start-up costs more than the library's copy of a few hundred units.
Text detail::JoinPieces(const TextView* pieces, std::size_t count) {
  if (count == 1) return Text(pieces[0]);
  std::size_t size = 0;
  for (std::size_t i = 0; i < count; ++i) size += pieces[i].size();
  Text text;
  text.reserve(size);
  for (std::size_t i = 0; i < count; ++i) text.append(pieces[i]);
  return text;
}

TextView Substring(TextView text, std::int64_t start, std::int64_t length) {
  if (start < 1 || length < 0) RaiseError(kInvalidArgument);
  auto size = static_cast<std::int64_t>(text.size());
  if (start > size) return TextView();
  std::int64_t available = size - (start - 1);
  return text.substr(static_cast<std::size_t>(start - 1),
                     static_cast<std::size_t>(std::min(length, available)));
}

TextView Substring(TextView text, std::int64_t start) {
  if (start < 1) RaiseError(kInvalidArgument);
  if (start > static_cast<std::int64_t>(text.size())) return TextView();
  return text.substr(static_cast<std::size_t>(start - 1));
}

TextView Leftmost(TextView text, std::int64_t count) {
  if (count < 0) RaiseError(kInvalidArgument);
  if (count >= static_cast<std::int64_t>(text.size())) return text;
  return text.substr(0, static_cast<std::size_t>(count));
}

TextView Rightmost(TextView text, std::int64_t count) {
  if (count < 0) RaiseError(kInvalidArgument);
  if (count >= static_cast<std::int64_t>(text.size())) return text;
  return text.substr(text.size() - static_cast<std::size_t>(count));
}

void TextBuilder::append(TextView piece) {
  if (!on_heap_) {
    if (piece.size() <= kInlineCapacity - size_) {
      std::copy(piece.begin(), piece.end(), inline_ + size_);
      size_ += piece.size();
      return;
    }
    // `piece` may point into inline_, which stays untouched until the builder is done with it.
    heap_.reserve(std::max(2 * kInlineCapacity, size_ + piece.size()));
    heap_.assign(inline_, size_);
    on_heap_ = true;
  }
  heap_.append(piece);  // std::basic_string copes with a piece of itself
  size_ = heap_.size();
}

TextView TextBuilder::view() const noexcept {
  return on_heap_ ? TextView(heap_) : TextView(inline_, size_);
}

void TextBuilder::assign(TextView text) {
  if (on_heap_) {
    heap_.assign(text.data(), text.size());  // safe for a piece of heap_ itself
    size_ = heap_.size();
    return;
  }
  if (text.size() <= kInlineCapacity) {
    // memmove: `text` is often a piece of this builder's own contents.
    if (!text.empty()) std::memmove(inline_, text.data(), text.size() * sizeof(char16_t));
    size_ = text.size();
    return;
  }
  heap_.assign(text.data(), text.size());
  on_heap_ = true;
  size_ = heap_.size();
}

}  // namespace vorlune
