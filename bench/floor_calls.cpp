// The floor of the converters' job: read the number text with the converters' own reader, then
// make, copy and free a result of the length version 2's currency words have for it. No
// speller can do the job in less, so the distance to this row is what is left to win.
#include <cstddef>
#include <vector>

#include "contender.h"

#if VORLUNE_HAVE_VERSION2
#include "common/number_text.h"
#include "vorlune/types.h"
#include "vorlune/version2.h"

namespace vorlune::bench {

void RegisterFloorContender(Catalog& catalog, const Settings& settings,
                            const Workloads& workloads) {
  const Workload& amounts = workloads.amounts;
  AddContender(catalog, settings, amounts, kFloorId,
               "floor: read the number, make, copy and free a result of the same length",
               [&amounts](benchmark::State& state) {
                 // The lengths of the real results, measured before the timing; the copy comes
                 // from one text long enough for all of them.
                 std::vector<std::size_t> lengths(amounts.size());
                 std::size_t longest = 0;
                 const v2::Tallyspeak speller;
                 for (std::size_t i = 0; i < amounts.size(); ++i) {
                   lengths[i] = speller.fchange(amounts.utf16(i), {}, kTrue).text().size();
                   longest = lengths[i] > longest ? lengths[i] : longest;
                 }
                 const Text source(longest, u'x');
                 TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) {
                   Currency value = TextToCurrency(amounts.utf16(i));
                   benchmark::DoNotOptimize(value);
                   Text words(source.data(), lengths[i]);
                   benchmark::DoNotOptimize(words);
                 });
               });
}

}  // namespace vorlune::bench
#endif
