#include "version2/procedure_report.h"

#include <cstddef>

#include "common/fixed_text.h"
#include "common/number_text.h"
#include "common/report.h"

namespace vorlune::v2::detail {
namespace {

constexpr TextView kCarriageReturn = u"\r";
constexpr TextView kErrorNumberIs = u"The error number is: ";
constexpr TextView kDescription = u"Description: ";
constexpr TextView kDriverTitle = u"Unknown Error.";
constexpr TextView kProcedureTitle = u"Unknown Error";
constexpr TextView kInvalidNumber =
    u"Unable to evaluate number.  Make sure you have typed in a valid number.";
constexpr TextView kInvalidNumberTitle = u"Error.";

constexpr TextView kFirstLine = u"An unknown error occured in Function ";

// The fixed parts with a name cut to 32 units take at most 37 + 32 + 1 + 2 + 21 + 11 + 1 + 13
// = 118 units, which leaves the longest description (43 units) ample room; a longer one would
// be cut to fit.
using ReportText = FixedText<256>;

}  // namespace

void ReportFailure(const ReportSink& sink, TextView procedure, const ErrorRecord& record) noexcept {
  const bool driver = procedure == kDriverName;
  if (driver && record.number == kTypeMismatch) {
    sink.Show(kInvalidNumber, kInvalidNumberTitle, kIconCritical);
    return;
  }
  ReportText text;
  text.Append(kFirstLine);
  text.Append(procedure.substr(0, 32));
  text.Append(u".");
  text.Append(kCarriageReturn);
  text.Append(kCarriageReturn);
  text.Append(kErrorNumberIs);
  text.Append(IntegerToText(record.number));
  text.Append(kCarriageReturn);
  text.Append(kDescription);
  text.Append(record.description.substr(0, ReportText::capacity() - text.size()));
  sink.Show(text, driver ? kDriverTitle : kProcedureTitle, kIconCritical);
}

}  // namespace vorlune::v2::detail
