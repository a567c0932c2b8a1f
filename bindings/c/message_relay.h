// Message boxes on their way from a converter to the C caller, as UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "vorlune/message.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::c_api {

// Hands each box of one call to the caller's callback and counts them; optionally also keeps
// them as the JSON array of the CLI's object.
class MessageRelay {
 public:
  MessageRelay(vorlune_message_fn on_message, void* context, bool keep_json) noexcept;

  // A sink for a converter: it refers to this relay, which must outlive the converter.
  MessageSink Sink() noexcept;

  std::size_t count() const noexcept { return count_; }
  // The boxes as JSON array members, ", "-separated, without the brackets.
  const std::string& json_members() const noexcept { return json_; }
  // True when a box could not be passed on in full (out of memory): a list the boxes were
  // collected in could not keep one, or the relay could not copy one.
  bool lost_any() const noexcept;
  // The call's code when a box was not passed on: the callback threw, or memory ran out.
  vorlune_code failure() const noexcept {
    return callback_threw_ ? VORLUNE_CALLBACK_FAILED : VORLUNE_OUT_OF_MEMORY;
  }

 private:
  void Show(const MessageBox& box) noexcept;
  void PassOn(const MessageBox& box);

  vorlune_message_fn on_message_;
  void* context_;
  bool keep_json_;
  std::size_t count_ = 0;
  std::size_t lost_before_ = 0;  // what a collecting list had lost before this call
  bool failed_ = false;
  bool callback_threw_ = false;
  std::string text_;
  std::string title_;
  std::string json_;
};

}  // namespace vorlune::c_api
