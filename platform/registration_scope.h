// Which registry DllRegisterServer and DllUnregisterServer change on this thread: the user's,
// or the system's while VorRegisterLibraryEx runs with VOR_REGISTER_SYSTEM. A library's entry
// points know nothing of the choice; the host makes it for them around the call.
#pragma once

#include "platform/registry_file.h"

namespace vorlune::platform {

RegistryScope CurrentRegistrationScope() noexcept;

// Sets the calling thread's registration scope for its lifetime.
class RegistrationScopeOverride {
 public:
  explicit RegistrationScopeOverride(RegistryScope scope) noexcept;
  RegistrationScopeOverride(const RegistrationScopeOverride&) = delete;
  RegistrationScopeOverride& operator=(const RegistrationScopeOverride&) = delete;
  ~RegistrationScopeOverride();

 private:
  RegistryScope previous_;
};

}  // namespace vorlune::platform
