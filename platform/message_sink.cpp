// The process-wide receiver of the message boxes that objects show.
#include "common/receiver_switch.h"
#include "vorlune/activation.h"

namespace {

struct SinkBinding {
  VorMessageSink sink = nullptr;
  void* context = nullptr;
  explicit operator bool() const noexcept { return sink != nullptr; }
};

// Never destroyed: a library may show a message during static destruction.
vorlune::ReceiverSwitch<SinkBinding>& TheSink() {
  static auto* const instance = new vorlune::ReceiverSwitch<SinkBinding>;
  return *instance;
}

}  // namespace

VORLUNE_PLATFORM_API void VorSetMessageSink(VorMessageSink sink, void* context) {
  TheSink().Replace(SinkBinding{sink, sink != nullptr ? context : nullptr});
}

VORLUNE_PLATFORM_API VorMessageSink VorGetMessageSink(void** context) {
  const SinkBinding current = TheSink().Current();
  if (context != nullptr) *context = current.context;
  return current.sink;
}

VORLUNE_PLATFORM_API HRESULT VorShowMessage(const VorMessage* message) {
  if (message == nullptr) return E_INVALIDARG;
  return TheSink().CallCurrent(
             [&](const SinkBinding& current) { current.sink(current.context, message); })
             ? S_OK
             : S_FALSE;
}
