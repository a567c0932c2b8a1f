// A bound on what version 2's design leaves to win: the default currency words written
// straight from the value with the converter's own reader, group table, scale words and
// padded-word writer, and none of the rest (no procedures, report sink, letter case, caller's
// words or kept pieces). The words are checked against version 2's before the timing; the row
// shows how fast the job could be on this machine with these parts, not a second converter.
#include <cstddef>
#include <cstdint>

#include "contender.h"

#if VORLUNE_HAVE_VERSION2
#include "common/number_text.h"
#include "common/padded_words.h"
#include "version2/driver_words.h"
#include "version2/number_reading.h"
#include "version2/value_words.h"
#include "vorlune/types.h"
#include "vorlune/version2.h"

namespace vorlune::bench {
namespace {

using v2::detail::driver_words::kDefaultTypeJoints;
using v2::detail::driver_words::kDefaultUnitEnds;
using v2::detail::driver_words::kMinus;
using v2::detail::driver_words::kZero;

// fchange(text, "", True) for a text the reader takes, handed to `receive`; false otherwise.
bool DirectCurrencyWords(TextView text, ResultReceiver receive, void* context) {
  const ScaledNumber number = ReadScaledNumber(text, Currency::kPlaces, kCurrencyLimits);
  if (number.status != ScaledStatus::kValue) return false;
  const std::uint64_t whole = number.magnitude / Currency::kScale;
  const auto cents = static_cast<std::uint32_t>(number.magnitude % Currency::kScale / 100);
  if (static_cast<double>(whole) > v2::detail::kLargestSpelled) return false;
  std::uint32_t groups[5];
  int count = 0;
  for (std::uint64_t rest = whole; count == 0 || rest != 0; rest /= 1000) {
    groups[count++] = static_cast<std::uint32_t>(rest % 1000);
  }
  vorlune::detail::WordWriter<512> words;
  if (number.negative && (whole != 0 || cents != 0)) words.Append(kMinus);
  if (whole == 0) words.Append(kZero);
  for (int i = count - 1; i >= 1; --i) {
    if (groups[i] == 0) continue;
    words.AppendRoom<v2::detail::kBlockUnits>(v2::detail::GroupView(groups[i], false));
    words.Append(v2::detail::ScaleSuffix(i + 1));
  }
  words.AppendRoom<v2::detail::kBlockUnits>(v2::detail::GroupView(groups[0], whole >= 100));
  words.Append(kDefaultTypeJoints[whole != 1][cents != 0]);
  if (cents != 0) {
    words.AppendRoom<v2::detail::kBlockUnits>(v2::detail::GroupView(cents, false));
    words.Append(kDefaultUnitEnds[cents != 1]);
  }
  const TextView result = words.view();
  return receive(context, &result, 1);
}

}  // namespace

void RegisterDirectBoundContender(Catalog& catalog, const Settings& settings,
                                  const Workloads& workloads) {
  const Workload& amounts = workloads.amounts;
  // Skipped unless it gives version 2's bytes for the amounts: otherwise it bounds nothing.
  const v2::Tallyspeak speller;
  CallerBuffer expected;
  CallerBuffer got;
  for (std::size_t i = 0; i < amounts.size(); ++i) {
    speller.fchange(amounts.utf16(i), {}, kTrue, {}, {}, CallerBuffer::Receive, &expected);
    if (!DirectCurrencyWords(amounts.utf16(i), CallerBuffer::Receive, &got) ||
        TextView(got.units, got.size) != TextView(expected.units, expected.size)) {
      catalog.skipped.push_back("direct-writer bound: its words differ from version 2's for " +
                                std::string(amounts.utf8(i)));
      return;
    }
  }
  AddContender(
      catalog, settings, amounts, kDirectBoundId,
      "bound: version 2's default currency words written straight from the value with "
      "its reader, tables and writer, nothing else (receiver form)",
      [&amounts](benchmark::State& state) {
        CallerBuffer buffer;
        ResultReceiver receive = CallerBuffer::Receive;
        benchmark::DoNotOptimize(receive);
        TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) {
          benchmark::DoNotOptimize(DirectCurrencyWords(amounts.utf16(i), receive, &buffer));
          benchmark::DoNotOptimize(buffer.units[0]);
        });
      });
}

}  // namespace vorlune::bench
#endif
