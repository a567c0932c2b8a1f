// The floor of the converters' job: read the number text with the converters' own reader, then
// make, copy and free a result of the length version 2's currency words have for it. No
// speller can do the job in less, so the distance to this row is what is left to win. The
// receiver forms have a floor of their own: the same reading, then the result handed to the
// same caller's buffer their rows use.
#include <cstddef>
#include <vector>

#include "contender.h"

#if VORLUNE_HAVE_VERSION2
#include "common/number_text.h"
#include "vorlune/types.h"
#include "vorlune/version2.h"

namespace vorlune::bench {

namespace {

// The lengths of version 2's currency words for the amounts, measured before the timing, and
// one text long enough for all of them that the floors copy from.
struct ResultLengths {
  std::vector<std::size_t> lengths;
  Text source;

  explicit ResultLengths(const Workload& amounts) : lengths(amounts.size()) {
    std::size_t longest = 0;
    const v2::Tallyspeak speller;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
      lengths[i] = speller.fchange(amounts.utf16(i), {}, kTrue).text().size();
      longest = lengths[i] > longest ? lengths[i] : longest;
    }
    source.assign(longest, u'x');
  }
  TextView Words(std::size_t i) const { return TextView(source.data(), lengths[i]); }
};

}  // namespace

void RegisterFloorContender(Catalog& catalog, const Settings& settings,
                            const Workloads& workloads) {
  const Workload& amounts = workloads.amounts;
  AddContender(catalog, settings, amounts, kFloorId,
               "floor: read the number, make, copy and free a result of the same length",
               [&amounts](benchmark::State& state) {
                 const ResultLengths results(amounts);
                 TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) {
                   Currency value = TextToCurrency(amounts.utf16(i));
                   benchmark::DoNotOptimize(value);
                   Text words(results.Words(i));
                   benchmark::DoNotOptimize(words);
                 });
               });
  AddContender(
      catalog, settings, amounts, kReceiverFloorId,
      "floor of the receiver forms: read the number, hand a result of the same length to the "
      "caller's buffer",
      [&amounts](benchmark::State& state) {
        const ResultLengths results(amounts);
        CallerBuffer buffer;
        // Called through a pointer, as the converters call it, so that it is not inlined here.
        ResultReceiver receive = CallerBuffer::Receive;
        benchmark::DoNotOptimize(receive);
        TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) {
          Currency value = TextToCurrency(amounts.utf16(i));
          benchmark::DoNotOptimize(value);
          const TextView words = results.Words(i);
          benchmark::DoNotOptimize(receive(&buffer, &words, 1));
          benchmark::DoNotOptimize(buffer.units[0]);
        });
      });
}

}  // namespace vorlune::bench
#endif
