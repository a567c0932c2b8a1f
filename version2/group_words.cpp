// NumberToWord: the table of every group's words, and the reading of any other text than three
// digits.
#include <array>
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

// The words of a group depend only on its hundreds digit (0..9), on its last two digits read as
// one number (0..99; a value below 0 adds nothing, like 0) and, when the hundreds digit is 0, on
// whether "and " may lead. So every group's words are computed once, here, at compile time.
// Exceeding kMaxGroupWordsUnits is a compile-time error, which proves it.
constexpr void Put(GroupEntry& entry, TextView piece) {
  for (const char16_t unit : piece) {
    if (entry.size == kMaxGroupWordsUnits) throw "group words overrun their room";
    entry.units[entry.size++] = unit;
  }
}

constexpr GroupEntry SpellEntry(int hundreds, int remainder, bool use_and) {
  GroupEntry entry;
  if (hundreds > 0) {
    Put(entry, UnitWords[hundreds]);
    Put(entry, kHundred);
    if (remainder > 0) Put(entry, kJoinAfterHundreds);
  } else if (use_and && remainder > 0) {
    Put(entry, kLeadingAnd);
  }
  if (remainder >= 1 && remainder <= 19) {
    Put(entry, UnitWords[remainder]);
  } else if (remainder >= 20) {
    // A remainder from 20 up comes from two digits, the tens digit and the units digit.
    Put(entry, TensWords[remainder / 10 - 1]);
    Put(entry, kSpace);
    Put(entry, UnitWords[remainder % 10]);
  }
  return entry;
}

constexpr std::array<GroupEntry, kGroups + kLeadingAndEntries> BuildGroupWords() {
  std::array<GroupEntry, kGroups + kLeadingAndEntries> table;
  for (std::size_t value = 0; value < kGroups; ++value) {
    table[value] = SpellEntry(static_cast<int>(value / 100), static_cast<int>(value % 100), false);
  }
  for (std::size_t remainder = 0; remainder < kLeadingAndEntries; ++remainder) {
    table[kGroups + remainder] = SpellEntry(0, static_cast<int>(remainder), true);
  }
  return table;
}

// The words of a hundreds digit and a remainder read from a group. A piece of one character
// reads as 0..9 and one of two characters as -9..99, so an index outside is no group at all.
TextView WordsOf(std::int16_t hundreds, std::int16_t remainder, bool use_and) {
  if (hundreds > 9 || remainder > 99) RaiseError(kSubscriptOutOfRange);
  return EntryView(hundreds > 0 ? static_cast<std::size_t>(hundreds) : 0,
                   remainder > 0 ? static_cast<std::size_t>(remainder) : 0, use_and);
}

}  // namespace

constexpr std::array<GroupEntry, kGroups + kLeadingAndEntries> kGroupWords = BuildGroupWords();

// The pieces are read as numbers one after the other, and the words stand as far as the
// reading got. The two-character piece serves both the "and" and the words; a remainder from 20
// up can only be two digits, so its tens and units digits are its own.
TextView SpellPieces(const ReportSink& sink, TextView sDigits, bool bUseAnd) noexcept {
  // The empty words of the table rather than a view of nothing, for the block read.
  TextView result = EntryView(0, 0, false);
  try {
    const std::int16_t hundreds = TextToInteger(Substring(sDigits, 1, 1));
    if (hundreds > 0) result = WordsOf(hundreds, 0, false);
    const std::int16_t remainder = TextToInteger(Substring(sDigits, 2, 2));
    result = WordsOf(hundreds, remainder, bUseAnd);
  } catch (...) {
    ReportFailure(sink, Procedure::NumberToWord, CurrentErrorRecord());
  }
  return result;
}

}  // namespace vorlune::v2::detail
