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

TextView FirstLine(Procedure procedure) noexcept {
  switch (procedure) {
    case Procedure::fchange:
      return u"An unknown error occured in Function fchange.";
    case Procedure::NumberToWord:
      return u"An unknown error occured in Function NumberToWord.";
    case Procedure::AddTMBT:
      return u"An unknown error occured in Function AddTMBT.";
    case Procedure::DoNumber:
      return u"An unknown error occured in Function DoNumber.";
    case Procedure::DoDecimal:
      return u"An unknown error occured in Function DoDecimal.";
    case Procedure::GetLenDeci:
      return u"An unknown error occured in Function GetLenDeci.";
  }
  return {};
}

// The fixed parts take at most 50 + 3 + 21 + 11 + 13 units, which leaves the longest
// description (43 units) ample room; a longer one would be cut to fit.
using ReportText = FixedText<256>;

}  // namespace

void ReportFailure(const ReportSink& sink, Procedure procedure,
                   const ErrorRecord& record) noexcept {
  if (procedure == Procedure::fchange && record.number == kTypeMismatch) {
    sink.Show(kInvalidNumber, kInvalidNumberTitle, kIconCritical);
    return;
  }
  ReportText text;
  text.append(FirstLine(procedure));
  text.append(kCarriageReturn);
  text.append(kCarriageReturn);
  text.append(kErrorNumberIs);
  text.append(IntegerToText(record.number));
  text.append(kCarriageReturn);
  text.append(kDescription);
  text.append(record.description.substr(0, ReportText::capacity() - text.size()));
  sink.Show(text, procedure == Procedure::fchange ? kDriverTitle : kProcedureTitle, kIconCritical);
}

}  // namespace vorlune::v2::detail
