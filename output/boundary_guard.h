// Keeps C++ exceptions inside a library boundary that reports by status codes: the component's
// entry points (HRESULT) and the C API (vorlune_code) alike.
#pragma once

#include <new>
#include <utility>

namespace vorlune {

// Runs `body`, which returns a status code; std::bad_alloc becomes kOutOfMemory, any other
// exception kUnexpected.
template <auto kOutOfMemory, auto kUnexpected, class Body>
decltype(kOutOfMemory) GuardedCall(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kUnexpected;
  }
}

}  // namespace vorlune
