// The common shape of a version-2 call: a number read, below the limit, the words left as
// built and the default currency words (or the plain form, which has none). Its words are
// written by a route of their own: the length first, then every piece in place with one block
// copy each and no check per piece, since the length is known; each group of the currency
// form's whole part is one table entry with its "and ", and everything after it one more.
// Every other call goes the general route (tallyspeak.cpp); both give the same bytes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/currency.h"
#include "common/padded_words.h"
#include "common/result_pieces.h"
#include "version2/number_reading.h"
#include "version2/result_builder.h"
#include "version2/value_words.h"

namespace vorlune::v2::detail {

// The parts of a value below the limit that its words depend on.
struct CommonShape {
  bool currency_mode;
  bool negative;
  std::uint64_t whole;     // below 10^15
  std::uint32_t fraction;  // in ten-thousandths, 0 to 9999

  CommonShape(Currency value, bool currency) noexcept
      : currency_mode(currency),
        negative(value.is_negative()),
        whole(WholeMagnitude(value)),
        fraction(FractionMagnitude(value)) {}
  // A plain text's parts (ReadPlainParts at four places), its whole part below
  // kPlainWholeLimit.
  CommonShape(const PlainParts& plain, bool currency) noexcept
      : currency_mode(currency),
        negative(false),
        whole(plain.whole),
        fraction(static_cast<std::uint32_t>(plain.fraction)) {}
};

// Every piece of the common shape has this many units readable from its start, so that each is
// one copy of the same size: the group words and currency tails by their own tables, the other
// words padded to it here.
inline constexpr std::size_t kPieceRoom = 32;
static_assert(kBlockUnits == kPieceRoom && kTailRoom == kPieceRoom);
using Piece = vorlune::detail::PaddedWord<kPieceRoom>;
inline constexpr Piece kPieceMinus = vorlune::detail::Pad<kPieceRoom>(u"Minus ");
inline constexpr Piece kPieceZero = vorlune::detail::Pad<kPieceRoom>(u"Zero");
inline constexpr Piece kPieceSeparator = vorlune::detail::Pad<kPieceRoom>(u" ");
inline constexpr Piece kPieceAnd = vorlune::detail::Pad<kPieceRoom>(u" and ");
inline constexpr Piece kPieceScales[] = {vorlune::detail::Pad<kPieceRoom>(u" Thousand "),
                                         vorlune::detail::Pad<kPieceRoom>(u" Million "),
                                         vorlune::detail::Pad<kPieceRoom>(u" Billion "),
                                         vorlune::detail::Pad<kPieceRoom>(u" Trillion ")};
// The place names, each also singular: entry 2 * places + (plural).
inline constexpr Piece kPieceNames[] = {vorlune::detail::Pad<kPieceRoom>(u""),
                                        vorlune::detail::Pad<kPieceRoom>(u""),
                                        vorlune::detail::Pad<kPieceRoom>(u" Tenth"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Tenths"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Hundredth"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Hundredths"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Thousandth"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Thousandths"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Ten Thousandth"),
                                        vorlune::detail::Pad<kPieceRoom>(u" Ten Thousandths")};

// Minus, four groups with their scale words, the lowest, and the plain form's joint, two
// fraction groups with a scale word and the name.
inline constexpr std::size_t kMaxPieces = 1 + 4 * 2 + 1 + 1 + 3 + 1;

// The pieces of one call's words, in order, and their total length.
class CommonShapePieces : public vorlune::detail::PieceList<kPieceRoom, kMaxPieces> {
 public:
  // Their longest words: 6 + 4 * (31 + 10) + 31 + 5 + 31 + 10 + 31 + 16 = 294 units.
  static constexpr std::size_t kMaxUnits = 294;
  static_assert(kMaxUnits <= vorlune::detail::kMaxInPlaceUnits);

  explicit CommonShapePieces(const CommonShape& shape) noexcept {
    // A negative value whose words are not all zero reads "Minus " first.
    const std::uint32_t spelled =
        shape.currency_mode ? shape.fraction / 100 : FractionNumber(shape.fraction, false);
    if (shape.negative && (shape.whole != 0 || spelled != 0)) Add(kPieceMinus.view());
    if (shape.whole == 0) Add(kPieceZero.view());
    AddWholePart(shape.whole);
    if (shape.currency_mode) {
      // " Dollar", its plural, the joint and the cents with " Cent" and its plural: one block.
      Add(DefaultCurrencyTail(shape.whole != 1, spelled).view());
      return;
    }
    if (spelled == 0) {
      Add(kPieceSeparator.view());
      return;
    }
    Add(kPieceAnd.view());
    if (spelled >= 1000) {
      Add(GroupView(spelled / 1000, false));
      Add(kPieceScales[0].view());
    }
    const std::uint32_t lowest = spelled % 1000;
    Add(GroupView(lowest, false));
    // Only a fraction reading exactly 1 is singular.
    Add(kPieceNames[2 * DecimalPlaces(shape.fraction) + (spelled != 1)].view());
  }

 private:
  // The groups from the highest down, each above the lowest with its scale word; only the
  // lowest may begin with "and ".
  [[gnu::always_inline]] void AddWholePart(std::uint64_t whole) noexcept {
    std::uint32_t groups[kMaxIntegerGroups];
    std::size_t count = 0;
    do {
      groups[count++] = static_cast<std::uint32_t>(whole % 1000);
      whole /= 1000;
    } while (whole != 0);
    const bool use_and = count > 1 || groups[0] >= 100;
    for (std::size_t i = count - 1; i >= 1; --i) {
      const std::uint32_t group = groups[i];
      if (group == 0) continue;
      Add(GroupView(group, false));
      Add(kPieceScales[i - 1].view());
    }
    Add(GroupView(groups[0], use_and));
  }

  void Add(TextView piece) noexcept { Append(piece.data(), piece.size()); }
};

// The words of the common shape, handed to `receive` in place (see common/result_pieces.h).
// Throws what `receive` throws.
template <class Receive>
[[gnu::always_inline]] inline void WriteCommonShape(const CommonShape& shape, Receive& receive) {
  const CommonShapePieces pieces(shape);
  receive.WriteInPlace(pieces.size(), [&pieces](auto* units) { pieces.WriteTo(units); });
}

}  // namespace vorlune::v2::detail
