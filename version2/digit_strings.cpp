// DoNumber, DoDecimal and GetLenDeci: the digit strings that the driver cuts into groups, and
// the count of decimal places that picks the place name.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/error.h"
#include "version2/procedure_report.h"
#include "version2/procedures.h"

namespace vorlune::v2::detail {
namespace {

constexpr std::uint32_t kCountsPerHundredth = Currency::kScale / 100;

// "000" to "999": a number written a group at a time takes one division per three digits.
constexpr std::array<std::array<char16_t, 3>, 1000> kDigitGroups = [] {
  std::array<std::array<char16_t, 3>, 1000> groups{};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    groups[i] = {static_cast<char16_t>(u'0' + i / 100), static_cast<char16_t>(u'0' + i / 10 % 10),
                 static_cast<char16_t>(u'0' + i % 10)};
  }
  return groups;
}();

// The fraction's digits read as a whole number. For a fraction of f ten-thousandths with z
// trailing zeros the fraction text shows 4 - z places, and the fraction times 10^(4 - z) is
// f / 10^z, a whole number below 10^4; a double product off by an ulp still writes as that
// number at 15 significant digits, so dropping the trailing zeros gives the same digits.
std::uint32_t PlacesAsWholeNumber(std::uint32_t fraction) noexcept {
  if (fraction == 0) return 0;
  while (fraction % 10 == 0) fraction /= 10;
  return fraction;
}

}  // namespace

// Whole groups of three written from the right are the digits filled on the left to a multiple
// of three: every group below the highest has three digits anyway, and the highest group's
// leading zeros are the fill.
DigitString::DigitString(std::uint64_t value) noexcept {
  do {
    start_ -= 3;
    std::memcpy(units_ + start_, kDigitGroups[value % 1000].data(), 3 * sizeof(char16_t));
    value /= 1000;
  } while (value != 0);
}

DigitString DoNumber(const ReportSink& sink, const NumberReading& reading) noexcept {
  try {
    return DigitString(WholeMagnitude(reading.Value()));
  } catch (...) {
    ReportFailure(sink, Procedure::DoNumber, CurrentErrorRecord());
  }
  return DigitString();
}

DigitString DoNumber(const ReportSink& sink, TextView sStrNum) noexcept {
  return DoNumber(sink, NumberReading(sStrNum));
}

DigitString DoDecimal(const ReportSink& sink, const NumberReading& reading,
                      Flag bUseCurrency) noexcept {
  try {
    const std::uint32_t fraction = FractionMagnitude(reading.Value());
    // f ten-thousandths times 100, truncated toward zero, are f / 100 whole hundredths.
    return DigitString(bUseCurrency == kTrue ? fraction / kCountsPerHundredth
                                             : PlacesAsWholeNumber(fraction));
  } catch (...) {
    ReportFailure(sink, Procedure::DoDecimal, CurrentErrorRecord());
  }
  return DigitString();
}

DigitString DoDecimal(const ReportSink& sink, TextView sStrNum, Flag bUseCurrency) noexcept {
  return DoDecimal(sink, NumberReading(sStrNum), bUseCurrency);
}

std::int16_t GetLenDeci(const ReportSink& sink, TextView sFraction) noexcept {
  std::int16_t count = 0;
  try {
    const auto places = static_cast<std::int64_t>(sFraction.size()) - 2;
    if (places > std::numeric_limits<std::int16_t>::max()) RaiseError(kOverflow);
    if (places > 0) count = static_cast<std::int16_t>(places);
    if (count > 4) count = 4;
  } catch (...) {
    ReportFailure(sink, Procedure::GetLenDeci, CurrentErrorRecord());
  }
  return count;
}

}  // namespace vorlune::v2::detail
