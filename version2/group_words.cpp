// NumberToWord: the words of one three-digit group.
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
struct GroupEntry {
  // The words and their zero fill, as far as a block read after a leading "and " reaches.
  static_assert(kMaxGroupWordsUnits <= kLeadingAndUnits + kBlockUnits);
  char16_t units[kLeadingAndUnits + kBlockUnits] = {};
  std::uint8_t size = 0;

  // Exceeding kMaxGroupWordsUnits is a compile-time error, which proves it.
  constexpr void Put(TextView piece) {
    for (const char16_t unit : piece) {
      if (size == kMaxGroupWordsUnits) throw "group words overrun their room";
      units[size++] = unit;
    }
  }
};

constexpr GroupEntry SpellEntry(int hundreds, int remainder, bool use_and) {
  GroupEntry entry;
  if (hundreds > 0) {
    entry.Put(UnitWords[hundreds]);
    entry.Put(kHundred);
    if (remainder > 0) entry.Put(kJoinAfterHundreds);
  } else if (use_and && remainder > 0) {
    entry.Put(kLeadingAnd);
  }
  if (remainder >= 1 && remainder <= 19) {
    entry.Put(UnitWords[remainder]);
  } else if (remainder >= 20) {
    // A remainder from 20 up comes from two digits, the tens digit and the units digit.
    entry.Put(TensWords[remainder / 10 - 1]);
    entry.Put(kSpace);
    entry.Put(UnitWords[remainder % 10]);
  }
  return entry;
}

// Entries 0..999 are the groups without a leading "and"; 1000 + r the group 0r with it.
constexpr std::size_t kGroups = 1000;
constexpr std::size_t kLeadingAndEntries = 100;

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

constexpr std::array<GroupEntry, kGroups + kLeadingAndEntries> kGroupWords = BuildGroupWords();

TextView EntryView(std::size_t h, std::size_t r, bool use_and) noexcept {
  const GroupEntry& entry = kGroupWords[use_and && h == 0 ? kGroups + r : h * 100 + r];
  return TextView(entry.units, entry.size);
}

// The words of a hundreds digit and a remainder read from a group. A piece of one character
// reads as 0..9 and one of two characters as -9..99, so an index outside is no group at all.
TextView WordsOf(std::int16_t hundreds, std::int16_t remainder, bool use_and) {
  if (hundreds > 9 || remainder > 99) RaiseError(kSubscriptOutOfRange);
  return EntryView(hundreds > 0 ? static_cast<std::size_t>(hundreds) : 0,
                   remainder > 0 ? static_cast<std::size_t>(remainder) : 0, use_and);
}

constexpr bool IsDigit(char16_t c) noexcept {
  return c >= u'0' && c <= u'9';
}

// Any other text than three digits: the pieces are read as numbers one after the other, and
// the words stand as far as the reading got. The two-character piece serves both the "and" and
// the words; a remainder from 20 up can only be two digits, so its tens and units digits are
// its own. Kept out of line so that the digit path stays small.
[[gnu::noinline]] TextView SpellPieces(const MessageSink& sink, TextView sDigits,
                                       bool bUseAnd) noexcept {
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

}  // namespace

TextView NumberToWord(const MessageSink& sink, TextView sDigits, bool bUseAnd) noexcept {
  // Three ASCII digits, the shape of every group the driver cuts: each piece is one or two
  // digits, which read as their decimal value, always within the table; nothing can fail.
  if (sDigits.size() == 3 && IsDigit(sDigits[0]) && IsDigit(sDigits[1]) && IsDigit(sDigits[2])) {
    return EntryView(static_cast<std::size_t>(sDigits[0] - u'0'),
                     static_cast<std::size_t>((sDigits[1] - u'0') * 10 + (sDigits[2] - u'0')),
                     bUseAnd);
  }
  return SpellPieces(sink, sDigits, bUseAnd);
}

}  // namespace vorlune::v2::detail
