// AddTMBT: the scale word after the words of a group.
#include <cstddef>
#include <iterator>

#include "common/error.h"
#include "version2/procedure_report.h"
#include "version2/procedures.h"

namespace vorlune::v2::detail {
namespace {

// The scale words (0 the empty word, 1 "Hundred" ... 5 "Trillion"), each already between the
// space that follows the group's words and the one that follows the scale word.
constexpr BlockWord kScaleSuffixes[] = {
    MakeBlockWord(u"  "),         MakeBlockWord(u" Hundred "), MakeBlockWord(u" Thousand "),
    MakeBlockWord(u" Million "), MakeBlockWord(u" Billion "), MakeBlockWord(u" Trillion ")};

}  // namespace

std::optional<ScaledWords> AddTMBT(const MessageSink& sink, TextView sWords,
                                   std::int16_t iGroup) noexcept {
  try {
    if (sWords.empty()) return std::nullopt;
    if (iGroup < 0 || static_cast<std::size_t>(iGroup) >= std::size(kScaleSuffixes)) {
      RaiseError(kSubscriptOutOfRange);
    }
    return ScaledWords{sWords, kScaleSuffixes[iGroup]};
  } catch (...) {
    ReportFailure(sink, Procedure::AddTMBT, CurrentErrorRecord());
  }
  return std::nullopt;
}

}  // namespace vorlune::v2::detail
