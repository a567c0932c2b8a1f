#include "component/message_forwarding.h"

#include <mutex>

#include "vorlune/activation.h"
#include "vorlune/message.h"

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

void ForwardMessagesToHost() noexcept {
  static std::once_flag once;
  try {
    std::call_once(once, [] { set_default_message_sink(Forward); });
  } catch (...) {
    // Without memory for the sink the library keeps its own default, standard error.
  }
}

}  // namespace vorlune::component
