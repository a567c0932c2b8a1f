// libnumbertext's money text, "money USD <amount>" in English, the speller LibreOffice uses
// for amounts in words. It costs some hundred microseconds a call, so it runs on a subsample
// of the amounts; its per-call figure is still comparable.
#include <Numbertext.hxx>

#include <memory>
#include <string>
#include <vector>

#include "contender.h"

namespace vorlune::bench {

void RegisterNumbertextContenders(Catalog& catalog, const Settings& settings,
                                  const Workloads& workloads) {
  auto speller = std::make_shared<Numbertext>();
  speller->set_prefix(VORLUNE_NUMBERTEXT_DATA_DIR "/");
  std::string probe = "money USD 1.00";
  if (!speller->numbertext(probe, "en")) {
    catalog.skipped.push_back("libnumbertext money text: its English data is missing (" +
                              std::string(VORLUNE_NUMBERTEXT_DATA_DIR) +
                              "/en.sor; install libnumbertext-data)");
    return;
  }
  const Workload& amounts = workloads.amounts;
  auto requests = std::make_shared<std::vector<std::string>>();
  const std::size_t sample = std::min(settings.numbertext_sample, amounts.size());
  for (std::size_t i = 0; i < sample; ++i) {
    requests->push_back("money USD " + std::string(amounts.utf8(i)));
  }
  AddContender(catalog, settings, amounts, kNumbertextId,
               "libnumbertext money text (USD), " + std::to_string(sample) + " amounts",
               [speller, requests](benchmark::State& state) {
                 // The call rewrites its argument into the words, so each call gets a copy.
                 TimeCalls(state, requests->size(), 32, [&](std::size_t i) {
                   std::string text = (*requests)[i];
                   benchmark::DoNotOptimize(speller->numbertext(text, "en"));
                   benchmark::DoNotOptimize(text);
                 });
               });
}

}  // namespace vorlune::bench
