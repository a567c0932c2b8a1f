// Version 2 of the speller: Tallyspeak::fchange, numbers to words with place names or currency.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune::v2 {

// The version-2 class. It holds no conversion state: one object may be called any number of
// times, and objects on different threads are independent. Only the sink is kept.
class Tallyspeak {
 public:
  // Message boxes go to the process-wide sink (see SetDefaultMessageSink).
  Tallyspeak() noexcept = default;
  // Message boxes go to `sink`; an empty sink means the process-wide one.
  explicit Tallyspeak(MessageSink sink) noexcept : sink_(std::move(sink)) {}

  // Spells the number text `sStrNum` in English words.
  //
  //   sStrNum          the number: blanks around, optional sign, digits with optional strict
  //                    "," grouping, optional "." and fraction, optional exponent.
  //   sCase            "upper" or "lower" in any mix of capitals changes the letter case of
  //                    the result; anything else (empty included) leaves it as built.
  //   bUseCurrency     exactly kTrue (-1) selects currency mode; every other value the plain
  //                    form with place names (Tenths ... Ten Thousandths).
  //   strCurrencyType  main currency word, singular; empty means "Dollar".
  //   strCurrencyUnit  fractional currency word, singular; empty means "Cent".
  //
  // Returns the words, e.g. u"One Thousand Two Hundred and Thirty Four Dollars and Fifty  "
  // u"Cents" (the double spaces are part of the output). The number is read to four decimal
  // places; a negative one is spelled as its magnitude after u"Minus " (u"Minus Five ") unless
  // its words read zero (u"-0.001" in currency mode gives u"Zero Dollars "). A value above
  // 922337203685476 gives u"Number to big to calculate" without a message. A failure never
  // throws: it shows one or more message boxes (icon 16) on the sink and the call returns what
  // it had built, which is the empty variant when the text is not a number (box titled
  // "Error."), lies beyond the double range or lies below the range of the fixed-point type.
  //
  // When `outcome` is given it receives what the call produced (the words, the empty variant
  // or the refusal of a value above the limit) and whether a message box was shown.
  //
  // A successful call makes at most one heap allocation, the returned text (none when it fits
  // the string's own buffer); a letter case applied to currency words beyond ASCII adds one.
  Variant fchange(TextView sStrNum, TextView sCase = {}, Flag bUseCurrency = kFalse,
                  TextView strCurrencyType = {}, TextView strCurrencyUnit = {},
                  Outcome* outcome = nullptr) const noexcept;

  // The same conversion, handing the words to `receive` instead of returning them, for
  // callers that keep them in storage of their own (a component string, a caller's buffer).
  // `receive` is called once with the words, or with no pieces for the empty variant; when it
  // returns false the failure is reported as out of memory (error 7) and it is called again
  // with the result as it then stands, and at last with nothing if that fails too. A
  // successful call allocates nothing, except for a letter case applied to currency words
  // beyond ASCII or longer than a few hundred units.
  Outcome fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency, TextView strCurrencyType,
                  TextView strCurrencyUnit, ResultReceiver receive, void* context) const noexcept;

  // The same conversion, writing the words straight into the caller's `buffer` of `capacity`
  // units, like snprintf: `size` receives the words' length in units whether or not they fit,
  // and the words are written (without a terminator) only when size <= capacity; otherwise
  // call again with a buffer of `size` units. The empty variant is a size of 0 with the
  // outcome's status Status::kEmpty. Allocates nothing, except for a letter case applied to
  // currency words beyond ASCII or longer than a few hundred units.
  Outcome fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency, TextView strCurrencyType,
                  TextView strCurrencyUnit, char16_t* buffer, std::size_t capacity,
                  std::size_t& size) const noexcept;
  // The same with the words in UTF-8: `capacity` and `size` count bytes. May allocate for words
  // beyond ASCII (which only the caller's currency words make), and then, out of memory, gives
  // the failure's result as the other forms do.
  Outcome fchange(TextView sStrNum, TextView sCase, Flag bUseCurrency, TextView strCurrencyType,
                  TextView strCurrencyUnit, char* buffer, std::size_t capacity,
                  std::size_t& size) const noexcept;
  // The same with UTF-8 arguments too: exactly what the form above gives for them decoded
  // (each ill-formed sequence as U+FFFD, as Utf8ToUtf16 reads it). A plain number with the
  // default words is read from the bytes as they are; other calls decode their arguments
  // first, which allocates for texts beyond ASCII or longer than a few dozen bytes.
  Outcome fchange(std::string_view sStrNum, std::string_view sCase, Flag bUseCurrency,
                  std::string_view strCurrencyType, std::string_view strCurrencyUnit, char* buffer,
                  std::size_t capacity, std::size_t& size) const noexcept;

  // The same with UTF-8 arguments and result; nullopt for the empty variant. Arguments that
  // are not valid UTF-8 are read with U+FFFD in place of the bad bytes (so such a number text
  // is refused with the "Error." box). Throws only std::bad_alloc.
  std::optional<std::string> fchange(std::string_view sStrNum, std::string_view sCase = {},
                                     Flag bUseCurrency = kFalse,
                                     std::string_view strCurrencyType = {},
                                     std::string_view strCurrencyUnit = {},
                                     Outcome* outcome = nullptr) const;

 private:
  MessageSink sink_;
};

}  // namespace vorlune::v2
