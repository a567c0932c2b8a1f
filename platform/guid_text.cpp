/*
 * Converts GUIDs to and from their braced text. Both ParseGuid overloads share one template, which
 * checks the shape, collects the 32 hex digits and then assembles the fields; FormatGuid writes
 * the same layout back.
 */
#include "platform/guid_text.h"

#include <array>
#include <cstdint>

namespace vorlune::platform {
namespace {

// 32 digits, 4 dashes and 2 braces.
constexpr std::size_t kGuidTextLength = 38;
// Positions of the dashes in the braced form; every other inner position is a hex digit.
constexpr std::array<std::size_t, 4> kDashPositions = {9, 14, 19, 24};

bool IsDashPosition(std::size_t position) {
  for (std::size_t dash : kDashPositions) {
    if (dash == position) return true;
  }
  return false;
}

// Takes char32_t so that a wide unit is compared whole: U+0130 narrowed to a byte would pass for
// '0'.
int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

template <class Char>
std::optional<GUID> ParseBraced(std::basic_string_view<Char> text) noexcept {
  // The size is tested first, since front() and back() need a text that is not empty.
  if (text.size() != kGuidTextLength || text.front() != '{' || text.back() != '}') {
    return std::nullopt;
  }
  // The 32 digits in reading order; Data1..Data3 are read as numbers, Data4 byte by byte, which
  // is exactly how the text form lists them.
  std::array<std::uint8_t, 32> digits{};
  std::size_t count = 0;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char32_t c = static_cast<char32_t>(text[i]);
    if (IsDashPosition(i)) {
      if (c != '-') return std::nullopt;
      continue;
    }
    const int value = HexValue(c);
    if (value < 0) return std::nullopt;
    digits[count++] = static_cast<std::uint8_t>(value);
  }
  // Reads digits big-endian: 1, 2, A, B give 0x12AB.
  auto number = [&](std::size_t first, std::size_t length) {
    std::uint32_t value = 0;
    for (std::size_t i = first; i < first + length; ++i) value = value << 4 | digits[i];
    return value;
  };
  GUID guid{};
  guid.Data1 = number(0, 8);
  guid.Data2 = static_cast<std::uint16_t>(number(8, 4));
  guid.Data3 = static_cast<std::uint16_t>(number(12, 4));
  // Byte i comes from digits 16 + 2i and the next: byte 0 from 16 and 17, byte 7 from 30 and 31.
  for (std::size_t i = 0; i < 8; ++i) {
    guid.Data4[i] = static_cast<std::uint8_t>(number(16 + 2 * i, 2));
  }
  return guid;
}

}  // namespace

std::string FormatGuid(const GUID& guid) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(kGuidTextLength);
  auto put = [&](std::uint32_t value, int digits) {
    // Goes from the highest digit down and so keeps leading zeros: 0x1F in 4 digits gives "001F".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
  };
  out += '{';
  put(guid.Data1, 8);
  out += '-';
  put(guid.Data2, 4);
  out += '-';
  put(guid.Data3, 4);
  out += '-';
  put(guid.Data4[0], 2);
  put(guid.Data4[1], 2);
  out += '-';
  for (int i = 2; i < 8; ++i) put(guid.Data4[i], 2);
  out += '}';
  return out;
}

std::optional<GUID> ParseGuid(std::string_view text) noexcept {
  return ParseBraced(text);
}

std::optional<GUID> ParseGuid(std::u16string_view text) noexcept {
  return ParseBraced(text);
}

}  // namespace vorlune::platform
