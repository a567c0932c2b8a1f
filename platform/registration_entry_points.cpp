// VorRegisterServer and VorUnregisterServer: a server's registry entries written to and removed
// from the user's registry file, or the system's when the host asked for it.
#include "platform/platform_error.h"
#include "platform/registration_scope.h"
#include "platform/registry_file.h"
#include "platform/server_registration.h"

namespace vorlune::platform {
namespace {

// Each thread has its own scope, so an override on one thread does not redirect a registration
// running on another.
thread_local RegistryScope registration_scope = RegistryScope::kUser;

}  // namespace

RegistryScope CurrentRegistrationScope() noexcept {
  return registration_scope;
}

// Keeping the previous scope lets overrides nest, provided they end in reverse order and on the
// thread that made them.
RegistrationScopeOverride::RegistrationScopeOverride(RegistryScope scope) noexcept
    : previous_(registration_scope) {
  registration_scope = scope;
}

RegistrationScopeOverride::~RegistrationScopeOverride() {
  registration_scope = previous_;
}

}  // namespace vorlune::platform

VORLUNE_PLATFORM_API HRESULT VorRegisterServer(const VorServerDescription* server) {
  using namespace vorlune::platform;
  return GuardedCall([&] {
    if (server == nullptr) return Fail(E_INVALIDARG, "no server description");
    ServerEntries(*server);  // refuse a bad description before touching the registry
    // Read once, so that the path and the scope handed to UpdateRegistry belong to the same
    // registry.
    const RegistryScope scope = CurrentRegistrationScope();
    UpdateRegistry(
        RegistryPath(scope), [&](RegistryDocument& registry) { AddServer(registry, *server); },
        scope);
    return S_OK;
  });
}

VORLUNE_PLATFORM_API HRESULT VorUnregisterServer(const VorServerDescription* server) {
  using namespace vorlune::platform;
  return GuardedCall([&] {
    if (server == nullptr) return Fail(E_INVALIDARG, "no server description");
    // The entries themselves are not used; the call is here for its check of the description.
    ServerEntries(*server);
    const RegistryScope scope = CurrentRegistrationScope();
    // Carries RemoveServer's answer out of the callback, since the return value is decided after
    // the update.
    bool all_removed = true;
    UpdateRegistry(
        RegistryPath(scope),
        [&](RegistryDocument& registry) { all_removed = RemoveServer(registry, *server); }, scope);
    // S_FALSE counts as success under SUCCEEDED, so a caller must compare with S_OK to learn that
    // something stayed registered; the recorded text says why.
    if (all_removed) return S_OK;
    return Fail(S_FALSE, std::string("left in place the registration that names another "
                                     "library than ") +
                             server->server_path);
  });
}
