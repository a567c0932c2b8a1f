// The tables of every group's words and of every default currency tail, made at compile time.
#include <array>
#include <cstddef>
#include <cstdint>

#include "version2/driver_words.h"
#include "version2/value_words.h"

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
// one number (0..99) and, when the hundreds digit is 0, on whether "and " may lead. So every
// group's words are computed once, here, at compile time. Exceeding kMaxGroupWordsUnits is a
// compile-time error, which proves it.
constexpr void Put(GroupEntry& entry, TextView piece) {
  for (const char16_t unit : piece) {
    if (entry.size == kMaxGroupWordsUnits) throw "group words overrun their room";
    entry.units[entry.size++] = unit;
  }
}

constexpr GroupEntry SpellEntry(int hundreds, int remainder, bool use_and) {
  GroupEntry entry{};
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

constexpr std::array<GroupEntry, kZeroEntry + 1> BuildGroupWords() {
  std::array<GroupEntry, kZeroEntry + 1> table{};
  for (std::size_t value = 0; value < kGroups; ++value) {
    table[value] = SpellEntry(static_cast<int>(value / 100), static_cast<int>(value % 100), false);
  }
  for (std::size_t remainder = 0; remainder < kLeadingAndEntries; ++remainder) {
    table[kGroups + remainder] = SpellEntry(0, static_cast<int>(remainder), true);
  }
  Put(table[kZeroEntry], driver_words::kZero);
  return table;
}

// The default words after the whole part: " Dollar", its plural, the joint and, with cents, their
// words, " Cent" and its plural, as AppendCurrencyAndJoint and AppendFractionName join them.
constexpr std::array<CurrencyTail, 2 * kCentValues> BuildCurrencyTails() {
  using namespace driver_words;
  std::array<CurrencyTail, 2 * kCentValues> table{};
  for (std::size_t plural = 0; plural < 2; ++plural) {
    for (std::size_t cents = 0; cents < kCentValues; ++cents) {
      const GroupEntry words = SpellEntry(0, static_cast<int>(cents), false);
      CurrencyTail& tail = table[plural * kCentValues + cents];
      const auto put = [&tail](TextView piece) {
        for (const char16_t unit : piece) {
          if (tail.size == kTailRoom) throw "a currency tail overruns its room";
          tail.units[tail.size++] = unit;
        }
      };
      put(u" ");
      put(kDefaultCurrencyType);
      if (plural != 0) put(u"s");
      if (cents == 0) {
        put(u" ");
        continue;
      }
      put(u" and ");
      put(TextView(words.units, words.size));
      put(u" ");
      put(kDefaultCurrencyUnit);
      if (cents != 1) put(u"s");
    }
  }
  return table;
}

}  // namespace

constexpr vorlune::detail::PaddedTable<kGroupRoom, kZeroEntry + 1> kGroupWords(BuildGroupWords());
constexpr vorlune::detail::PaddedTable<kTailRoom, 2 * kCentValues> kCurrencyTails(
    BuildCurrencyTails());

}  // namespace vorlune::v2::detail
