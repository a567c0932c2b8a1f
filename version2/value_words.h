// The value route's words: every group's words in one table, the scale words after them, and
// the group words of a number taken straight from its value.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/padded_words.h"
#include "version2/group_list.h"
#include "version2/result_builder.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// The longest words of a group: "Seven Hundred and Seventy Seven" has 31 units.
inline constexpr std::size_t kMaxGroupWordsUnits = 31;

// The words of one group and their zero fill, one block of kBlockUnits: a power of two, so
// that an entry is found with a shift.
static_assert(kMaxGroupWordsUnits <= kBlockUnits);
inline constexpr std::size_t kGroupRoom = kBlockUnits;
using GroupEntry = vorlune::detail::PaddedWord<kGroupRoom>;

// The words of every group, made at compile time in value_words.cpp: entries 0..999 are the
// groups without a leading "and", 1000 + r the group 0r with it, and the last "Zero", which a
// whole part of 0 has in its lowest group's place. Each has the words with no space around
// them, except that a multiple of ten from 20 up ends in one space (u"Twenty ",
// u"One Hundred and Thirty "); entry 0 is empty.
inline constexpr std::size_t kGroups = 1000;
inline constexpr std::size_t kLeadingAndEntries = 100;
inline constexpr std::size_t kZeroEntry = kGroups + kLeadingAndEntries;
extern const vorlune::detail::PaddedTable<kGroupRoom, kZeroEntry + 1> kGroupWords;

// The default currency words after the whole part, for each plural and count of cents: " Dollar",
// the plural, the joint and, with cents, their words, " Cent" and its plural, as one block
// (" Dollars and Seventy Seven Cents" has 32 units). Entry 100 * plural + cents; made in
// value_words.cpp.
inline constexpr std::size_t kCentValues = 100;
inline constexpr std::size_t kTailRoom = 32;
using CurrencyTail = vorlune::detail::PaddedWord<kTailRoom>;
extern const vorlune::detail::PaddedTable<kTailRoom, 2 * kCentValues> kCurrencyTails;

// Its words, with kTailRoom units readable from their start.
inline TextView DefaultCurrencyTail(bool plural, std::uint32_t cents) noexcept {
  assert(cents < kCentValues);
  return kCurrencyTails[(plural ? kCentValues : 0) + cents];
}

// The words of a group of value 0..999, with a leading "and " when `use_and` and the value is
// below one hundred; kBlockUnits units are readable from their start.
inline TextView GroupView(std::uint32_t group, bool use_and) noexcept {
  assert(group < kGroups);
  return kGroupWords[use_and && group < 100 ? kGroups + group : group];
}

// The words in the place of a whole part's lowest group: the group's, with a leading "and "
// when a group above it has words, or "Zero" for a whole part of 0. The entry is worked out
// rather than branched to: the value is known late, and a branch on it found out late.
inline TextView LowestGroupView(std::uint32_t lowest, std::uint64_t whole) noexcept {
  assert(lowest < kGroups && lowest == whole % kGroups);
  const auto leading_and = static_cast<std::size_t>((whole >= 1000) & (lowest < 100));
  return kGroupWords[lowest + kGroups * leading_and + kZeroEntry * (whole == 0)];
}

// The room of a scale word between its spaces: " Thousand " has 10 units.
inline constexpr std::size_t kScaleRoom = 16;

// The scale words of the positions 2 Thousand ... 5 Trillion, each already between the space
// that follows the group's words and the one that follows the scale word.
inline constexpr vorlune::detail::PaddedWord<kScaleRoom> kScaleSuffixes[] = {
    vorlune::detail::Pad<kScaleRoom>(u" Thousand "), vorlune::detail::Pad<kScaleRoom>(u" Million "),
    vorlune::detail::Pad<kScaleRoom>(u" Billion "),
    vorlune::detail::Pad<kScaleRoom>(u" Trillion ")};

// The scale suffix of a group at `position` (2..5) counted from the lowest.
inline const vorlune::detail::PaddedWord<kScaleRoom>& ScaleSuffix(std::int64_t position) noexcept {
  assert(position >= 2 && position <= 5);
  return kScaleSuffixes[position - 2];
}

// Below the limit a whole part has at most 15 digits, five groups, and a fraction at most four
// digits, two groups.
inline constexpr std::size_t kMaxIntegerGroups = 5;
inline constexpr std::size_t kMaxFractionGroups = 2;

template <std::size_t N>
using Words = GroupList<N>;

// The words of one conversion's groups, lowest group first, so that a group's position is the
// one its scale word goes by.
struct GroupWords {
  Words<kMaxIntegerGroups> integer;
  Words<kMaxFractionGroups> fraction;
};

// The groups of `value` from the lowest up. Only the lowest may begin with "and ", which joins
// a last group below one hundred to the groups above it.
template <std::size_t N>
[[gnu::always_inline]] inline Words<N> GroupsOf(std::uint64_t value, bool use_and_in_lowest) {
  Words<N> words;
  bool use_and = use_and_in_lowest;
  do {
    const auto group = static_cast<std::size_t>(value % 1000);
    words.Append(GroupView(static_cast<std::uint32_t>(group), use_and));
    use_and = false;
    value /= 1000;
  } while (value != 0);
  return words;
}

}  // namespace vorlune::v2::detail
