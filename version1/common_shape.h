// The common shape of a version-1 call: an amount read, in the cheque form with the default
// currency word or in the plain form, which has none. Its words are written by a route of
// their own: every piece straight to its place with one block copy each and no check per
// piece, since the longest words are known. Each group is one table entry with its leading space,
// and everything after the amount words one more (the currency word with its plural and the
// hundredths with their tail). Every other call goes the general route (tallyspeak.cpp); both
// give the same bytes.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/padded_words.h"
#include "common/result_pieces.h"
#include "common/whole_groups.h"
#include "version1/amount_reading.h"
#include "version1/group_to_words.h"

namespace vorlune::v1::detail {

// Every piece has this many units readable from its start: " Seven Hundred and Seventy Seven "
// has 33 and "Dollars and Seventy Seven Cents only." 37.
inline constexpr std::size_t kPieceRoom = 40;
using Piece = PaddedWord<kPieceRoom>;
using vorlune::detail::PaddedTable;
using vorlune::detail::Put;
using vorlune::detail::PutRoom;

// A joined piece at compile time; one that overruns its room does not compile.
struct PieceText {
  Piece piece{};
  constexpr void Append(TextView text) {
    for (const char16_t unit : text) {
      if (piece.size == kPieceRoom) throw "a piece overruns its room";
      piece.units[piece.size++] = unit;
    }
  }
};

// Each group's words after its space, without the scale word: entry g for the value g, and
// after them "Zero ", which a whole part of 0 has in its lowest group's place.
inline constexpr std::size_t kGroupValues = 1000;
inline constexpr std::size_t kZeroEntry = kGroupValues;
consteval std::array<Piece, kZeroEntry + 1> MakeGroupPieces() {
  std::array<Piece, kZeroEntry + 1> table{};
  for (std::size_t g = 0; g < kGroupValues; ++g) {
    PieceText text;
    text.Append(u" ");
    const std::size_t tens = g / 10 % 10;
    text.Append(kHundredsWords[2 * (g / 100) + (tens > 1 ? 1 : 0)].view());
    text.Append(kTensUnitsWords[g % 100].view());
    table[g] = text.piece;
  }
  PieceText zero;
  zero.Append(u"Zero ");
  table[kZeroEntry] = zero.piece;
  return table;
}
inline constexpr PaddedTable<kPieceRoom, kZeroEntry + 1> kGroupPieces(MakeGroupPieces());

// Everything after the amount words, for each form, plural and count of hundredths: the cheque
// form "Dollar", the plural, then " only." or " and ", the hundredths' words and "Cent only."
// or "Cents only."; the plain form "and ", the words and "Hundredths.", or nothing. Entry
// 100 * (2 * cheque + plural) + hundredths.
inline constexpr std::size_t kHundredthValues = 100;
consteval std::array<Piece, 4 * kHundredthValues> MakeTailPieces() {
  std::array<Piece, 4 * kHundredthValues> table{};
  for (std::size_t kind = 0; kind < 4; ++kind) {
    for (std::size_t h = 0; h < kHundredthValues; ++h) {
      const bool cheque = kind >= 2;
      const bool plural = kind % 2 == 1;
      PieceText text;
      if (cheque) {
        text.Append(u"Dollar");
        if (plural) text.Append(u"s");
        text.Append(h == 0 ? u" only." : u" and ");
      } else if (h != 0) {
        text.Append(u"and ");
      }
      if (h != 0) {
        text.Append(kTensUnitsWords[h].view());
        text.Append(!cheque ? u"Hundredths." : h == 1 ? u"Cent only." : u"Cents only.");
      }
      table[kind * kHundredthValues + h] = text.piece;
    }
  }
  return table;
}
inline constexpr PaddedTable<kPieceRoom, 4 * kHundredthValues> kTailPieces(MakeTailPieces());

// The longest words: five groups with four scale words, and the tail.
inline constexpr std::size_t kMaxUnits = 5 * 33 + 4 * 8 + 37;

// The most units the words of a whole part with `groups` groups take with the tail: a bound
// known before the words, so that a returned text can be allocated before they are written.
constexpr std::size_t MostUnits(std::size_t groups) noexcept {
  return kMaxUnits - (5 - groups) * (33 + 8);
}

// A group after its space, with its scale word (1 Thousand ... 4 Trillion) when it has words.
template <class Unit>
[[gnu::always_inline]] inline Unit* PutScaledGroup(Unit* out, std::uint32_t group,
                                                   int scale) noexcept {
  out = PutRoom<kPieceRoom>(out, kGroupPieces[group]);
  if (group == 0) return out;
  return Put(out, kPaddedScaleWords[static_cast<std::size_t>(scale)]);
}

// Each group from the highest down of a whole part of `groups` groups, every group below the
// highest included; a whole part of 0 is "Zero ", its entry worked out rather than branched
// to, since the value is known late.
template <class Unit>
[[gnu::always_inline]] inline Unit* PutAmountWords(Unit* out, std::uint64_t whole,
                                                   std::size_t groups) noexcept {
  const std::uint32_t lowest = vorlune::detail::PutHigherGroups(
      out, whole, groups, [](Unit* to, std::uint32_t group, int position) {
        return PutScaledGroup(to, group, position);
      });
  return PutRoom<kPieceRoom>(out, kGroupPieces[lowest + kZeroEntry * (whole == 0)]);
}

// Writes the words of the common shape at `out`, and up to kPieceRoom units past them; returns
// their end. Out of line, with the amount's parts as scalars: inlined into the converter's
// entry it costs more in saved registers than the call.
template <class Unit>
[[gnu::noinline]] Unit* PutCommonShape(Unit* out, std::uint64_t whole, std::uint32_t hundredths,
                                       bool cheque, std::size_t groups) noexcept {
  assert(whole < kWholeLimit && hundredths < kHundredthValues);
  assert(groups == vorlune::detail::GroupCount(whole));
  out = PutAmountWords(out, whole, groups);
  const std::size_t kind = (cheque ? 2u : 0u) + (whole != 1 ? 1u : 0u);
  return PutRoom<kPieceRoom>(out, kTailPieces[kind * kHundredthValues + hundredths]);
}

// The words of the common shape, handed to `receive` (see common/result_pieces.h). Throws what
// `receive` throws.
template <class Receive>
[[gnu::always_inline]] inline void WriteCommonShape(const Amount& amount, bool cheque,
                                                    Receive& receive) {
  assert(amount.hundredths >= 0);
  const auto most = [&amount] { return MostUnits(amount.groups); };
  receive.template WriteWords<kMaxUnits>(most, [&amount, cheque](auto* units) {
    return PutCommonShape(units, amount.whole, static_cast<std::uint32_t>(amount.hundredths),
                          cheque, amount.groups);
  });
}

}  // namespace vorlune::v1::detail
