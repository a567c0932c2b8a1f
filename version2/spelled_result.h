// The result of one version-2 conversion as the driver builds it: a variant that is empty until
// the first piece, the words copied into a ResultBuilder, and the letter case applied on the
// way out.
#pragma once

#include <cstddef>
#include <optional>

#include "common/padded_words.h"
#include "common/result_pieces.h"
#include "common/text_encoding.h"
#include "common/text_ops.h"
#include "version2/result_builder.h"
#include "version2/value_words.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

enum class LetterCase { kAsBuilt, kUpper, kLower };

// "upper" or "lower" in any mix of capitals; every other name leaves the words as built.
inline LetterCase CaseNamed(TextView sCase) noexcept {
  if (sCase.empty()) return LetterCase::kAsBuilt;
  if (LowercaseEquals(sCase, u"upper")) return LetterCase::kUpper;
  if (LowercaseEquals(sCase, u"lower")) return LetterCase::kLower;
  return LetterCase::kAsBuilt;
}

// Words followed by the scale word of their position, kept as two views: the words, then " ",
// the scale word and " " as one constant with kScaleRoom units readable from its start.
struct ScaledWords {
  TextView words;
  TextView scale_suffix;
};

// The result as a variant: the empty variant until the first append, text from then on.
class SpelledResult {
 public:
  // The caller's currency words.
  void Append(TextView piece) {
    text_.Append(piece);
    holds_text_ = true;
  }
  // The converter's own words: constants, and group words as the table gives them.
  template <std::size_t Room>
  void Append(const vorlune::detail::PaddedWord<Room>& word) {
    AppendRoom<Room>(word.view());
  }
  void AppendWords(TextView words) { AppendRoom<kBlockUnits>(words); }
  // A piece of at most `Room` units with `Room` units readable from its start.
  template <std::size_t Room>
  void AppendRoom(TextView piece) {
    text_.AppendRoom<Room>(piece);
    holds_text_ = true;
  }
  // A group's words and its scale word; nothing for a group without words.
  void Append(const ScaledWords& piece) {
    if (piece.words.empty()) return;
    text_.AppendBlock(piece.words);
    text_.AppendRoom<kScaleRoom>(piece.scale_suffix);
    holds_text_ = true;
  }

  // Hands the finished result in `letter_case` to `receive`. `ascii` tells that every piece is
  // ASCII, whose case mapping is the flip of one bit in each letter, made in place.
  template <class Receive>
  void Finish(LetterCase letter_case, bool ascii, Receive& receive) {
    if (letter_case == LetterCase::kAsBuilt) return HandOver(receive);
    const CaseDirection direction =
        letter_case == LetterCase::kUpper ? CaseDirection::kUpper : CaseDirection::kLower;
    if (ascii && text_.HoldsAll()) {
      MapAsciiCase(text_.BufferData(), text_.BufferSize(), direction);
      return HandOver(receive);
    }
    TextView views[ResultBuilder::kMaxViews];
    const std::size_t count = text_.Pieces(views);
    Text text = vorlune::detail::JoinPieces(views, count);
    if (ascii) {
      MapAsciiCase(text.data(), text.size(), direction);
    } else {
      text = MapCase(text, direction);
    }
    const TextView mapped = text;
    receive.Join(&mapped, 1);
  }

  // What a failure leaves: the empty variant when nothing was appended, or when not even the
  // text built so far can be handed over.
  template <class Receive>
  Status HandOverAsItStands(Receive& receive) noexcept {
    if (holds_text_) {
      try {
        HandOver(receive);
        return Status::kText;
      } catch (...) {
      }
    }
    receive.Nothing();
    return Status::kEmpty;
  }

 private:
  template <class Receive>
  void HandOver(Receive& receive) const {
    // Nearly always the words are all in the buffer: one piece, without the array of views
    // (value-initialising it costs more than the rest of the hand-over).
    if (text_.HoldsAll()) {
      const TextView words = text_.BufferView();
      receive.Join(&words, 1);
      return;
    }
    TextView views[ResultBuilder::kMaxViews];
    const std::size_t count = text_.Pieces(views);
    receive.Join(views, count);
  }

  ResultBuilder text_;
  bool holds_text_ = false;
};

}  // namespace vorlune::v2::detail
