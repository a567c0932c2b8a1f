// vorlune_spell_batch and vorlune_cheque_batch: many numbers, one set of options, one call.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "c_boundary.h"
#include "common/widened_text.h"
#include "conversion.h"
#include "vorlune/utf.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {
namespace {

// Room past the batch's words before each conversion: the words of every number with the
// system's own currency words fit, with the block copies' slack, so they are written in place.
constexpr std::size_t kWordsRoom = 512;

// The batch the caller sees, and the storage its views point into.
struct OwnedBatch : vorlune_batch {
  std::string all_words;  // its size is room: the words are the first words_end bytes
  std::size_t words_end = 0;
  std::vector<vorlune_batch_entry> all_entries;
  std::deque<std::string> message_texts;  // a deque never moves its strings
  std::vector<vorlune_message> all_messages;
  bool lost_message = false;  // a box could not be kept: the batch reports out of memory

  // The words of `number` in UTF-8 straight onto the batch's words, through the converters'
  // caller's-buffer form. Words longer than the room (the caller's long currency words) are
  // converted again into room of their size, the earlier try's boxes dropped.
  template <class Options>
  Outcome AppendWords(const Options& options, TextView number, const MessageSink& sink) {
    const std::size_t first_message = all_messages.size();
    std::size_t room = kWordsRoom;
    std::size_t size = 0;
    Outcome outcome = Convert(options, number, Room(room), room, size, sink);
    while (size > room) {
      DropMessagesFrom(first_message);
      room = size;
      outcome = Convert(options, number, Room(room), room, size, sink);
    }
    words_end += size;
    return outcome;
  }

  // Where `size` bytes may be written after the words; grown by doubling, so that the zero
  // fill of std::string::resize costs a few stores per byte of the batch, not room per number.
  char* Room(std::size_t size) {
    if (all_words.size() - words_end < size) {
      all_words.resize(std::max(2 * all_words.size(), words_end + size));
    }
    return all_words.data() + words_end;
  }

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

  void DropMessagesFrom(std::size_t first) noexcept {
    message_texts.resize(2 * first);
    all_messages.resize(first);
  }

  // Points the caller's view at the storage, once nothing will be added.
  void Publish() {
    Room(1)[0] = '\0';
    words = all_words.c_str();
    words_size = words_end;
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
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const vorlune::detail::WidenedText number(std::string_view(numbers + start, ends[i] - start));
    start = ends[i];
    const std::size_t first_message = owned->all_messages.size();
    const std::size_t words_start = owned->words_end;
    const Outcome outcome = owned->AppendWords(options, number.view(), sink);
    owned->all_entries.push_back({words_start, owned->words_end - words_start,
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
  if (!IsValidBatch(numbers, ends, count, batch) || !IsValidText(letter_case, letter_case_size) ||
      !IsValidText(major, major_size) || !IsValidText(minor, minor_size)) {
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
