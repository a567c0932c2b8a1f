#include "component/message_forwarding.h"

#include "vorlune/activation.h"

namespace vorlune::component {
namespace {

void Forward(const MessageBox& box) {
  const VorMessage message{box.text.data(), static_cast<UINT>(box.text.size()), box.title.data(),
                           static_cast<UINT>(box.title.size()), box.icon};
  // The platform calls the host's sink itself, so that replacing the sink waits for this call.
  if (VorShowMessage(&message) == S_FALSE) WriteMessageToStderr(box);
}

}  // namespace

// A plain function fits std::function's inline storage: making the sink allocates nothing.
MessageSink HostMessageSink() noexcept {
  return MessageSink(&Forward);
}

}  // namespace vorlune::component
