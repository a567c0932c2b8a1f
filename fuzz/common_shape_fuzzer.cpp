// Fuzzes the two routes of both converters against each other. A call of the common shape (a
// number with the default currency words and no letter case) takes the lean route; the same
// call with the default words spelled out takes the general route, and must give the same
// bytes, boxes and outcome. Every form must agree as well: the returned words, the receiver
// form and the caller's buffer at every capacity around the words' length. Version 2's plain
// form, which has no currency words, is checked against the reference procedures instead.
// The UTF-8 input forms, on the number's bytes, must give what the UTF-16 forms give for the
// bytes decoded. Input: the number, then the flag, on two lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "tests/reference/version2_procedures.h"
#include "tests/support/box_recorder.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace {

using vorlune::Flag;
using vorlune::Outcome;
using vorlune::Text;
using vorlune::TextView;
using vorlune::test_support::BoxRecorder;

// Keeps what a receiver form hands over, the pieces joined.
bool Keep(void* context, const TextView* pieces, std::size_t count) {
  Text& words = *static_cast<Text*>(context);
  words.clear();
  for (std::size_t i = 0; i < count; ++i) words.append(pieces[i]);
  return true;
}

// The caller's buffer form at capacities below, at and above the words' length, and past the
// longest words with room to spare, where they are written straight in: the size is always the
// words' length, the words are written only when they fit, and no unit past the capacity is
// ever touched. `Unit` is char16_t, or char for the UTF-8 form.
template <class Unit, class Call>
void CheckBuffer(std::basic_string_view<Unit> expected, Call call) {
  constexpr auto kUntouched = static_cast<Unit>(~0u);  // no unit of any words
  constexpr std::size_t kGuard = 64;  // more than any block copy reaches past the words
  for (const std::size_t slack : {std::size_t{0}, std::size_t{1}, std::size_t{39}, std::size_t{40},
                                  std::size_t{64}, std::size_t{400}}) {
    for (const bool short_by_one : {false, true}) {
      if (short_by_one && (slack != 0 || expected.empty())) continue;
      const std::size_t capacity = expected.size() + slack - (short_by_one ? 1 : 0);
      std::vector<Unit> buffer(capacity + kGuard, kUntouched);
      std::size_t size = 12345;
      call(buffer.data(), capacity, size);
      FUZZ_CHECK(size == expected.size());
      for (std::size_t i = capacity; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == kUntouched);
      if (short_by_one) {
        for (const Unit unit : buffer) FUZZ_CHECK(unit == kUntouched);
      } else {
        FUZZ_CHECK(std::basic_string_view<Unit>(buffer.data(), size) == expected);
      }
    }
  }
}

void CheckVersion2(const Text& number, Flag flag) {
  BoxRecorder lean_boxes;
  BoxRecorder general_boxes;
  Outcome lean_outcome;
  Outcome general_outcome;
  const vorlune::v2::Tallyspeak lean(lean_boxes.Sink());
  const vorlune::v2::Tallyspeak general(general_boxes.Sink());
  const vorlune::Variant words = lean.fchange(number, {}, flag, {}, {}, &lean_outcome);
  const vorlune::Variant expected =
      flag == vorlune::kTrue
          ? general.fchange(number, {}, flag, u"Dollar", u"Cent", &general_outcome)
          : vorlune::reference::v2::Fchange(general_boxes.Sink(), number, {}, flag, {}, {},
                                            &general_outcome);
  FUZZ_CHECK(words == expected);
  FUZZ_CHECK(lean_boxes.boxes() == general_boxes.boxes());
  FUZZ_CHECK(lean_outcome == general_outcome);

  const vorlune::v2::Tallyspeak quiet;
  Text received;
  FUZZ_CHECK(quiet.fchange(number, {}, flag, {}, {}, Keep, &received).status ==
             lean_outcome.status);
  FUZZ_CHECK(received == words.text());
  const auto buffer_form = [&](auto* buffer, std::size_t capacity, std::size_t& size) {
    FUZZ_CHECK(quiet.fchange(number, {}, flag, {}, {}, buffer, capacity, size).status ==
               lean_outcome.status);
  };
  CheckBuffer(TextView(words.text()), buffer_form);
  CheckBuffer(std::string_view(vorlune::Utf16ToUtf8(words.text())), buffer_form);
}

