// The floor of the converters' job: read the amount's two integers with a fixed reader
// (std::from_chars, so that work on the converters' own reader shows in their rows, not here),
// then make, copy and free the result version 2's currency words have for it, copied from that
// amount's own words among all of them rather than from one cache-hot text. No speller can do
// the job in less, so the distance to this row is what is left to win. The receiver forms have
// a floor of their own: the same reading, then the result handed to the same caller's buffer
// their rows use.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "contender.h"

#if VORLUNE_HAVE_VERSION2
#include "vorlune/types.h"
#include "vorlune/version2.h"

namespace vorlune::bench {

namespace {

// Version 2's currency words for every amount, made before the timing and kept back to back.
struct ResultWords {
  std::vector<std::size_t> offsets{0};
  Text pool;

  explicit ResultWords(const Workload& amounts) {
    const v2::Tallyspeak speller;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      pool += speller.fchange(amounts.utf16(i), {}, kTrue).text();
      offsets.push_back(pool.size());
    }
  }
  TextView Words(std::size_t i) const {
    return TextView(pool.data() + offsets[i], offsets[i + 1] - offsets[i]);
  }
};

// The whole units and the cents of an amount written as digits, "." and two digits.
struct UnitsAndCents {
  std::uint64_t units = 0;
  std::uint64_t cents = 0;
};
inline UnitsAndCents ReadAmount(std::string_view text) {
  UnitsAndCents amount;
  const char* end = text.data() + text.size();
  const std::from_chars_result whole = std::from_chars(text.data(), end, amount.units);
  if (whole.ptr != end) std::from_chars(whole.ptr + 1, end, amount.cents);
  return amount;
}

// The two floors on one workload of amounts.
void AddFloorRows(Catalog& catalog, const Settings& settings, const Workload& amounts) {
  AddContender(catalog, settings, amounts, kFloorId,
               "floor: read the two integers, make, copy and free the result's words",
               [&amounts](benchmark::State& state) {
                 const ResultWords results(amounts);
                 TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) {
                   UnitsAndCents value = ReadAmount(amounts.utf8(i));
                   benchmark::DoNotOptimize(value);
                   Text words(results.Words(i));
                   benchmark::DoNotOptimize(words);
                 });
               });
  AddContender(catalog, settings, amounts, kReceiverFloorId,
               "floor of the receiver forms: read the two integers, hand the result's words to the "
               "caller's buffer",
               [&amounts](benchmark::State& state) {
                 const ResultWords results(amounts);
                 CallerBuffer buffer;
                 // Called through a pointer, as the converters call it, so that it is not inlined
                 // here.
                 ResultReceiver receive = CallerBuffer::Receive;
                 benchmark::DoNotOptimize(receive);
                 TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) {
                   UnitsAndCents value = ReadAmount(amounts.utf8(i));
                   benchmark::DoNotOptimize(value);
                   const TextView words = results.Words(i);
                   benchmark::DoNotOptimize(receive(&buffer, &words, 1));
                   benchmark::DoNotOptimize(buffer.units[0]);
                 });
               });
}

}  // namespace

void RegisterFloorContender(Catalog& catalog, const Settings& settings,
                            const Workloads& workloads) {
  for (const Workload* workload : {&workloads.amounts, &workloads.payments}) {
    AddFloorRows(catalog, settings, *workload);
  }
}

}  // namespace vorlune::bench
#endif
