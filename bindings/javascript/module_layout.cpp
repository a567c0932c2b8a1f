// The WebAssembly module's one addition to the C API: where the fields of the C API's
// structures lie, so that the package's JavaScript reads them from the module it loaded and
// never from numbers of its own.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>

#include "vorlune/vorlune_c.h"

namespace {

// The order is the package's (bindings/javascript/index.js, `Layout`); each entry is a byte
// offset or size.
constexpr std::uint32_t kLayout[] = {
    sizeof(vorlune_request),
    offsetof(vorlune_request, speller),
    offsetof(vorlune_request, number_size),
    offsetof(vorlune_request, messages),
    offsetof(vorlune_request, output) + offsetof(vorlune_output, buffer),
    offsetof(vorlune_request, output) + offsetof(vorlune_output, capacity),
    offsetof(vorlune_request, output) + offsetof(vorlune_output, size),
    offsetof(vorlune_request, output) + offsetof(vorlune_output, status),
    offsetof(vorlune_request, output) + offsetof(vorlune_output, message_count),
    offsetof(vorlune_message, text),
    offsetof(vorlune_message, text_size),
    offsetof(vorlune_message, title),
    offsetof(vorlune_message, title_size),
    offsetof(vorlune_message, icon),
    offsetof(vorlune_batch, words),
    offsetof(vorlune_batch, words_size),
    offsetof(vorlune_batch, entries),
    offsetof(vorlune_batch, count),
    offsetof(vorlune_batch, messages),
    sizeof(vorlune_batch_entry),
    offsetof(vorlune_batch_entry, start),
    offsetof(vorlune_batch_entry, size),
    offsetof(vorlune_batch_entry, status),
    offsetof(vorlune_batch_entry, first_message),
    offsetof(vorlune_batch_entry, message_count),
    sizeof(vorlune_message),
};

}  // namespace

// The table above and its number of entries.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint32_t* vorlune_module_layout(std::size_t* count) {
  *count = sizeof(kLayout) / sizeof(kLayout[0]);
  return kLayout;
}
