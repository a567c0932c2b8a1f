// ResultBuilder: the words of one conversion kept as a list of pieces and joined once.
#pragma once

#include <cstddef>
#include <cstring>

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// The pieces of a result, as views, joined into the returned text in one go: that text is the
// only allocation, whatever the length of the caller's currency words. Every piece must
// outlive the builder (the converter's pieces are constant words, the caller's arguments and
// the conversion's own strings).
class ResultBuilder {
 public:
  // A result has at most 24 pieces: "Minus ", five integer groups with their scale words, the
  // currency word with its blank and plural, the joint, two fraction groups with a scale word,
  // and the fraction name (or the fractional currency word with its blank and plural).
  static constexpr std::size_t kMaxPieces = 32;

  // User-provided so that the pieces are left unset: only those appended are read.
  ResultBuilder() noexcept {}
  ResultBuilder(const ResultBuilder&) = delete;
  ResultBuilder& operator=(const ResultBuilder&) = delete;

  // Raises error 7 when the pieces are full, which no conversion reaches.
  void Append(TextView piece) {
    if (count_ == kMaxPieces) RaiseError(kOutOfMemory);
    pieces_[count_++] = {piece.data(), piece.size()};
    size_ += piece.size();
  }

  // The joined text. Throws std::bad_alloc.
  Text Join() const {
    Text text(size_, u'\0');
    char16_t* out = text.data();
    for (std::size_t i = 0; i < count_; ++i) {
      CopyUnits(out, pieces_[i].data, pieces_[i].size);
      out += pieces_[i].size;
    }
    return text;
  }

 private:
  // Most pieces are 1 to 31 units. Such a piece is moved as two fixed-size blocks that overlap
  // in its middle, which touches only the piece's own units and spares a copy of variable
  // length for each.
  static void CopyUnits(char16_t* out, const char16_t* in, std::size_t n) noexcept {
    if (n > 32) {
      std::memcpy(out, in, n * sizeof(char16_t));
    } else if (n >= 16) {
      CopyOverlapping<16>(out, in, n);
    } else if (n >= 8) {
      CopyOverlapping<8>(out, in, n);
    } else if (n >= 4) {
      CopyOverlapping<4>(out, in, n);
    } else if (n >= 2) {
      CopyOverlapping<2>(out, in, n);
    } else if (n == 1) {
      out[0] = in[0];
    }
  }

  // Copies n units, Block <= n <= 2 * Block, as the first and the last Block units.
  template <std::size_t Block>
  static void CopyOverlapping(char16_t* out, const char16_t* in, std::size_t n) noexcept {
    char16_t head[Block];
    char16_t tail[Block];
    std::memcpy(head, in, sizeof head);
    std::memcpy(tail, in + n - Block, sizeof tail);
    std::memcpy(out, head, sizeof head);
    std::memcpy(out + n - Block, tail, sizeof tail);
  }

  struct Piece {
    const char16_t* data;
    std::size_t size;
  };
  Piece pieces_[kMaxPieces];
  std::size_t count_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vorlune::v2::detail
