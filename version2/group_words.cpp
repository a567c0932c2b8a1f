// NumberToWord: the words of one three-digit group.
#include <cstddef>
#include <cstdint>

#include "common/error.h"
#include "common/number_text.h"
#include "common/text_ops.h"
#include "version2/procedure_report.h"
#include "version2/procedures.h"

namespace vorlune::v2::detail {
namespace {

constexpr TextView UnitWords[] = {
    u"",         u"One",     u"Two",     u"Three",     u"Four",     u"Five",     u"Six",
    u"Seven",    u"Eight",   u"Nine",    u"Ten",       u"Eleven",   u"Twelve",   u"Thirteen",
    u"Fourteen", u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen",
};
constexpr TextView TensWords[] = {
    u"", u"Twenty", u"Thirty", u"Forty", u"Fifty", u"Sixty", u"Seventy", u"Eighty", u"Ninety",
};

constexpr TextView kHundred = u" Hundred";
constexpr TextView kJoinAfterHundreds = u" and ";
constexpr TextView kLeadingAnd = u"and ";
constexpr TextView kSpace = u" ";

// Digit pieces index the tables within their bounds (a single digit 1..9, a remainder 1..19, a
// tens digit 2..9 less one); anything else is the platform's out-of-range failure.
template <std::size_t N>
TextView WordAt(const TextView (&table)[N], std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) RaiseError(kSubscriptOutOfRange);
  return table[index];
}

constexpr bool IsDigit(char16_t c) noexcept {
  return c >= u'0' && c <= u'9';
}

// The pieces of a group read as 16-bit integers, each read when the words need it, so that a
// piece without a number stops the words where it is met.
class PieceReader {
 public:
  explicit PieceReader(TextView digits) noexcept : digits_(digits) {}
  std::int16_t Hundreds() const { return TextToInteger(Substring(digits_, 1, 1)); }
  std::int16_t Remainder() const { return TextToInteger(Substring(digits_, 2, 2)); }
  std::int16_t Tens() const { return TextToInteger(Substring(digits_, 2, 1)); }
  std::int16_t Units() const { return TextToInteger(Substring(digits_, 3, 1)); }

 private:
  TextView digits_;
};

// Three ASCII digits, the shape of every group the driver cuts: each piece is one or two
// digits, which read as their decimal value, so the characters are read directly.
class DigitReader {
 public:
  static bool Fits(TextView digits) noexcept {
    return digits.size() == 3 && IsDigit(digits[0]) && IsDigit(digits[1]) && IsDigit(digits[2]);
  }
  explicit DigitReader(TextView digits) noexcept
      : hundreds_(static_cast<std::int16_t>(digits[0] - u'0')),
        tens_(static_cast<std::int16_t>(digits[1] - u'0')),
        units_(static_cast<std::int16_t>(digits[2] - u'0')) {}
  std::int16_t Hundreds() const noexcept { return hundreds_; }
  std::int16_t Remainder() const noexcept { return static_cast<std::int16_t>(tens_ * 10 + units_); }
  std::int16_t Tens() const noexcept { return tens_; }
  std::int16_t Units() const noexcept { return units_; }

 private:
  std::int16_t hundreds_;
  std::int16_t tens_;
  std::int16_t units_;
};

template <class Reader>
void SpellGroup(const Reader& read, bool bUseAnd, GroupWords& result) {
  const std::int16_t hundreds = read.Hundreds();
  // The remainder is read after the hundreds words, so a remainder that holds no number leaves
  // them in place ("1x5" keeps "One Hundred"). Reading it once serves both steps.
  std::int16_t remainder = 0;
  if (hundreds > 0) {
    result.append(WordAt(UnitWords, hundreds));
    result.append(kHundred);
    remainder = read.Remainder();
    if (remainder > 0) result.append(kJoinAfterHundreds);
  } else {
    remainder = read.Remainder();
    if (bUseAnd && remainder > 0) result.append(kLeadingAnd);
  }

  if (remainder >= 1 && remainder <= 19) {
    result.append(WordAt(UnitWords, remainder));
  } else if (remainder >= 20) {
    result.append(WordAt(TensWords, read.Tens() - 1));
    result.append(kSpace);
    result.append(WordAt(UnitWords, read.Units()));
  }
}

}  // namespace

GroupWords NumberToWord(const MessageSink& sink, TextView sDigits, bool bUseAnd) noexcept {
  GroupWords result;
  try {
    if (DigitReader::Fits(sDigits)) {
      SpellGroup(DigitReader(sDigits), bUseAnd, result);
    } else {
      SpellGroup(PieceReader(sDigits), bUseAnd, result);
    }
  } catch (...) {
    ReportFailure(sink, Procedure::NumberToWord, CurrentErrorRecord());
  }
  return result;
}

}  // namespace vorlune::v2::detail
