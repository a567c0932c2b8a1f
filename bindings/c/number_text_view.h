// A number argument as the UTF-16 the converters read.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/text_encoding.h"
#include "vorlune/types.h"

namespace vorlune::c_api {

// Number texts are short and ASCII: widened on the stack, they cost no allocation.
constexpr std::size_t kShortNumber = 64;

class NumberText {
 public:
  explicit NumberText(std::string_view utf8) {
    if (utf8.size() <= kShortNumber && WidenIfAscii(utf8, short_.data())) {
      view_ = TextView(short_.data(), utf8.size());
    } else {
      DecodeUtf8Into(long_, utf8);
      view_ = long_;
    }
  }
  TextView view() const noexcept { return view_; }

 private:
  std::array<char16_t, kShortNumber> short_;
  Text long_;
  TextView view_;
};

}  // namespace vorlune::c_api
