// Failures inside the platform library: an HRESULT with a sentence for VorGetLastErrorText, and
// the guard that keeps every C++ exception from crossing the C boundary.
#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vorlune/automation.h"

namespace vorlune::platform {

// A failure with the HRESULT the C functions return for it and a description for the user.
class PlatformError : public std::runtime_error {
 public:
  PlatformError(HRESULT code, const std::string& description)
      : std::runtime_error(description), code_(code) {}
  HRESULT code() const noexcept { return code_; }

 private:
  HRESULT code_;
};

// Forgets the calling thread's last failure (VorGetLastErrorText then gives "").
void ClearLastErrorText() noexcept;

// Records `description` as the calling thread's last failure and returns `code`. When memory
// for the text runs out the description is left empty.
HRESULT Fail(HRESULT code, std::string_view description) noexcept;

// The calling thread's last failure; valid until the next platform call on the thread.
const char* LastErrorText() noexcept;

// Runs `body` (returning an HRESULT) at a C entry point: clears the last failure first, turns
// a PlatformError into its code and description, std::bad_alloc into E_OUTOFMEMORY and any
// other exception into E_UNEXPECTED.
template <class Body>
HRESULT GuardedCall(Body&& body) noexcept {
  ClearLastErrorText();
  try {
    return body();
  } catch (const PlatformError& error) {
    return Fail(error.code(), error.what());
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY, "out of memory");
  } catch (const std::exception& error) {
    return Fail(E_UNEXPECTED, error.what());
  } catch (...) {
    return Fail(E_UNEXPECTED, "unexpected failure");
  }
}

}  // namespace vorlune::platform
