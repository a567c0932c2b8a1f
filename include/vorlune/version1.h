// Version 1 of the speller: Tallyspeak::fChange, cheque amounts and plain amounts in hundredths.
#pragma once

#include <cstddef>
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
  // Message boxes go to the process-wide sink (see SetDefaultMessageSink).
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
  // The whole part and the hundredths come from the exact decimal value of the text, the
  // hundredths rounded to the nearest, a tie to the even one; hundredths that reach 100 carry
  // into the whole part (u"1.996" is u" Two Dollars only."). Whole parts of 10^15 and more
  // and negative amounts are not spelled; a zero written with a sign ("-0") is zero.
  //
  // A failure never throws: it shows one message box (icon 64: "Unable to evaluate Number"
  // titled "Sorry.", or the error's description, "  Error Number is: " and its number titled
  // "Unknown Error"), stores its text in sErrorMessage() and returns the text built so far,
  // which is empty for every failure ordinary input reaches: text that is not a number
  // ("Sorry."), a value beyond the double range ("Overflow  Error Number is: 6"), a whole part
  // of 10^15 or more ("Sorry."), a negative amount ("Sorry.", or "Invalid procedure call or
  // argument  Error Number is: 5" when its whole part has 3, 6, 9 ... digits). Out of memory
  // is reported as "Out of memory  Error Number is: 7" and returns the amount words joined so
  // far (when they can still be copied); sErrorMessage() is then empty if the report's own copy
  // failed.
  //
  // When `outcome` is given it receives whether a message box was shown (its status is always
  // Status::kText).
  //
  // A successful call makes at most one heap allocation, the returned text.
  Text fChange(TextView sNumber, Flag bUseForChecks = kFalse, TextView sCurrency = {},
               Outcome* outcome = nullptr) noexcept;

  // The same conversion, handing the words to `receive` instead of returning them, for callers
  // that keep them in storage of their own (a component string, a caller's buffer): the call
  // itself then allocates nothing on success. `receive` is called once with the result (no
  // pieces for the empty text); when it returns false the failure is reported as out of memory
  // (error 7) and it is called again with the result as it then stands, and at last with
  // nothing if that fails too.
  Outcome fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency, ResultReceiver receive,
                  void* context) noexcept;

  // The same conversion, writing the words straight into the caller's `buffer` of `capacity`
  // units, like snprintf: `size` receives the words' length in units whether or not they fit,
  // and the words are written (without a terminator) only when size <= capacity; otherwise
  // call again with a buffer of `size` units. Allocates nothing on success.
  Outcome fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency, char16_t* buffer,
                  std::size_t capacity, std::size_t& size) noexcept;
  // The same with the words in UTF-8: `capacity` and `size` count bytes. May allocate for a
  // currency word beyond ASCII.
  Outcome fChange(TextView sNumber, Flag bUseForChecks, TextView sCurrency, char* buffer,
                  std::size_t capacity, std::size_t& size) noexcept;
  // The same with UTF-8 arguments too: exactly what the form above gives for them decoded
  // (each ill-formed sequence as U+FFFD, as Utf8ToUtf16 reads it). A plain amount is read
  // from the bytes as they are; other calls decode their arguments first, which allocates for
  // texts beyond ASCII or longer than a few dozen bytes.
  Outcome fChange(std::string_view sNumber, Flag bUseForChecks, std::string_view sCurrency,
                  char* buffer, std::size_t capacity, std::size_t& size) noexcept;

  // The same with UTF-8 arguments and result. Arguments that are not valid UTF-8 are read with
  // U+FFFD in place of the bad bytes (so such a number text gets the "Sorry." report). Throws
  // only std::bad_alloc.
  std::string fChange(std::string_view sNumber, Flag bUseForChecks = kFalse,
                      std::string_view sCurrency = {}, Outcome* outcome = nullptr);

  // The text of the most recent failure report; empty until the first failure, and left
  // unchanged by successful calls.
  const Text& sErrorMessage() const noexcept { return sErrorMessage_; }

 private:
  MessageSink sink_;
  Text sErrorMessage_;
};

}  // namespace vorlune::v1
