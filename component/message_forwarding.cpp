#include "component/message_forwarding.h"

#include "vorlune/activation.h"

namespace vorlune::component {
namespace {

void Forward(const MessageBox& box) {
  void* context = nullptr;
  if (VorMessageSink sink = VorGetMessageSink(&context)) {
    const VorMessage message{box.text.data(), static_cast<UINT>(box.text.size()), box.title.data(),
                             static_cast<UINT>(box.title.size()), box.icon};
    sink(context, &message);
  } else {
    write_message_to_stderr(box);
  }
}

}  // namespace

// A plain function fits std::function's inline storage: making the sink allocates nothing.
MessageSink HostMessageSink() noexcept {
  return MessageSink(&Forward);
}

}  // namespace vorlune::component
