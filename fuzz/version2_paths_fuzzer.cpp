// Fuzzes version 2's fchange against the reference procedures (DoNumber, DoDecimal, NumberToWord
// on the digit strings, AddTMBT, GetLenDeci), which the shipped path does not contain. Input: the
// number, the case, the flag and the two currency words on five lines, as for
// version2_fchange_fuzzer. Checks: the same result, the same boxes in the same order and the same
// outcome from both.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "tests/reference/version2_procedures.h"
#include "tests/support/box_recorder.h"
#include "vorlune/version2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> fields =
      vorlune::fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data), size), 5);
  const vorlune::Text number = vorlune::fuzz::DecodeFuzzText(fields[0]);
  const vorlune::Text letter_case = vorlune::fuzz::DecodeFuzzText(fields[1]);
  const vorlune::Flag bUseCurrency = vorlune::fuzz::ParseFlag(fields[2]);
  const vorlune::Text major = vorlune::fuzz::DecodeFuzzText(fields[3]);
  const vorlune::Text minor = vorlune::fuzz::DecodeFuzzText(fields[4]);

  vorlune::test_support::BoxRecorder value_boxes;
  const vorlune::v2::Tallyspeak speller(value_boxes.Sink());
  vorlune::Outcome value_outcome;
  const vorlune::Variant by_value =
      speller.fchange(number, letter_case, bUseCurrency, major, minor, &value_outcome);

  vorlune::test_support::BoxRecorder procedure_boxes;
  vorlune::Outcome procedure_outcome;
  const vorlune::Variant by_procedures = vorlune::reference::v2::Fchange(
      procedure_boxes.Sink(), number, letter_case, bUseCurrency, major, minor, &procedure_outcome);

  FUZZ_CHECK(by_value == by_procedures);
  FUZZ_CHECK(value_boxes.boxes() == procedure_boxes.boxes());
  FUZZ_CHECK(value_outcome == procedure_outcome);
  return 0;
}
