#include "words_delivery.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/result_pieces.h"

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
  if (output_.words != nullptr) {
    kept_ = false;  // now the caller's
    return VORLUNE_OK;
  }
  return Deliver(std::string(), output_);  // no words were handed over: the empty text
}

bool DirectWords::Take(const TextView* pieces, std::size_t count) noexcept {
  Release();  // a converter may hand over its result again, as it then stands
  assert(output_.buffer == nullptr);
  try {
    // Measured first, then written into an allocation of the exact size. Words beyond ASCII
    // (a caller's currency words) are encoded twice, which only they pay for.
    detail::StoredText<char> measured{nullptr, 0};
    measured.Join(pieces, count);
    char* const destination = static_cast<char*>(std::malloc(measured.size + 1));
    if (destination == nullptr) return false;
    kept_ = true;
    output_.words = destination;
    detail::StoredText<char> stored{destination, measured.size};
    stored.Join(pieces, count);
    destination[stored.size] = '\0';
    output_.size = stored.size;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void DirectWords::Release() noexcept {
  if (kept_) std::free(output_.words);
  kept_ = false;
  output_.words = nullptr;
  output_.size = 0;
}

}  // namespace vorlune::c_api
