// The extension's conversions: the converters called directly, their boxes turned into what
// the server reports, the JSON object written by the CLI's own writer.
#include "conversion_core.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/currency.h"
#include "common/number_text.h"
#include "common/result_pieces.h"
#include "common/text_encoding.h"
#include "output/json_lines.h"
#include "output/result_words.h"
#include "version1/amount_reading.h"
#include "version2/common_shape.h"
#include "vorlune/message.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::pg {
namespace {

std::string_view View(vorlune_pg_bytes bytes) noexcept {
  return {bytes.data, bytes.size};
}

TextView View(vorlune_pg_units units) noexcept {
  return {units.data, units.size};
}

vorlune_pg_bytes Bytes(const std::string& text) noexcept {
  return {text.data(), text.size()};
}

// The boxes of one conversion: for a text form the first box's text and a detail naming its
// title and the boxes after it; for a JSON form the members of "messages".
class Boxes {
 public:
  // The first box replaces the text and the detail, so only the JSON members are emptied.
  void Begin(bool as_json) noexcept {
    as_json_ = as_json;
    count_ = 0;
    lost_ = false;
    if (as_json) json_members_.clear();
  }

  // The sink swallows what it throws, so a box that cannot be kept is remembered as lost.
  void Show(const MessageBox& box) noexcept {
    try {
      ++count_;
      if (as_json_) {
        AppendJsonMessage(json_members_, box);
      } else if (count_ == 1) {
        text_ = RenderMessageText(box.text, "\n");
        detail_ = "Box title: " + RenderMessageText(box.title, " ");
      } else {
        detail_ += "\nNext box: ";
        detail_ += RenderMessageLine(box);
      }
    } catch (...) {
      lost_ = true;
    }
  }

  std::size_t count() const noexcept { return count_; }
  bool lost() const noexcept { return lost_; }
  const std::string& text() const noexcept { return text_; }
  const std::string& detail() const noexcept { return detail_; }
  const std::string& json_members() const noexcept { return json_members_; }

