// GroupList: the words of a number's groups with 1-based positions, held inline.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "vorlune/types.h"

namespace vorlune::v2::detail {

// A word list of views, for the group words of one conversion. A number below the limit has at
// most five integer groups and a fraction at most two, so the entries never need the heap and
// the list costs no more than its array of views.
template <std::size_t Capacity>
class GroupList {
 public:
  // User-provided so that the entries are left unset: only the first count_ are ever read, and
  // zero-filling them all on every conversion costs more than filling the few that are used.
  GroupList() noexcept {}

  std::int64_t Count() const noexcept { return static_cast<std::int64_t>(count_); }

  // Raises error 9 unless 1 <= position <= Count().
  // 1 <= position <= Count(): the driver reads only the groups it made.
  TextView Item(std::int64_t position) const noexcept {
    assert(position >= 1 && position <= Count());
    const Entry& entry = items_[static_cast<std::size_t>(position - 1)];
    return TextView(entry.data, entry.size);
  }

  // A value below the limit never fills the list.
  void Append(TextView words) noexcept {
    assert(count_ < Capacity);
    items_[count_++] = {words};
  }

 private:
  // A view's parts without the view's zero-initialising constructor.
  struct Entry {
    Entry() noexcept {}
    Entry(TextView words) noexcept : data(words.data()), size(words.size()) {}
    const char16_t* data;
    std::size_t size;
  };

  Entry items_[Capacity];
  std::size_t count_ = 0;
};

}  // namespace vorlune::v2::detail
