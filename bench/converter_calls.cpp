// The converters through their C++ API, on the UTF-16 texts: version 2's fchange in plain and
// currency mode, version 1's fChange in cheque and plain form.
#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>

#include "contender.h"

#if VORLUNE_HAVE_VERSION2
#include "vorlune/version2.h"
#endif
#if VORLUNE_HAVE_VERSION1
#include "vorlune/version1.h"
#endif

namespace vorlune::bench {
namespace {

#if VORLUNE_HAVE_VERSION2 || VORLUNE_HAVE_VERSION1
// Counts the message boxes a converter shows; the workloads should give none.
struct BoxCounter {
  // Held through a shared pointer so that the sink and this object count into the same number, and
  // the count stays alive as long as either of them does.
  std::shared_ptr<std::atomic<std::uint64_t>> boxes =
      std::make_shared<std::atomic<std::uint64_t>>(0);
  MessageSink Sink() const {
    // The capture copies the pointer, not the count: three boxes shown through the sink read as 3
    // in `boxes`. The box's content is ignored.
    return [boxes = boxes](const MessageBox&) { boxes->fetch_add(1); };
  }
};
#endif

#if VORLUNE_HAVE_VERSION2 || VORLUNE_HAVE_VERSION1
// Registers a row that makes one `Speller` with a box-counting sink and times
// `call(speller, text)` over the workload's texts; `call` hands its result to DoNotOptimize.
template <class Speller, class Call>
void AddConverter(Catalog& catalog, const Settings& settings, const Workload& workload,
                  const char* id, const char* label, Call call) {
  // The body runs after registration has returned, so `workload` is held by reference and must
  // outlive the benchmark runs, while `call` is copied in together with whatever it captured.
  AddContender(catalog, settings, workload, id, label, [&workload, call](benchmark::State& state) {
    // Made anew each time the body runs, so the count starts at zero and belongs to that run
    // alone. The speller is built here too, outside the timed loop.
    BoxCounter counter;
    Speller speller(counter.Sink());
    // 4096 is the number of further untimed calls whose allocations are averaged. The workload
    // needs at least one text, because TimeCalls makes its warm-up call on index 0 before anything
    // else.
    TimeCalls(state, workload.size(), 4096,
              [&](std::size_t i) { call(speller, workload.utf16(i)); });
    // Read after TimeCalls returns, so the total also covers boxes from the warm-up call and the
    // allocation sample, not just the timed iterations.
    NoteMessageBoxes(state, counter.boxes->load());
  });
}
#endif

#if VORLUNE_HAVE_VERSION2
void AddVersion2Receiver(Catalog& catalog, const Settings& settings, const Workload& workload) {
  AddConverter<v2::Tallyspeak>(
      catalog, settings, workload, "v2_receiver_currency",
      "v2 fchange, currency mode, receiver form (caller's buffer)",
      [buffer = std::make_shared<CallerBuffer>()](const v2::Tallyspeak& speller, TextView text) {
        // Receive sets the buffer's size back to 0 on entry, so each call overwrites the words of
        // the one before and nothing accumulates between iterations.
        const Outcome outcome =
            speller.fchange(text, {}, kTrue, {}, {}, CallerBuffer::Receive, buffer.get());
        benchmark::DoNotOptimize(outcome);
        // Makes the stored text count as used as well as the outcome, so the copy into the buffer
        // stays part of the measured work.
        benchmark::DoNotOptimize(buffer->units[0]);
      });
}

void AddVersion2Buffer(Catalog& catalog, const Settings& settings, const Workload& workload) {
  AddConverter<v2::Tallyspeak>(
      catalog, settings, workload, "v2_buffer_currency",
      "v2 fchange, currency mode, written into the caller's buffer",
      [buffer = std::make_shared<CallerBuffer>()](const v2::Tallyspeak& speller, TextView text) {
        // The capacity is counted in UTF-16 units: std::size gives 4096, where sizeof would give
        // 8192 bytes. CallerBuffer::Receive plays no part in this form.
        const Outcome outcome = speller.fchange(text, {}, kTrue, {}, {}, buffer->units,
                                                std::size(buffer->units), buffer->size);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(buffer->units[0]);
      });
}

void AddVersion2(Catalog& catalog, const Settings& settings, const Workload& workload,
                 Flag bUseCurrency, const char* id, const char* label) {
  // The flag is captured by value because this function has returned by the time the benchmark
  // runs.
  AddConverter<v2::Tallyspeak>(catalog, settings, workload, id, label,
                               [bUseCurrency](const v2::Tallyspeak& speller, TextView text) {
                                 // The result is created and destroyed within each call, so its
                                 // release falls inside the timed loop, unlike in the rows that
                                 // reuse the caller's buffer.
                                 Variant words = speller.fchange(text, {}, bUseCurrency);
                                 benchmark::DoNotOptimize(words);
                               });
}
#endif

#if VORLUNE_HAVE_VERSION1
void AddVersion1Receiver(Catalog& catalog, const Settings& settings, const Workload& workload) {
  AddConverter<v1::Tallyspeak>(
      catalog, settings, workload, "v1_receiver_cheque",
      "v1 fChange, cheque form, receiver form (caller's buffer)",
      [buffer = std::make_shared<CallerBuffer>()](v1::Tallyspeak& speller, TextView text) {
        const Outcome outcome =
            speller.fChange(text, kTrue, {}, CallerBuffer::Receive, buffer.get());
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(buffer->units[0]);
      });
}

void AddVersion1Buffer(Catalog& catalog, const Settings& settings, const Workload& workload) {
  AddConverter<v1::Tallyspeak>(
      catalog, settings, workload, "v1_buffer_cheque",
      "v1 fChange, cheque form, written into the caller's buffer",
      [buffer = std::make_shared<CallerBuffer>()](v1::Tallyspeak& speller, TextView text) {
        const Outcome outcome =
            speller.fChange(text, kTrue, {}, buffer->units, std::size(buffer->units), buffer->size);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(buffer->units[0]);
      });
}

void AddVersion1(Catalog& catalog, const Settings& settings, const Workload& workload,
                 Flag bUseForChecks, const char* id, const char* label) {
  AddConverter<v1::Tallyspeak>(catalog, settings, workload, id, label,
                               [bUseForChecks](v1::Tallyspeak& speller, TextView text) {
                                 // As in the version 2 row, the returned text is freed before the
                                 // next call begins, and that cost is part of the figure.
                                 Text words = speller.fChange(text, bUseForChecks);
                                 benchmark::DoNotOptimize(words);
                               });
}
#endif

}  // namespace

// Rows enter the catalogue in the order of the calls below, which is the table's order. With both
// versions built there are 19: six for each of the two amount workloads, then four for version 2
// and three for version 1.
void RegisterConverterContenders(Catalog& catalog, [[maybe_unused]] const Settings& settings,
                                 [[maybe_unused]] const Workloads& workloads) {
#if !VORLUNE_HAVE_VERSION2
  catalog.skipped.push_back("v2 fchange: Vorlune::version2 is not built in this tree");
#endif
#if !VORLUNE_HAVE_VERSION1
  catalog.skipped.push_back("v1 fChange: Vorlune::version1 is not built in this tree");
#endif
  // The core rows on both workloads of amounts: the returned words, then the receiver forms.
  for ([[maybe_unused]] const Workload* amounts : {&workloads.amounts, &workloads.payments}) {
#if VORLUNE_HAVE_VERSION2
    // Dereferencing passes on the Workload itself, so the reference kept by the benchmark does not
    // depend on the loop variable. The same id can serve both passes because AddContender puts the
    // workload's name in front of it.
    AddVersion2(catalog, settings, *amounts, kTrue, "v2_fchange_currency",
                "v2 fchange, currency mode");
#endif
#if VORLUNE_HAVE_VERSION1
    AddVersion1(catalog, settings, *amounts, kTrue, "v1_fChange_cheque", "v1 fChange, cheque form");
#endif
#if VORLUNE_HAVE_VERSION2
    // Kept in a second conditional block so that the returned-words rows of both versions stand
    // next to each other, ahead of the forms that write into a buffer.
    AddVersion2Receiver(catalog, settings, *amounts);
    AddVersion2Buffer(catalog, settings, *amounts);
#endif
#if VORLUNE_HAVE_VERSION1
    AddVersion1Receiver(catalog, settings, *amounts);
    AddVersion1Buffer(catalog, settings, *amounts);
#endif
  }
#if VORLUNE_HAVE_VERSION2
  AddVersion2(catalog, settings, workloads.amounts, kFalse, "v2_fchange_plain",
              "v2 fchange, plain");
  AddVersion2(catalog, settings, workloads.whole, kFalse, "v2_fchange_plain", "v2 fchange, plain");
  // Currency mode on whole numbers is registered for version 2 only; version 1's cheque form runs
  // just on the two amount workloads.
  AddVersion2(catalog, settings, workloads.whole, kTrue, "v2_fchange_currency",
              "v2 fchange, currency mode");
  AddVersion2(catalog, settings, workloads.fractions, kFalse, "v2_fchange_plain",
              "v2 fchange, plain");
#endif
#if VORLUNE_HAVE_VERSION1
  AddVersion1(catalog, settings, workloads.amounts, kFalse, "v1_fChange_plain",
              "v1 fChange, plain form");
  AddVersion1(catalog, settings, workloads.whole, kFalse, "v1_fChange_plain",
              "v1 fChange, plain form");
  AddVersion1(catalog, settings, workloads.fractions, kFalse, "v1_fChange_plain",
              "v1 fChange, plain form");
#endif
}

}  // namespace vorlune::bench
