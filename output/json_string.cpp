#include "output/json_string.h"

#include "common/text_encoding.h"
#include "vorlune/utf.h"

namespace vorlune {
namespace {

// Appends text[i, stop) narrowed to bytes: every unit in it is below 0x80. Runs of plain
// characters are the bulk of every result, so they go in one resize and a tight loop.
void AppendAsciiRun(std::string& out, TextView text, std::size_t i, std::size_t stop) {
  const std::size_t old_size = out.size();
  out.resize(old_size + (stop - i));
  char* destination = out.data() + old_size;
  for (; i < stop; ++i) *destination++ = static_cast<char>(text[i]);
}

}  // namespace

void AppendJsonString(std::string& out, TextView text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t stop = i;
    // JSON escapes only the C0 controls, but DEL and the C1 controls go as \u00XX too.
    while (stop < text.size() && text[stop] < 0x80 && !IsControlCharacter(text[stop]) &&
           text[stop] != u'"' && text[stop] != u'\\') {
      ++stop;
    }
    AppendAsciiRun(out, text, i, stop);
    i = stop;
    if (i == text.size()) break;
    const char16_t c = text[i];
    if (c >= 0x80 && !IsControlCharacter(c)) {
      // A run of non-ASCII units needs no escape (a C1 control ends it); the shared codec
      // encodes it.
      std::size_t run_end = i;
      while (run_end < text.size() && text[run_end] >= 0x80 && !IsControlCharacter(text[run_end])) {
        ++run_end;
      }
      AppendUtf8(out, text.substr(i, run_end - i));
      i = run_end;
      continue;
    }
    ++i;
    switch (c) {
      case u'"':
        out += "\\\"";
        break;
      case u'\\':
        out += "\\\\";
        break;
      case u'\b':
        out += "\\b";
        break;
      case u'\t':
        out += "\\t";
        break;
      case u'\n':
        out += "\\n";
        break;
      case u'\f':
        out += "\\f";
        break;
      case u'\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.push_back('"');
}

}  // namespace vorlune
