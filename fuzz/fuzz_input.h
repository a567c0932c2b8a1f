// How the fuzz targets read their input. Seeds are readable files: the text is UTF-8, options
// stand on lines of their own, and every byte that is not part of a well-formed sequence stands
// for a lone surrogate, so that any UTF-16 text, NUL and lone surrogates included, has a byte
// form.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "vorlune/types.h"

namespace vorlune::fuzz {

// Decodes `bytes` as UTF-8 that may also hold encoded surrogates (ED A0 80 to ED BF BF, each
// giving its lone unit). Every other byte outside a well-formed sequence, b, becomes the lone
// low surrogate U+DC00 + b. Allocates the result.
inline Text DecodeFuzzText(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const auto continuation = [&](std::size_t at) {
    return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
  };
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::uint32_t code = 0;
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      code = lead & 0x1Fu;
      length = 2;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code = lead & 0x0Fu;
      length = 3;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code = lead & 0x07u;
      length = 4;
      minimum = 0x10000;
    }
    bool well_formed = length > 0;
    for (std::size_t k = 1; well_formed && k < length; ++k) {
      well_formed = continuation(i + k);
      if (well_formed) code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3Fu);
    }
    well_formed = well_formed && code >= minimum && code <= 0x10FFFF;
    if (!well_formed) {
      out.push_back(static_cast<char16_t>(0xDC00 + lead));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return out;
}

// Splits `bytes` at "\n" into exactly `count` fields: the last one takes the rest of the input
// (newlines included), missing ones are empty.
inline std::vector<std::string_view> SplitFields(std::string_view bytes, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) break;
    fields.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  fields.push_back(bytes);
  fields.resize(count);
  return fields;
}

// A flag written in decimal ("-1", "0", "1", "-2"); any other field is false.
inline Flag ParseFlag(std::string_view field) {
  Flag flag = kFalse;
  const std::from_chars_result result =
      std::from_chars(field.data(), field.data() + field.size(), flag);
  return result.ec == std::errc() && result.ptr == field.data() + field.size() ? flag : kFalse;
}

}  // namespace vorlune::fuzz