 private:
  bool as_json_ = false;
  std::size_t count_ = 0;
  bool lost_ = false;
  std::string text_;
  std::string detail_;
  std::string json_members_;
};

// A backend runs one conversion at a time (parallel workers are processes of their own), so
// one set of buffers serves every call and grows only to the longest result.
struct Conversion {
  Boxes boxes;
  v2::Tallyspeak spell{[this](const MessageBox& box) { boxes.Show(box); }};
  v1::Tallyspeak cheque{[this](const MessageBox& box) { boxes.Show(box); }};
  ResultWords receiver;
  Text json_words;
  std::string out;
};

// Never destroyed: nothing needs to run when the backend exits.
Conversion& TheConversion() {
  static Conversion* const conversion = new Conversion;
  return *conversion;
}

// Version 1 spells hundredths below 10^15 and no negative amount.
constexpr MagnitudeLimits kChequeLimits = {v1::detail::kWholeLimit * v1::detail::kHundredthsPerUnit,
                                           1};

// Why the converter refused `number`, read at its own precision and within its own range.
vorlune_pg_trouble Trouble(bool cheque, TextView number) noexcept {
  const ScaledNumber read = cheque ? ReadScaledNumber(number, 2, kChequeLimits)
                                   : ReadScaledNumber(number, 4, kCurrencyLimits);
  if (read.status == ScaledStatus::kNotANumber) return VORLUNE_PG_UNREADABLE;
  if (read.status == ScaledStatus::kOutOfRange) return VORLUNE_PG_OUT_OF_RANGE;
  return VORLUNE_PG_OTHER;
}

// The converter's flags from the SQL boolean: currency mode, or plain (not for cheques).
Flag SpellFlag(int currency) noexcept {
  return currency ? kTrue : kFalse;
}
Flag ChequeFlag(int plain) noexcept {
  return plain ? kFalse : kTrue;
}

// The JSON forms: the words whole, for the object's "result".
Outcome RunForJson(const vorlune_pg_request& request, Conversion& c) {
  const vorlune_pg_options& options = *request.options;
  c.receiver.BeginText(c.json_words);
  if (request.cheque) {
    return c.cheque.fChange(View(request.number), ChequeFlag(request.flag), View(options.major),
                            ResultWords::Receive, &c.receiver);
  }
  return c.spell.fchange(View(request.number), View(options.letter_case), SpellFlag(request.flag),
                         View(options.major), View(options.minor), ResultWords::Receive,
                         &c.receiver);
}

// The text forms: the words straight into the caller's storage, or their length.
Outcome RunForText(const vorlune_pg_request& request, Conversion& c, std::size_t& size) {
  const vorlune_pg_options& options = *request.options;
  if (request.cheque) {
    return c.cheque.fChange(View(request.number), ChequeFlag(request.flag), View(options.major),
                            request.words, request.capacity, size);
  }
  return c.spell.fchange(View(request.number), View(options.letter_case), SpellFlag(request.flag),
                         View(options.major), View(options.minor), request.words, request.capacity,
                         size);
}

void ConvertForJson(const vorlune_pg_request& request, Conversion& c, vorlune_pg_result& result) {
  const Outcome outcome = RunForJson(request, c);
  if (c.boxes.lost()) {
    result.status = VORLUNE_PG_NO_MEMORY;
    return;
  }
  // Version 2's empty variant is null; version 1 always has text, if empty.
  const TextView words = c.json_words;
  const TextView number = View(request.number);
  c.out.clear();
  AppendJsonObject(c.out, &number, outcome.status == Status::kEmpty ? nullptr : &words,
                   c.boxes.json_members(), JsonStatusWord(outcome));
  result.status = VORLUNE_PG_WORDS;
  result.text = Bytes(c.out);
}

void ConvertForText(const vorlune_pg_request& request, Conversion& c, vorlune_pg_result& result) {
  std::size_t size = 0;
  const Outcome outcome = RunForText(request, c, size);
  if (c.boxes.lost()) {
    result.status = VORLUNE_PG_NO_MEMORY;
  } else if (c.boxes.count() > 0) {
    result.status = VORLUNE_PG_BOX;
    result.trouble = Trouble(request.cheque != 0, View(request.number));
    result.text = Bytes(c.boxes.text());
    result.detail = Bytes(c.boxes.detail());
  } else if (outcome.status == Status::kEmpty) {
    result.status = VORLUNE_PG_NULL;
  } else {
    result.status = size <= request.capacity ? VORLUNE_PG_WORDS : VORLUNE_PG_NEEDS_ROOM;
    result.text = {request.words, size};
  }
}

void Convert(const vorlune_pg_request& request, vorlune_pg_result& result) {
  Conversion& c = TheConversion();
  c.boxes.Begin(request.as_json != 0);
  if (request.as_json) {
    ConvertForJson(request, c, result);
  } else {
    ConvertForText(request, c, result);
  }
}

}  // namespace
}  // namespace vorlune::pg

extern "C" void vorlune_pg_convert(const vorlune_pg_request* request, vorlune_pg_result* result) {
  // Each status sets the members it is read with.
  try {
    vorlune::pg::Convert(*request, *result);
  } catch (...) {
    // std::bad_alloc is all that the conversion throws.
    *result = vorlune_pg_result{};
    result->status = VORLUNE_PG_NO_MEMORY;
  }
}

extern "C" size_t vorlune_pg_spell_count(int negative, uint64_t ten_thousandths, int currency,
                                         char* words, std::size_t capacity) {
  // Version 2 spells such an amount by its common shape (common_shape.h), from the value its
  // text reads as; the numeric gives that value without a text to read.
  const vorlune::Currency value = vorlune::CurrencyFromMagnitude(negative != 0, ten_thousandths);
  vorlune::detail::StoredText<char> stored{words, capacity};
  vorlune::v2::detail::WriteCommonShape(vorlune::v2::detail::CommonShape(value, currency != 0),
                                        stored);
  return stored.size;
}

extern "C" size_t vorlune_pg_utf16(vorlune_pg_bytes utf8, char16_t* out) {
  const std::string_view bytes = vorlune::pg::View(utf8);
  if (vorlune::WidenIfAscii(bytes, out)) return bytes.size();
  try {
    const vorlune::Text units = vorlune::Utf8ToUtf16(bytes);
    std::copy(units.begin(), units.end(), out);
    return units.size();
  } catch (...) {
    return static_cast<std::size_t>(-1);
  }
}

extern "C" size_t vorlune_pg_double_text(double value, char buffer[32]) {
  const auto text = vorlune::DoubleToText(value);
  const vorlune::TextView digits = text.view();
  // The text is ASCII and at most 24 units long.
  for (std::size_t i = 0; i < digits.size(); ++i) buffer[i] = static_cast<char>(digits[i]);
  buffer[digits.size()] = '\0';
  return digits.size();
}
