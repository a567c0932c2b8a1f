/*
 * Builds the failure text once in a fixed buffer, then copies it to the caller's string and shows
 * it, so the two differ only when the copy fails.
 */
#include "version1/failure_report.h"

#include <cstddef>

#include "common/number_text.h"
#include "common/report.h"

namespace vorlune::v1::detail {
namespace {

constexpr TextView kUnableToEvaluate = u"Unable to evaluate Number";
constexpr TextView kSorryTitle = u"Sorry.";
constexpr TextView kErrorNumberIs = u"  Error Number is: ";
constexpr TextView kUnknownErrorTitle = u"Unknown Error";

}  // namespace

ReportText ReportMessage(const ErrorRecord& record) noexcept {
  ReportText message;
  if (record.number == kTypeMismatch) {
    message.Append(kUnableToEvaluate);
    return message;
  }
  const ShortText number = IntegerToText(record.number);
  // The number's length must be known first: for error 7, 128 - 19 - 1 leaves the description 108
  // units, so the label and number are never cut.
  const std::size_t room = ReportText::capacity() - kErrorNumberIs.size() - number.size();
  message.Append(record.description.substr(0, room));
  message.Append(kErrorNumberIs);
  message.Append(number);
  return message;
}

void ReportFailure(const MessageSink& sink, const ErrorRecord& record,
                   Text& sErrorMessage) noexcept {
  const ReportText message = ReportMessage(record);
  // Assigning may allocate and throw, which would end the program if it left this noexcept
  // function.
  try {
    sErrorMessage.assign(message.view());
  } catch (...) {
    sErrorMessage.clear();
  }
  // Reads the fixed buffer, not sErrorMessage, so the full text is shown even after a failed copy.
  ShowMessage(sink, message.view(),
              record.number == kTypeMismatch ? kSorryTitle : kUnknownErrorTitle, kIconInformation);
}

}  // namespace vorlune::v1::detail
