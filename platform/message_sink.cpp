// The process-wide receiver of the message boxes that objects show.
#include <mutex>

#include "vorlune/activation.h"

namespace {

std::mutex sink_mutex;
VorMessageSink current_sink = nullptr;
void* current_context = nullptr;

}  // namespace

VORLUNE_PLATFORM_API void VorSetMessageSink(VorMessageSink sink, void* context) {
  const std::lock_guard<std::mutex> guard(sink_mutex);
  current_sink = sink;
  current_context = sink != nullptr ? context : nullptr;
}

VORLUNE_PLATFORM_API VorMessageSink VorGetMessageSink(void** context) {
  const std::lock_guard<std::mutex> guard(sink_mutex);
  if (context != nullptr) *context = current_context;
  return current_sink;
}
