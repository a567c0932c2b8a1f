#include "message_relay.h"

#include <memory>
#include <string>
#include <vector>

#include "c_boundary.h"
#include "one_number.h"
#include "output/json_lines.h"
#include "vorlune/utf.h"
#include "words_delivery.h"

// A list of collected boxes. Each entry owns its strings; the view handed out points into them.
struct vorlune_messages {
  struct Entry {
    std::string text;
    std::string title;
    vorlune_message view{};
  };
  std::vector<std::unique_ptr<Entry>> entries;
  std::size_t lost = 0;  // boxes that could not be kept (out of memory)
};

namespace vorlune::c_api {

// The list's earlier losses are read before the call, so that only the call's own count.
MessageRelay::MessageRelay(vorlune_message_fn on_message, void* context, bool keep_json) noexcept
    : on_message_(on_message), context_(context), keep_json_(keep_json) {
  if (on_message_ == vorlune_messages_collect && context_ != nullptr) {
    lost_before_ = static_cast<const vorlune_messages*>(context_)->lost;
  }
}

MessageSink MessageRelay::Sink() noexcept {
  return [this](const MessageBox& box) { Show(box); };
}

bool MessageRelay::lost_any() const noexcept {
  if (failed_ || callback_threw_) return true;
  if (on_message_ != vorlune_messages_collect || context_ == nullptr) return false;
  return static_cast<const vorlune_messages*>(context_)->lost != lost_before_;
}

// A converter swallows what its sink throws, so the failure is kept here for the call to report.
void MessageRelay::Show(const MessageBox& box) noexcept {
  try {
    PassOn(box);
  } catch (...) {
    failed_ = true;
  }
}

void MessageRelay::PassOn(const MessageBox& box) {
  ++count_;
  if (keep_json_) {
    AppendJsonMessage(json_, box);
  }
  if (on_message_ == nullptr) return;
  text_.clear();
  title_.clear();
  AppendUtf8(text_, box.text);
  AppendUtf8(title_, box.title);
  const vorlune_message message{text_.c_str(), text_.size(), title_.c_str(), title_.size(),
                                box.icon};
  // Whatever a callback throws is its own failure, not one of memory here.
  try {
    on_message_(context_, &message);
  } catch (...) {
    callback_threw_ = true;
  }
}

}  // namespace vorlune::c_api

extern "C" {

vorlune_messages* vorlune_messages_new(void) {
  return new (std::nothrow) vorlune_messages();
}

void vorlune_messages_free(vorlune_messages* messages) {
  delete messages;
}

void vorlune_messages_clear(vorlune_messages* messages) {
  if (messages == nullptr) return;
  messages->entries.clear();
  messages->lost = 0;
}

size_t vorlune_messages_count(const vorlune_messages* messages) {
  return messages == nullptr ? 0 : messages->entries.size();
}

const vorlune_message* vorlune_messages_get(const vorlune_messages* messages, size_t index) {
  if (messages == nullptr || index >= messages->entries.size()) return nullptr;
  return &messages->entries[index]->view;
}

vorlune_code vorlune_message_line(const vorlune_message* message, vorlune_output* output) {
  using namespace vorlune;
  if (message == nullptr || !c_api::BeginOutput(output) ||
      !c_api::IsValidText(message->text, message->text_size)) {
    return VORLUNE_INVALID_ARGUMENT;
  }
  return c_api::Guarded([&] {
    const Text text = Utf8ToUtf16(c_api::TextArgument(message->text, message->text_size));
    // The command line's rendering of a box without a title: "[] " and then the text.
    const std::string line = RenderMessageLine(MessageBox{text, {}, message->icon});
    return c_api::Deliver(line.substr(3), *output);
  });
}

void vorlune_messages_collect(void* context, const vorlune_message* message) {
  auto* messages = static_cast<vorlune_messages*>(context);
  if (messages == nullptr || message == nullptr) return;
  try {
    auto entry = std::make_unique<vorlune_messages::Entry>();
    entry->text.assign(message->text, message->text_size);
    entry->title.assign(message->title, message->title_size);
    entry->view = {entry->text.c_str(), entry->text.size(), entry->title.c_str(),
                   entry->title.size(), message->icon};
    messages->entries.push_back(std::move(entry));
  } catch (...) {
    ++messages->lost;
  }
}

}  // extern "C"
