/*
 * Keeps one error text for each thread: GuardedCall clears it as a C entry point starts, Fail
 * fills it, and VorGetLastErrorText hands out a pointer into it, which later changes may
 * invalidate.
 */
#include "platform/platform_error.h"

#include "vorlune/activation.h"

namespace vorlune::platform {
namespace {

thread_local std::string last_error_text;

}  // namespace

void ClearLastErrorText() noexcept {
  last_error_text.clear();
}

HRESULT Fail(HRESULT code, std::string_view description) noexcept {
  try {
    last_error_text.assign(description);
  } catch (...) {
    last_error_text.clear();
  }
  return code;
}

const char* LastErrorText() noexcept {
  return last_error_text.c_str();
}

}  // namespace vorlune::platform

VORLUNE_PLATFORM_API const char* VorGetLastErrorText(void) {
  return vorlune::platform::LastErrorText();
}
