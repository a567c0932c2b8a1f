// The common shape of a version-1 call: an amount read, in the cheque form with the default
// currency word or in the plain form, which has none. Its words are written by a route of
// their own: the length first, then every piece in place with one block copy each and no check
// per piece, since the length is known. Each group is one table entry with its leading space,
// and everything after the amount words one more (the currency word with its plural and the
// hundredths with their tail). Every other call goes the general route (tallyspeak.cpp); both
// give the same bytes.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/padded_words.h"
#include "version1/amount_reading.h"
#include "version1/group_to_words.h"

namespace vorlune::v1::detail {

// Every piece has this many units readable from its start: " Seven Hundred and Seventy Seven "
// has 33 and "Dollars and Seventy Seven Cents only." 37.
inline constexpr std::size_t kPieceRoom = 40;
using Piece = PaddedWord<kPieceRoom>;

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

// Each group's words after its space, without the scale word: entry g for the value g.
inline constexpr std::size_t kGroupValues = 1000;
consteval std::array<Piece, kGroupValues> MakeGroupPieces() {
  std::array<Piece, kGroupValues> table{};
  for (std::size_t g = 0; g < kGroupValues; ++g) {
    PieceText text;
    text.Append(u" ");
    const std::size_t tens = g / 10 % 10;
    text.Append(kHundredsWords[2 * (g / 100) + (tens > 1 ? 1 : 0)].view());
    text.Append(kTensUnitsWords[g % 100].view());
    table[g] = text.piece;
  }
  return table;
}
inline constexpr std::array<Piece, kGroupValues> kGroupPieces = MakeGroupPieces();

// The scale words of the groups above the lowest: 1 Thousand ... 4 Trillion.
consteval std::array<Piece, 5> MakeScalePieces() {
  std::array<Piece, 5> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    PieceText text;
    text.Append(kScaleWords[i]);
    table[i] = text.piece;
  }
  return table;
}
inline constexpr std::array<Piece, 5> kScalePieces = MakeScalePieces();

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
inline constexpr std::array<Piece, 4 * kHundredthValues> kTailPieces = MakeTailPieces();

inline constexpr Piece kZeroPiece = Pad<kPieceRoom>(u"Zero ");

// Five groups with four scale words, and the tail.
inline constexpr std::size_t kMaxPieces = 5 + 4 + 1;

// The pieces of one call's words, in order, and their total length.
class CommonShapePieces : public vorlune::detail::PieceList<kPieceRoom, kMaxPieces> {
 public:
  // Their longest words: 5 * 33 + 4 * 8 + 37 = 234 units.
  static_assert(5 * 33 + 4 * 8 + 37 <= vorlune::detail::kMaxInPlaceUnits);

  CommonShapePieces(const Amount& amount, bool cheque) noexcept {
    assert(amount.whole < kWholeLimit && amount.hundredths >= 0 && amount.hundredths < 100);
    AddAmountWords(amount.whole);
    const std::size_t kind = (cheque ? 2u : 0u) + (amount.whole != 1 ? 1u : 0u);
    Add(kTailPieces[kind * kHundredthValues + static_cast<std::size_t>(amount.hundredths)]);
  }

 private:
  // Each group after its space from the highest down, with its scale word when it has words;
  // a whole part of 0 is "Zero ".
  [[gnu::always_inline]] void AddAmountWords(std::uint64_t whole) noexcept {
    if (whole == 0) return Add(kZeroPiece);
    std::uint32_t groups[5];
    std::size_t count = 0;
    do {
      groups[count++] = static_cast<std::uint32_t>(whole % 1000);
      whole /= 1000;
    } while (whole != 0);
    for (std::size_t i = count; i-- > 0;) {
      Add(kGroupPieces[groups[i]]);
      if (i != 0 && groups[i] != 0) Add(kScalePieces[i]);
    }
  }

  void Add(const Piece& piece) noexcept { Append(piece.units, piece.size); }
};

}  // namespace vorlune::v1::detail
