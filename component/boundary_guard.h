// Keeps C++ exceptions from crossing a component entry point.
#pragma once

#include <utility>

#include "component/com_platform.h"
#include "output/boundary_guard.h"

namespace vorlune::component {

// Runs `body` (returning an HRESULT); std::bad_alloc becomes E_OUTOFMEMORY, any other exception
// E_UNEXPECTED.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  return GuardedCall<E_OUTOFMEMORY, E_UNEXPECTED>(std::forward<Body>(body));
}

}  // namespace vorlune::component
