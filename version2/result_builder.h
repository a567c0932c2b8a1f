// ResultBuilder: the words of one conversion kept as a list of pieces and joined once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// The converter's own pieces are read as one block of this many units, whatever their length:
// a fixed-size copy needs no branch on the length, which varies from piece to piece.
inline constexpr std::size_t kBlockUnits = 32;

// A constant word with room for a block read: the units past `size` are zero.
struct BlockWord {
  char16_t units[kBlockUnits];
  std::uint8_t size;

  constexpr TextView view() const noexcept { return TextView(units, size); }
  constexpr operator TextView() const noexcept { return view(); }
};

// A word that overruns the room does not compile.
consteval BlockWord MakeBlockWord(TextView word) {
  BlockWord block{};
  if (word.size() > kBlockUnits) throw "a block word overruns its room";
  for (std::size_t i = 0; i < word.size(); ++i) block.units[i] = word[i];
  block.size = static_cast<std::uint8_t>(word.size());
  return block;
}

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
  void Append(TextView piece) { Add(piece, false); }

  // The same for a piece of at most kBlockUnits units with kBlockUnits units readable from its
  // start, which is copied as one block.
  void AppendBlock(TextView piece) { Add(piece, true); }

  // The joined text. Throws std::bad_alloc.
  Text Join() const {
    if (size_ > kInlineUnits) return JoinLong();
    // A block copied at the end of the text lands in the room that follows kInlineUnits.
    char16_t units[kInlineUnits + kBlockUnits];
    char16_t* out = units;
    for (std::size_t i = 0; i < count_; ++i) {
      const Piece& piece = pieces_[i];
      if (piece.block) {
        std::memcpy(out, piece.data, kBlockUnits * sizeof(char16_t));
      } else if (piece.size != 0) {
        std::memcpy(out, piece.data, piece.size * sizeof(char16_t));
      }
      out += piece.size;
    }
    return Text(units, size_);
  }

 private:
  // Every result of the converter's own words fits, with room for currency words of over a
  // hundred units each; longer ones are joined straight into the result.
  static constexpr std::size_t kInlineUnits = 512;

  struct Piece {
    const char16_t* data;
    std::size_t size;
    bool block;
  };

  void Add(TextView piece, bool block) {
    if (count_ == kMaxPieces) RaiseError(kOutOfMemory);
    pieces_[count_++] = {piece.data(), piece.size(), block};
    size_ += piece.size();
  }

  [[gnu::noinline]] Text JoinLong() const {
    Text text;
    text.reserve(size_);
    for (std::size_t i = 0; i < count_; ++i) text.append(pieces_[i].data, pieces_[i].size);
    return text;
  }

  Piece pieces_[kMaxPieces];
  std::size_t count_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vorlune::v2::detail
