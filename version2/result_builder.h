// ResultBuilder: the words of one conversion kept as a list of pieces and joined once.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "common/error.h"
#include "common/padded_words.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// The converter's own pieces are read as one padded block of this many units, whatever their
// length (common/padded_words.h says why): the longest group words, 31 units, fit.
inline constexpr std::size_t kBlockUnits = 32;

// The words of a result, copied piece by piece into an inline buffer and handed over in one
// go: the returned text is then the only allocation, whatever the length of the caller's
// currency words. Pieces that would overrun the buffer (only long currency words
// can) are kept as views from then on and joined after it, so they must outlive the builder.
class ResultBuilder {
 public:
  // A result has at most 24 pieces: "Minus ", five integer groups with their scale words, the
  // currency word with its blank and plural, the joint, two fraction groups with a scale word,
  // and the fraction name (or the fractional currency word with its blank and plural).
  static constexpr std::size_t kMaxPieces = 32;

  // User-provided so that the kept pieces are left unset: only what was written is read.
  ResultBuilder() noexcept {}
  ResultBuilder(const ResultBuilder&) = delete;
  ResultBuilder& operator=(const ResultBuilder&) = delete;

  void Append(TextView piece) {
    if (!Fits(piece)) return Keep(piece);
    buffer_.Append(piece);
  }

  // The same for a piece of at most kBlockUnits units with kBlockUnits units readable from its
  // start, which is copied as one block; what it copies past the piece is overwritten by the
  // next piece or never read.
  void AppendBlock(TextView piece) { AppendRoom<kBlockUnits>(piece); }
  // The same for a piece of at most `Room` units with `Room` units readable.
  template <std::size_t Room>
  void AppendRoom(TextView piece) {
    if (!Fits(piece)) return Keep(piece);
    buffer_.template AppendRoom<Room>(piece);
  }

  // The most pieces Pieces gives: the buffer and every kept piece.
  static constexpr std::size_t kMaxViews = kMaxPieces + 1;

  // The words as views in order, into `views`; returns their count. The first is the buffer.
  std::size_t Pieces(TextView (&views)[kMaxViews]) const noexcept {
    views[0] = buffer_.view();
    for (std::size_t i = 0; i < kept_count_; ++i)
      views[i + 1] = TextView(kept_[i].data, kept_[i].size);
    return kept_count_ + 1;
  }

  // The words held in the buffer, for a change in place; the kept pieces are the caller's.
  char16_t* BufferData() noexcept { return buffer_.data(); }
  std::size_t BufferSize() const noexcept { return buffer_.size(); }
  TextView BufferView() const noexcept { return buffer_.view(); }
  bool HoldsAll() const noexcept { return kept_count_ == 0; }

 private:
  // Every result of the converter's own words fits, with room for currency words of over a
  // hundred units each.
  static constexpr std::size_t kInlineUnits = 512;

  // The size never exceeds limit_, so the difference cannot wrap.
  bool Fits(TextView piece) const noexcept {
    assert(buffer_.size() <= limit_);
    return piece.size() <= limit_ - buffer_.size();
  }

  // Once one piece is kept the buffer takes no more, so the pieces stay in order (an empty
  // piece still fits, but adds nothing).
  void Keep(TextView piece) noexcept {
    assert(kept_count_ < kMaxPieces);
    kept_[kept_count_++] = {piece.data(), piece.size()};
    limit_ = buffer_.size();
  }

  struct KeptPiece {
    const char16_t* data;
    std::size_t size;
  };

  // A block copied at the end of the text lands in the room past kInlineUnits.
  vorlune::detail::WordWriter<kInlineUnits + kBlockUnits> buffer_;
  std::size_t limit_ = kInlineUnits;  // the size the buffer may reach
  KeptPiece kept_[kMaxPieces];
  std::size_t kept_count_ = 0;
};

}  // namespace vorlune::v2::detail
