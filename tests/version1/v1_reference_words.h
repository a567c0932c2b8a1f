// A plain reference speller for version 1, built from integers rather than digit texts, to
// check the converter over whole ranges.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vorlune::v1::reference {

// Index 1 has an empty scale word, so the text keeps its trailing space: 21 gives "Twenty One " at
// index 1 and "Twenty One Thousand" at index 2.
inline std::u16string ReferenceGroup(int group, int scale_index) {
  static constexpr std::array<const char16_t*, 10> kUnits = {
      u"", u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight", u"Nine"};
  static constexpr std::array<const char16_t*, 10> kTeens = {
      u"Ten",     u"Eleven",  u"Twelve",    u"Thirteen", u"Fourteen",
      u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"};
  static constexpr std::array<const char16_t*, 10> kTens = {
      u"",      u"",      u"Twenty",  u"Thirty", u"Forty",
      u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety"};
  static constexpr std::array<const char16_t*, 6> kScales = {u"",        u"",        u"Thousand",
                                                             u"Million", u"Billion", u"Trillion"};
  // Returning before the scale lookup keeps a zero group from leaving a bare "Thousand" or
  // "Million".
  if (group == 0) return u"";
  // Indexes into the tables; `group` is 0..999 and `scale_index` 0..5.
  const auto digits = static_cast<std::size_t>(group);
  const std::size_t hundreds = digits / 100;
  const std::size_t tens = digits / 10 % 10;
  const std::size_t units = digits % 10;
  std::u16string words;
  if (hundreds != 0) {
    words += kUnits[hundreds];
    words += tens > 1 ? u" Hundred and " : u" Hundred ";
  }
  if (tens == 1) {
    words += kTeens[units];
    words += u' ';
  } else {
    // A tens digit of 1 went the other way, so here 0 is the one digit with a blank entry, and it
    // is skipped to avoid a stray space.
    if (tens != 0) words += kTens[tens] + std::u16string(u" ");
    if (units != 0) words += kUnits[units] + std::u16string(u" ");
  }
  return words + kScales[static_cast<std::size_t>(scale_index)];
}

// `whole` below 10^15, `hundredths` 0..99.
inline std::u16string ReferenceAmount(std::uint64_t whole, int hundredths, bool cheque,
                                      const std::u16string& currency = u"Dollar") {
  // Five groups of three digits are what bounds `whole` below 10^15; a sixth group would be
  // written past the array.
  std::array<int, 5> groups{};
  std::size_t group_count = 0;
  std::uint64_t rest = whole;
  do {
    groups[group_count++] = static_cast<int>(rest % 1000);
    rest /= 1000;
  } while (rest != 0);
  std::u16string words;
  // The index is one-based so that it can also serve as the scale index, and the unsigned counter
  // stops before it could wrap.
  for (std::size_t index = group_count; index >= 1; --index) {
    // The space is added for zero groups too, so 1000000 gives " One Million" followed by two
    // spaces.
    words += u' ';
    words += ReferenceGroup(groups[index - 1], static_cast<int>(index));
  }
  // For 0 the loop leaves a lone space, which is replaced, so this text has no leading space.
  if (whole == 0) words = u"Zero ";
  const std::u16string fraction = ReferenceGroup(hundredths, 1);
  if (cheque) {
    words += currency;
    if (whole != 1) words += u's';
    if (hundredths == 0) return words + u" only.";
    return words + u" and " + fraction + (hundredths == 1 ? u"Cent only." : u"Cents only.");
  }
  if (hundredths == 0) return words;
  return words + u"and " + fraction + u"Hundredths.";
}

}  // namespace vorlune::v1::reference
