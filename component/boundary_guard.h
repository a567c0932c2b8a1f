// Keeps C++ exceptions from crossing a component entry point.
#pragma once

#include <new>

#include "component/com_platform.h"

namespace vorlune::component {

// Runs `body` (returning an HRESULT); std::bad_alloc becomes E_OUTOFMEMORY, any other exception
// E_UNEXPECTED.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace vorlune::component
