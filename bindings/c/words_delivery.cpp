#include "words_delivery.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "common/text_encoding.h"
#include "conversion.h"
#include "vorlune/utf.h"

namespace vorlune::c_api {

vorlune_code Deliver(const std::string& bytes, vorlune_output& output) noexcept {
  const std::size_t needed = bytes.size() + 1;
  if (output.buffer != nullptr) {
    if (output.capacity < needed) {
      output.size = needed;
      return VORLUNE_BUFFER_TOO_SMALL;
    }
    std::memcpy(output.buffer, bytes.c_str(), needed);
    output.words = output.buffer;
  } else {
    output.words = static_cast<char*>(std::malloc(needed));
    if (output.words == nullptr) return VORLUNE_OUT_OF_MEMORY;
    std::memcpy(output.words, bytes.c_str(), needed);
  }
  output.size = bytes.size();
  return VORLUNE_OK;
}

vorlune_code DirectWords::Finish(bool empty_variant) {
  if (empty_variant) {
    Release();
    return VORLUNE_OK;
  }
  if (!beyond_ascii_ && output_.words != nullptr) {
    kept_ = false;  // now the caller's
    return VORLUNE_OK;
  }
  std::string bytes;                            // the empty text, or words beyond ASCII
  if (beyond_ascii_) AppendUtf8(bytes, wide_);  // known not to be ASCII: no fast path to try
  return Deliver(bytes, output_);
}

bool DirectWords::Take(const TextView* pieces, std::size_t count) noexcept {
  Release();  // a converter may hand over its result again, as it then stands
  std::size_t total = 0;
  bool ascii = true;
  for (std::size_t i = 0; i < count; ++i) {
    total += pieces[i].size();
    ascii = ascii && IsAscii(pieces[i]);
  }
  if (!ascii) {
    beyond_ascii_ = true;
    ResultWords received;
    received.BeginText(wide_);
    return ResultWords::Receive(&received, pieces, count);
  }
  if (count == 0) return true;
  assert(output_.buffer == nullptr);
  char* const destination = static_cast<char*>(std::malloc(total + 1));
  if (destination == nullptr) return false;
  kept_ = true;
  char* next = destination;
  for (std::size_t i = 0; i < count; ++i) {
    [[maybe_unused]] const bool narrowed = NarrowIfAscii(pieces[i], next);
    assert(narrowed);  // every piece was found ASCII above
    next += pieces[i].size();
  }
  *next = '\0';
  output_.words = destination;
  output_.size = total;
  return true;
}

void DirectWords::Release() noexcept {
  if (kept_) std::free(output_.words);
  kept_ = false;
  output_.words = nullptr;
  output_.size = 0;
  beyond_ascii_ = false;
  wide_.clear();
}

}  // namespace vorlune::c_api
