// What the converter tests share about message boxes: a copy of each box shown, a sink that
// keeps them in order, and a readable form of texts for failure traces.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"

namespace vorlune::test_support {

// At most this many units of a text go into a trace, so megabyte inputs stay readable.
inline constexpr std::size_t kTraceLimit = 80;

// UTF-8 in quotes; CR and LF as \r and \n, other control characters and lone surrogates as
// \uXXXX, cut after kTraceLimit units with the full length noted.
inline std::string Printable(TextView text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kTraceLimit; ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      out += "\\r";
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    } else {
      AppendUtf8(out, TextView(&c, 1));
    }
  }
  out += "\"";
  if (text.size() > kTraceLimit) out += " (" + std::to_string(text.size()) + " units)";
  return out;
}

// A message box as the sink saw it, kept beyond the sink call.
struct ShownBox {
  Text text;
  Text title;
  int icon;
  friend bool operator==(const ShownBox&, const ShownBox&) = default;
  friend void PrintTo(const ShownBox& box, std::ostream* out) {
    *out << "[" << Printable(box.title) << "] " << Printable(box.text) << " (icon " << box.icon
         << ")";
  }
};

// Keeps a copy of every box shown on its sink, in order.
class BoxRecorder {
 public:
  MessageSink Sink() {
    return [this](const MessageBox& box) {
      boxes_.push_back({Text(box.text), Text(box.title), box.icon});
    };
  }
  const std::vector<ShownBox>& boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }
  // The boxes so far; the recorder starts afresh.
  std::vector<ShownBox> Take() {
    std::vector<ShownBox> out;
    out.swap(boxes_);
    return out;
  }

 private:
  std::vector<ShownBox> boxes_;
};

}  // namespace vorlune::test_support
