// ICU's rule-based spellout (en-US), the baseline of every ratio. ICU is handed the numbers
// already parsed (a double, or an int64 for whole numbers), so it does less work per call than
// the converters, which read the text: the ratios against it are conservative. For the amounts
// the baseline is ICU doing the currency job as a currency speller would, the whole units and
// the cents as two integer calls joined by " dollars and " and " cents"; spelling the double
// ("... point five six") is ICU's slow path and stays as a row for reference, as does ICU
// reading the decimal text itself.
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <memory>

#include "contender.h"

namespace vorlune::bench {
namespace {

void AddIcuRow(Catalog& catalog, const Settings& settings, const Workload& workload,
               const std::shared_ptr<const icu::RuleBasedNumberFormat>& speller) {
  AddContender(catalog, settings, workload, kIcuSpelloutId,
               workload.name() == "amounts" ? "ICU spellout (en-US), the double (for reference)"
                                            : "ICU spellout (en-US)",
               [&workload, speller](benchmark::State& state) {
                 // A fresh result string per call, as a client that keeps each text would.
                 TimeCalls(state, workload.size(), 4096, [&](std::size_t i) {
                   const Workload::Value& value = workload.value(i);
                   icu::UnicodeString words;
                   if (value.is_whole) {
                     speller->format(static_cast<int64_t>(value.whole), words);
                   } else {
                     speller->format(value.real, words);
                   }
                   benchmark::DoNotOptimize(words);
                 });
               });
}

void AddIcuCurrencyRow(Catalog& catalog, const Settings& settings, const Workload& workload,
                       const std::shared_ptr<const icu::RuleBasedNumberFormat>& speller) {
  AddContender(catalog, settings, workload, kIcuCurrencyId,
               "ICU spellout (en-US), currency job: units and cents as two integers",
               [&workload, speller](benchmark::State& state) {
                 const icu::UnicodeString dollars_and(u" dollars and ");
                 const icu::UnicodeString cents(u" cents");
                 TimeCalls(state, workload.size(), 4096, [&](std::size_t i) {
                   const Workload::Value& value = workload.value(i);
                   icu::UnicodeString words;
                   speller->format(static_cast<int64_t>(value.units), words);
                   words += dollars_and;
                   speller->format(static_cast<int64_t>(value.cents), words);
                   words += cents;
                   benchmark::DoNotOptimize(words);
                 });
               });
}

void AddIcuTextRow(Catalog& catalog, const Settings& settings, const Workload& workload,
                   const std::shared_ptr<const icu::RuleBasedNumberFormat>& speller) {
  AddContender(catalog, settings, workload, "icu_spellout_text",
               "ICU spellout (en-US), reading the text itself",
               [&workload, speller](benchmark::State& state) {
                 TimeCalls(state, workload.size(), 4096, [&](std::size_t i) {
                   const std::string_view text = workload.utf8(i);
                   UErrorCode status = U_ZERO_ERROR;
                   const icu::Formattable value(
                       icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
                   icu::UnicodeString words;
                   icu::FieldPosition position;
                   speller->format(value, words, position, status);
                   benchmark::DoNotOptimize(words);
                 });
               });
}

}  // namespace

void RegisterIcuContenders(Catalog& catalog, const Settings& settings, const Workloads& workloads) {
  UErrorCode status = U_ZERO_ERROR;
  auto speller = std::make_shared<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT,
                                                              icu::Locale("en", "US"), status);
  if (U_FAILURE(status)) {
    catalog.skipped.push_back(std::string("ICU spellout: the en-US rules did not load (") +
                              u_errorName(status) + ")");
    return;
  }
  AddIcuCurrencyRow(catalog, settings, workloads.amounts, speller);
  AddIcuCurrencyRow(catalog, settings, workloads.payments, speller);
  for (const Workload* workload : {&workloads.amounts, &workloads.whole, &workloads.fractions}) {
    AddIcuRow(catalog, settings, *workload, speller);
  }
  AddIcuTextRow(catalog, settings, workloads.amounts, speller);
}

}  // namespace vorlune::bench
