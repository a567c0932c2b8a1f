// GroupedDigits: the decimal digits of a number filled on the left with "0" to whole groups of
// three, the digit strings the converters cut into groups.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vorlune/types.h"

namespace vorlune::detail {

// "000" to "999": a number written a group at a time takes one division per three digits.
inline constexpr std::array<std::array<char16_t, 3>, 1000> kDigitGroups = [] {
  std::array<std::array<char16_t, 3>, 1000> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i] = {static_cast<char16_t>(u'0' + i / 100), static_cast<char16_t>(u'0' + i / 10 % 10),
                 static_cast<char16_t>(u'0' + i % 10)};
  }
  return groups;
}();

// Written from its end, so that it is made without a copy. Whole groups of three written from
// the right are the digits filled on the left to a multiple of three: every group below the
// highest has three digits anyway, and the highest group's leading zeros are the fill.
class GroupedDigits {
 public:
  // The empty string, as a failed reading leaves it.
  GroupedDigits() noexcept {}

  // The decimal digits of `value` after as many "0" as make the length a multiple of three.
  explicit GroupedDigits(std::uint64_t value) noexcept {
    do {
      start_ -= 3;
      const std::array<char16_t, 3>& group = kDigitGroups[value % 1000];
      units_[start_] = group[0];
      units_[start_ + 1] = group[1];
      units_[start_ + 2] = group[2];
      value /= 1000;
    } while (value != 0);
  }

  TextView view() const noexcept { return TextView(units_ + start_, kCapacity - start_); }
  operator TextView() const noexcept { return view(); }
  friend bool operator==(const GroupedDigits& a, TextView b) noexcept { return a.view() == b; }

 private:
  // 2^64 has 20 digits, 21 with the fill.
  static constexpr std::size_t kCapacity = 21;
  char16_t units_[kCapacity];
  std::size_t start_ = kCapacity;
};

}  // namespace vorlune::detail