void CheckVersion1(const Text& number, Flag flag) {
  BoxRecorder lean_boxes;
  BoxRecorder general_boxes;
  Outcome lean_outcome;
  Outcome general_outcome;
  vorlune::v1::Tallyspeak lean(lean_boxes.Sink());
  vorlune::v1::Tallyspeak general(general_boxes.Sink());
  const Text words = lean.fChange(number, flag, {}, &lean_outcome);
  if (flag == vorlune::kTrue) {
    FUZZ_CHECK(words == general.fChange(number, flag, u"Dollar", &general_outcome));
    FUZZ_CHECK(lean_boxes.boxes() == general_boxes.boxes());
    FUZZ_CHECK(lean_outcome == general_outcome);
    FUZZ_CHECK(lean.sErrorMessage() == general.sErrorMessage());
  }

  vorlune::v1::Tallyspeak quiet;
  Text received;
  FUZZ_CHECK(quiet.fChange(number, flag, {}, Keep, &received) == lean_outcome);
  FUZZ_CHECK(received == words);
  const auto buffer_form = [&](auto* buffer, std::size_t capacity, std::size_t& size) {
    FUZZ_CHECK(quiet.fChange(number, flag, {}, buffer, capacity, size) == lean_outcome);
  };
  CheckBuffer(TextView(words), buffer_form);
  CheckBuffer(std::string_view(vorlune::Utf16ToUtf8(words)), buffer_form);
}

// The UTF-8 input forms on the input's own bytes give what the UTF-16 forms give for them
// decoded: the same words at every capacity, outcome, boxes and error message.
template <class Speller, class Call8, class Call16>
void CheckUtf8Input(Call8 call8, Call16 call16) {
  BoxRecorder boxes8;
  BoxRecorder boxes16;
  Speller speller8(boxes8.Sink());
  Speller speller16(boxes16.Sink());
  std::string expected(1024, '\0');
  std::size_t expected_size = 0;
  const Outcome outcome16 = call16(speller16, expected.data(), expected.size(), expected_size);
  if (expected_size > expected.size()) return;  // currency words cannot make it this long
  expected.resize(expected_size);
  std::string words(1024, '\0');
  std::size_t size = 0;
  FUZZ_CHECK(call8(speller8, words.data(), words.size(), size) == outcome16);
  FUZZ_CHECK(boxes8.boxes() == boxes16.boxes());
  if constexpr (requires { speller8.sErrorMessage(); }) {
    FUZZ_CHECK(speller8.sErrorMessage() == speller16.sErrorMessage());
  }
  CheckBuffer(std::string_view(expected),
              [&](char* buffer, std::size_t capacity, std::size_t& size_out) {
                FUZZ_CHECK(call8(speller8, buffer, capacity, size_out).status == outcome16.status);
              });
}

void CheckUtf8Input(std::string_view bytes, Flag flag) {
  const Text decoded = vorlune::Utf8ToUtf16(bytes);
  CheckUtf8Input<const vorlune::v2::Tallyspeak>(
      [&](const vorlune::v2::Tallyspeak& speller, char* buffer, std::size_t capacity,
          std::size_t& size) {
        return speller.fchange(bytes, {}, flag, {}, {}, buffer, capacity, size);
      },
      [&](const vorlune::v2::Tallyspeak& speller, char* buffer, std::size_t capacity,
          std::size_t& size) {
        return speller.fchange(decoded, {}, flag, {}, {}, buffer, capacity, size);
      });
  CheckUtf8Input<vorlune::v1::Tallyspeak>(
      [&](vorlune::v1::Tallyspeak& speller, char* buffer, std::size_t capacity, std::size_t& size) {
        return speller.fChange(bytes, flag, {}, buffer, capacity, size);
      },
      [&](vorlune::v1::Tallyspeak& speller, char* buffer, std::size_t capacity, std::size_t& size) {
        return speller.fChange(decoded, flag, {}, buffer, capacity, size);
      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> fields =
      vorlune::fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  const Text number = vorlune::fuzz::DecodeFuzzText(fields[0]);
  const Flag flag = vorlune::fuzz::ParseFlag(fields[1]);
  CheckVersion2(number, flag);
  CheckVersion1(number, flag);
  CheckUtf8Input(fields[0], flag);
  return 0;
}
