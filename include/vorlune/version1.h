// Version 1 of the speller: Tallyspeak::fChange, cheque amounts and plain amounts in hundredths.
#pragma once

#include <string>
#include <string_view>

#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune::v1 {

// The version-1 class. Its one piece of state is the text of the last failure report
// (sErrorMessage). Objects on different threads are independent; one object is called by
// one thread at a time.
class Tallyspeak {
 public:
  // Message boxes go to the process-wide sink (see set_default_message_sink).
  Tallyspeak() noexcept = default;
  // Message boxes go to `sink`; an empty sink means the process-wide one.
  explicit Tallyspeak(MessageSink sink) noexcept : sink_(std::move(sink)) {}

  // Spells the amount `sNumber` for a cheque or in its plain form.
  //
  //   sNumber        the amount (same number grammar as version 2); empty returns empty text
  //                  at once, without a message.
  //   bUseForChecks  exactly kTrue (-1) gives the cheque form
  //                  u" Twelve Dollars and Fifty Cents only."; every other value the plain form
  //                  u" Twelve and Fifty Hundredths.".
  //   sCurrency      the cheque form's currency word, singular; empty means "Dollar".
  //
  // The whole part and the hundredths come from the exact decimal value of the text; whole
  // parts of 10^15 and more are not spelled. A failure never throws: it shows one message box
  // (icon 64: "Unable to evaluate Number" titled "Sorry.", or the error's description and
  // number titled "Unknown Error"), stores its text in sErrorMessage() and returns the text
  // built so far (empty for every failure ordinary input reaches).
  //
  // A successful call makes one heap allocation, the returned text.
  Text fChange(TextView sNumber, Flag bUseForChecks = kFalse, TextView sCurrency = {}) noexcept;

  // The same with UTF-8 arguments and result. Throws only std::bad_alloc.
  std::string fChange(std::string_view sNumber, Flag bUseForChecks = kFalse,
                      std::string_view sCurrency = {});

  // The text of the most recent failure report; empty until the first failure, and left
  // unchanged by successful calls.
  const Text& sErrorMessage() const noexcept { return sErrorMessage_; }

 private:
  MessageSink sink_;
  Text sErrorMessage_;
};

}  // namespace vorlune::v1
