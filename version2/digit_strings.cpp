// DoNumber, DoDecimal and GetLenDeci: the digit strings that the driver cuts into groups, and
// the count of decimal places that picks the place name.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "common/error.h"
#include "version2/procedure_report.h"
#include "version2/procedures.h"

namespace vorlune::v2::detail {
namespace {

// The place names reach Ten Thousandths.
constexpr std::int16_t kMostPlaces = 4;

}  // namespace

DigitString DoNumber(const ReportSink& sink, const NumberReading& reading) noexcept {
  try {
    return DigitString(WholeMagnitude(reading.Value()));
  } catch (...) {
    ReportFailure(sink, Procedure::DoNumber, CurrentErrorRecord());
  }
  return DigitString();
}

DigitString DoDecimal(const ReportSink& sink, const NumberReading& reading,
                      Flag bUseCurrency) noexcept {
  try {
    return DigitString(FractionNumber(FractionMagnitude(reading.Value()), bUseCurrency == kTrue));
  } catch (...) {
    ReportFailure(sink, Procedure::DoDecimal, CurrentErrorRecord());
  }
  return DigitString();
}

std::int16_t GetLenDeci(const ReportSink& sink, TextView sFraction) noexcept {
  std::int16_t count = 0;
  try {
    const auto places = static_cast<std::int64_t>(sFraction.size()) - 2;
    if (places > std::numeric_limits<std::int16_t>::max()) RaiseError(kOverflow);
    if (places > 0) count = static_cast<std::int16_t>(places);
    if (count > kMostPlaces) count = kMostPlaces;
  } catch (...) {
    ReportFailure(sink, Procedure::GetLenDeci, CurrentErrorRecord());
  }
  return count;
}

}  // namespace vorlune::v2::detail
