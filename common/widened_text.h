// A UTF-8 argument decoded for the converters' UTF-16 routes, on the stack when it is short
// ASCII, as nearly every argument that takes those routes is.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text_encoding.h"
#include "vorlune/types.h"

namespace vorlune::detail {

class WidenedText {
 public:
  // Each ill-formed sequence becomes one U+FFFD, as Utf8ToUtf16 makes it. Throws only
  // std::bad_alloc.
  explicit WidenedText(std::string_view utf8) {
    if (utf8.size() <= kRoom && WidenIfAscii(utf8, room_)) {
      view_ = TextView(room_, utf8.size());
      return;
    }
    DecodeUtf8Into(text_, utf8);
    view_ = text_;
  }
  WidenedText(const WidenedText&) = delete;
  WidenedText& operator=(const WidenedText&) = delete;

  const TextView& view() const noexcept { return view_; }

 private:
  static constexpr std::size_t kRoom = 64;
  char16_t room_[kRoom];
  Text text_;
  TextView view_;
};

}  // namespace vorlune::detail
