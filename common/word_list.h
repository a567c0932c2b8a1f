// WordList: an ordered list with 1-based positions, as the converters keep their groups and
// group words. The first `InlineCapacity` entries live inside the list; more move it to the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/error.h"

namespace vorlune {

template <class T, std::size_t InlineCapacity = 8>
class WordList {
  // The move to the heap happens when the inline entries are full; with none there would be
  // nothing to move and the first insert would write past the inline array.
  static_assert(InlineCapacity > 0);

 public:
  std::int64_t Count() const noexcept { return static_cast<std::int64_t>(size_); }

  // Raises error 9 unless 1 <= position <= Count().
  const T& Item(std::int64_t position) const { return data()[Index(position)]; }
  T& Item(std::int64_t position) { return data()[Index(position)]; }

  void Append(T value) { InsertAt(size_, std::move(value)); }
  // Inserts before `position`; position Count()+1 appends. Raises error 9 outside 1..Count()+1.
  void InsertBefore(std::int64_t position, T value) {
    if (position < 1 || position > Count() + 1) RaiseError(kSubscriptOutOfRange);
    InsertAt(static_cast<std::size_t>(position - 1), std::move(value));
  }
  // Raises error 9 unless 1 <= position <= Count().
  void RemoveAt(std::int64_t position) {
    std::size_t index = Index(position);
    T* items = data();
    for (std::size_t i = index; i + 1 < size_; ++i) items[i] = std::move(items[i + 1]);
    --size_;
    if (heap_.empty()) {
      items[size_] = T();  // the vacated inline entry gives back what it held
    } else {
      heap_.pop_back();
    }
  }

 private:
  std::size_t Index(std::int64_t position) const {
    if (position < 1 || position > Count()) RaiseError(kSubscriptOutOfRange);
    return static_cast<std::size_t>(position - 1);
  }
  T* data() noexcept { return heap_.empty() ? inline_.data() : heap_.data(); }
  const T* data() const noexcept { return heap_.empty() ? inline_.data() : heap_.data(); }

  void InsertAt(std::size_t index, T value) {
    if (heap_.empty() && size_ == InlineCapacity) {
      heap_.reserve(InlineCapacity * 2);
      for (std::size_t i = 0; i < size_; ++i) heap_.push_back(std::move(inline_[i]));
    }
    if (heap_.empty()) {
      for (std::size_t i = size_; i > index; --i) inline_[i] = std::move(inline_[i - 1]);
      inline_[index] = std::move(value);
    } else {
      heap_.insert(heap_.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    }
    ++size_;
  }

  // Default-initialised, not value-initialised: entries are written before they are read, and
  // zero-filling the array on every call showed up in profiles.
  std::array<T, InlineCapacity> inline_;
  std::vector<T> heap_;
  std::size_t size_ = 0;
};

}  // namespace vorlune
