// vorlune_spell_batch and vorlune_cheque_batch: many numbers, one set of options, one call.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "c_boundary.h"
#include "common/text_encoding.h"
#include "conversion.h"
#include "vorlune/utf.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {
namespace {

// The batch the caller sees, and the storage its views point into.
struct OwnedBatch : vorlune_batch {
  std::string all_words;
  std::vector<vorlune_batch_entry> all_entries;
  std::deque<std::string> message_texts;  // a deque never moves its strings
  std::vector<vorlune_message> all_messages;
  bool lost_message = false;  // a box could not be kept: the batch reports out of memory

  // A converter swallows what its sink throws, so the failure is kept for the call to report.
  void KeepMessage(const MessageBox& box) noexcept {
    try {
      CopyMessage(box);
    } catch (...) {
      lost_message = true;
    }
  }

  void CopyMessage(const MessageBox& box) {
    std::string& text = message_texts.emplace_back();
    AppendUtf8(text, box.text);
    std::string& title = message_texts.emplace_back();
    AppendUtf8(title, box.title);
    all_messages.push_back({text.c_str(), text.size(), title.c_str(), title.size(), box.icon});
  }

  // Points the caller's view at the storage, once nothing will be added.
  void Publish() noexcept {
    words = all_words.c_str();
    words_size = all_words.size();
    entries = all_entries.data();
    count = all_entries.size();
    messages = all_messages.data();
    message_count = all_messages.size();
  }
};

template <class Options>
vorlune_code ConvertAll(const Options& options, const char* numbers, const size_t* ends,
                        size_t count, vorlune_batch** batch) {
  auto owned = std::make_unique<OwnedBatch>();
  owned->all_entries.reserve(count);
  const MessageSink sink = [&owned](const MessageBox& box) { owned->KeepMessage(box); };
  Text number;
  ResultWords words;
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    DecodeUtf8Into(number, std::string_view(numbers + start, ends[i] - start));
    start = ends[i];
    const std::size_t first_message = owned->all_messages.size();
    // The words go as UTF-8 straight onto the batch's text.
    const std::size_t words_start = owned->all_words.size();
    words.BeginLine(owned->all_words);
    const Outcome outcome = Convert(options, number, ResultWords::Receive, &words, sink);
    owned->all_entries.push_back({words_start, owned->all_words.size() - words_start,
                                  CStatus(outcome.status), first_message,
                                  owned->all_messages.size() - first_message});
  }
  if (owned->lost_message) return VORLUNE_OUT_OF_MEMORY;
  owned->Publish();
  *batch = owned.release();
  return VORLUNE_OK;
}

// Checks what every batch call takes, all of it before a single number is read: the ranges
// must not go down, and without numbers every range must be empty.
bool IsValidBatch(const char* numbers, const size_t* ends, size_t count,
                  vorlune_batch** batch) noexcept {
  if (batch == nullptr) return false;
  *batch = nullptr;
  if (count == 0) return true;
  if (ends == nullptr) return false;
  for (std::size_t i = 1; i < count; ++i) {
    if (ends[i] < ends[i - 1]) return false;
  }
  return numbers != nullptr || ends[count - 1] == 0;
}

}  // namespace
}  // namespace vorlune::c_api

extern "C" {

vorlune_code vorlune_spell_batch(const char* numbers, const size_t* ends, size_t count,
                                 const char* letter_case, size_t letter_case_size,
                                 int16_t use_currency, const char* major, size_t major_size,
                                 const char* minor, size_t minor_size, vorlune_batch** batch) {
  using namespace vorlune::c_api;
  if (!IsValidBatch(numbers, ends, count, batch) ||
      !IsValidText(letter_case, letter_case_size) || !IsValidText(major, major_size) ||
      !IsValidText(minor, minor_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return Guarded([&] {
    const auto options = ReadSpellOptions(letter_case, letter_case_size, use_currency, major,
                                          major_size, minor, minor_size);
    return options ? ConvertAll(*options, numbers, ends, count, batch) : VORLUNE_INVALID_ARGUMENT;
  });
}

vorlune_code vorlune_cheque_batch(const char* numbers, const size_t* ends, size_t count,
                                  int16_t use_for_checks, const char* currency,
                                  size_t currency_size, vorlune_batch** batch) {
  using namespace vorlune::c_api;
  if (!IsValidBatch(numbers, ends, count, batch) || !IsValidText(currency, currency_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return Guarded([&] {
    const auto options = ReadChequeOptions(use_for_checks, currency, currency_size);
    return options ? ConvertAll(*options, numbers, ends, count, batch) : VORLUNE_INVALID_ARGUMENT;
  });
}

void vorlune_batch_free(vorlune_batch* batch) {
  delete static_cast<vorlune::c_api::OwnedBatch*>(batch);
}

}  // extern "C"
