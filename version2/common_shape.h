// The common shape of a version-2 call: a number read, below the limit, the words left as
// built and the default currency words (or the plain form, which has none). Its words are
// written by a route of their own: every piece straight to its place with one block copy each
// and no check per piece, since the longest words are known; each group of the currency form's
// whole part is one table entry with its "and ", and everything after it one more.
// Every other call goes the general route (tallyspeak.cpp); both give the same bytes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/currency.h"
#include "common/padded_words.h"
#include "common/result_pieces.h"
#include "common/whole_groups.h"
#include "version2/number_reading.h"
#include "version2/result_builder.h"
#include "version2/value_words.h"

namespace vorlune::v2::detail {

// The parts of a value below the limit that its words depend on, in 16 bytes, so that they are
// passed in two registers.
struct CommonShape {
  std::uint64_t whole;     // below 10^15
  std::uint32_t fraction;  // in ten-thousandths, 0 to 9999
  bool negative;
  bool currency_mode;
  std::uint8_t groups;  // the whole part's groups as PutHigherGroups takes them

  CommonShape(Currency value, bool currency) noexcept
      : whole(WholeMagnitude(value)),
        fraction(FractionMagnitude(value)),
        negative(value.is_negative()),
        currency_mode(currency),
        groups(static_cast<std::uint8_t>(vorlune::detail::GroupCount(whole))) {}
  // A plain text's parts (ReadPlainParts at four places), its whole part below
  // kPlainWholeLimit; its groups go by its digits, known before its value.
  CommonShape(const PlainParts& plain, bool currency) noexcept
      : whole(plain.whole),
        fraction(static_cast<std::uint32_t>(plain.fraction)),
        negative(false),
        currency_mode(currency),
        groups(static_cast<std::uint8_t>(vorlune::detail::GroupsOfDigits(plain.digits))) {}
};
static_assert(sizeof(CommonShape) == 16);

// Every piece is copied as the whole room of its table, so each table's room is as small as
// its longest entry allows: the group words and currency tails have 32 units readable, the
// scale words 16 (value_words.h), the place names 16 and the other words 8.
inline constexpr std::size_t kPieceRoom = 32;
static_assert(kBlockUnits == kPieceRoom && kTailRoom == kPieceRoom);
inline constexpr std::size_t kPlaceNameRoom = 16;
inline constexpr std::size_t kWordRoom = 8;
using Word = vorlune::detail::PaddedWord<kWordRoom>;
inline constexpr Word kPieceMinus = vorlune::detail::Pad<kWordRoom>(u"Minus ");
inline constexpr Word kPieceSeparator = vorlune::detail::Pad<kWordRoom>(u" ");
inline constexpr Word kPieceAnd = vorlune::detail::Pad<kWordRoom>(u" and ");
// The place names, each also singular: entry 2 * places + (plural).
inline constexpr vorlune::detail::PaddedWord<kPlaceNameRoom> kPieceNames[] = {
    vorlune::detail::Pad<kPlaceNameRoom>(u""),
    vorlune::detail::Pad<kPlaceNameRoom>(u""),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Tenth"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Tenths"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Hundredth"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Hundredths"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Thousandth"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Thousandths"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Ten Thousandth"),
    vorlune::detail::Pad<kPlaceNameRoom>(u" Ten Thousandths")};

// The longest words: "Minus ", four groups with their scale words, the lowest, and the plain
// form's joint, two fraction groups with a scale word and the name:
// 6 + 4 * (31 + 10) + 31 + 5 + 31 + 10 + 31 + 16 = 294 units.
inline constexpr std::size_t kMaxScaledGroupUnits = kMaxGroupWordsUnits + 10;
inline constexpr std::size_t kMaxPlainEndUnits =
    5 + kMaxScaledGroupUnits + kMaxGroupWordsUnits + 16;
inline constexpr std::size_t kMaxUnits =
    6 + 4 * kMaxScaledGroupUnits + kMaxGroupWordsUnits + kMaxPlainEndUnits;
static_assert(kMaxUnits == 294);

// The most units the words of a whole part taken as `groups` groups take with the rest: a
// bound known before the words, so that a returned text can be allocated before they are
// written.
constexpr std::size_t MostUnits(std::size_t groups, bool currency_mode) noexcept {
  return kMaxUnits - (kMaxIntegerGroups - groups) * kMaxScaledGroupUnits -
         (currency_mode ? kMaxPlainEndUnits - kTailRoom : 0);
}

// A group above the lowest with its scale word (position 1 Thousand ... 4 Trillion); a group
// of zeros has no words.
template <class Unit>
[[gnu::always_inline]] inline Unit* PutScaledGroup(Unit* out, std::uint32_t group,
                                                   int position) noexcept {
  if (group == 0) return out;
  out = vorlune::detail::PutRoom<kPieceRoom>(out, GroupView(group, false));
  return vorlune::detail::Put(out, ScaleSuffix(position + 1));
}

// The groups from the highest down, or "Zero"; only the lowest may begin with "and ", and only
// when a group above it has words.
template <class Unit>
[[gnu::always_inline]] inline Unit* PutWholePart(Unit* out, std::uint64_t whole,
                                                 std::size_t groups) noexcept {
  const std::uint32_t lowest = vorlune::detail::PutHigherGroups(
      out, whole, groups, [](Unit* to, std::uint32_t group, int position) {
        return PutScaledGroup(to, group, position);
      });
  return vorlune::detail::PutRoom<kPieceRoom>(out, LowestGroupView(lowest, whole));
}

// The plain form's fraction: the joint, its groups and the place name.
template <class Unit>
[[gnu::always_inline]] inline Unit* PutFraction(Unit* out, std::uint32_t spelled,
                                                std::uint32_t fraction) noexcept {
  if (spelled == 0) return vorlune::detail::Put(out, kPieceSeparator);
  out = vorlune::detail::Put(out, kPieceAnd);
  out = PutScaledGroup(out, spelled / 1000, 1);
  out = vorlune::detail::PutRoom<kPieceRoom>(out, GroupView(spelled % 1000, false));
  // Only a fraction reading exactly 1 is singular.
  return vorlune::detail::Put(out, kPieceNames[2 * DecimalPlaces(fraction) + (spelled != 1)]);
}

// Writes the words of the common shape at `out`, and up to kPieceRoom units past them; returns
// their end. Out of line, with the shape's parts as scalars: inlined into the converter's
// entry it costs more in saved registers than the call.
template <class Unit>
[[gnu::noinline]] Unit* PutCommonShape(Unit* out, std::uint64_t whole, std::uint32_t fraction,
                                       bool negative, bool currency_mode,
                                       std::size_t groups) noexcept {
  // A negative value whose words are not all zero reads "Minus " first.
  const std::uint32_t spelled = currency_mode ? fraction / 100 : FractionNumber(fraction, false);
  if (negative && (whole != 0 || spelled != 0)) out = vorlune::detail::Put(out, kPieceMinus);
  out = PutWholePart(out, whole, groups);
  if (!currency_mode) return PutFraction(out, spelled, fraction);
  // " Dollar", its plural, the joint and the cents with " Cent" and its plural: one block.
  return vorlune::detail::PutRoom<kTailRoom>(out, DefaultCurrencyTail(whole != 1, spelled));
}

// The words of the common shape, handed to `receive` (see common/result_pieces.h). Throws what
// `receive` throws.
template <class Receive>
[[gnu::always_inline]] inline void WriteCommonShape(const CommonShape& shape, Receive& receive) {
  const auto most = [&shape] { return MostUnits(shape.groups, shape.currency_mode); };
  receive.template WriteWords<kMaxUnits>(most, [&shape](auto* units) {
    return PutCommonShape(units, shape.whole, shape.fraction, shape.negative, shape.currency_mode,
                          shape.groups);
  });
}

}  // namespace vorlune::v2::detail
