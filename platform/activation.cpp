// Activation: from a programmatic identifier or class ID through the registry to a loaded
// server library, its class object and a new object.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/guid_text.h"
#include "platform/library_loader.h"
#include "platform/platform_error.h"
#include "platform/registration_scope.h"
#include "platform/registry_lookup.h"
#include "vorlune/component.h"
#include "vorlune/utf.h"

namespace vorlune::platform {
namespace {

// A library loaded by activation, with the two entry points activation uses.
struct LoadedServer {
  std::string path;  // as the registry names it
  void* handle;
  VorDllGetClassObject get_class_object;
  VorDllCanUnloadNow can_unload_now;
  // Threads calling into the library through activation right now; never unloaded while any is.
  unsigned callers = 0;
  // Class objects asked of it so far, so that an unload can tell whether any came in between.
  std::uint64_t activations = 0;
  // Since when DllCanUnloadNow has said S_OK with no activation in between, and the count of
  // activations then.
  std::optional<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>> idle;
};

// Guards `loaded_servers` and nothing else: no call into a library is made under it, since
// the library may activate classes itself (in its constructors, DllGetClassObject or
// DllCanUnloadNow). A std::list, so that an entry stays put while the lock is let go.
std::mutex servers_mutex;
std::list<LoadedServer> loaded_servers;

// Strict UTF-16 to UTF-8; nullopt for a lone surrogate.
std::optional<std::string> ToUtf8(const OLECHAR* text) {
  const TextView view(text);
  if (!IsValidUtf16(view)) return std::nullopt;
  return Utf16ToUtf8(view);
}

std::string ServerPathOf(const GUID& clsid) {
  const std::string clsid_text = FormatGuid(clsid);
  const std::optional<std::string> path = FindRegisteredServer(clsid);
  if (!path) {
    throw PlatformError(REGDB_E_CLASSNOTREG, "the class " + clsid_text + " is not registered");
  }
  if (path->empty() || path->front() != '/') {
    throw PlatformError(CO_E_DLLNOTFOUND, "the class " + clsid_text + " names the library \"" +
                                              *path + "\", which is not an absolute path");
  }
  return *path;
}

LoadedServer* FindLoaded(const std::string& path) {
  for (LoadedServer& server : loaded_servers) {
    if (server.path == path) return &server;
  }
  return nullptr;
}

// Marks a call into `server` as under way; under servers_mutex.
LoadedServer& Enter(LoadedServer& server) {
  ++server.callers;
  ++server.activations;
  server.idle.reset();
  return server;
}

// The loaded server of `path`, loaded now when it is not yet, with a call into it under way
// (Leave ends it). The library is loaded outside the lock, since loading runs its code.
LoadedServer& EnterServer(const std::string& path) {
  {
    const std::lock_guard<std::mutex> guard(servers_mutex);
    if (LoadedServer* server = FindLoaded(path)) return Enter(*server);
  }
  std::string loaded_path;
  void* handle = LoadTrustedLibrary(path, loaded_path);
  auto get_class_object =
      reinterpret_cast<VorDllGetClassObject>(::dlsym(handle, "DllGetClassObject"));
  auto can_unload_now = reinterpret_cast<VorDllCanUnloadNow>(::dlsym(handle, "DllCanUnloadNow"));
  if (get_class_object == nullptr || can_unload_now == nullptr) {
    ::dlclose(handle);
    throw PlatformError(CO_E_ERRORINDLL,
                        path +
                            " is not a component library: it lacks DllGetClassObject or "
                            "DllCanUnloadNow");
  }
  std::unique_lock<std::mutex> guard(servers_mutex);
  if (LoadedServer* server = FindLoaded(path)) {
    // Another thread loaded it meanwhile; ours is the same library, one reference more.
    LoadedServer& entered = Enter(*server);
    guard.unlock();
    ::dlclose(handle);
    return entered;
  }
  return Enter(loaded_servers.emplace_back(
      LoadedServer{path, handle, get_class_object, can_unload_now, 0, 0, std::nullopt}));
}

void Leave(LoadedServer& server) {
  const std::lock_guard<std::mutex> guard(servers_mutex);
  --server.callers;
}

// CoFreeUnusedLibrariesEx's decision for a server whose DllCanUnloadNow said `answer`, having
// seen `activations`; under servers_mutex. True when it is to be unloaded now.
bool DecideUnload(LoadedServer& server, HRESULT answer, std::uint64_t activations,
                  std::chrono::milliseconds delay) {
  const auto now = std::chrono::steady_clock::now();
  if (answer != S_OK || server.activations != activations) {
    server.idle.reset();
    return false;
  }
  if (!server.idle || server.idle->second != activations) {
    server.idle.emplace(now, activations);
    return false;
  }
  return server.callers == 0 && now - server.idle->first >= delay;
}

HRESULT RunRegistrationFunction(const char* library_path, const char* function, DWORD flags) {
  if ((flags & ~VOR_REGISTER_SYSTEM) != 0) return Fail(E_INVALIDARG, "unknown registration flags");
  const RegistrationScopeOverride scope((flags & VOR_REGISTER_SYSTEM) != 0 ? RegistryScope::kSystem
                                                                           : RegistryScope::kUser);
  if (library_path == nullptr || *library_path == '\0') {
    return Fail(E_INVALIDARG, "no library path");
  }
  // An absolute path lets the library find and register where it was loaded from, and keeps
  // dlopen from searching the library path for a bare name.
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(library_path, error).lexically_normal();
  if (error) return Fail(CO_E_DLLNOTFOUND, std::string("cannot locate ") + library_path);
  std::string loaded_path;
  void* handle = LoadTrustedLibrary(absolute.string(), loaded_path);
  auto entry = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, function));
  if (entry == nullptr) {
    ::dlclose(handle);
    return Fail(CO_E_ERRORINDLL, loaded_path + " has no " + function);
  }
  const HRESULT result = entry();
  // Keep the library's description of a failure: dlclose does not touch it, but a copy is
  // needed before our own calls could.
  const std::string failure = VorGetLastErrorText();
  ::dlclose(handle);
  if (FAILED(result) && failure.empty()) {
    return Fail(result, loaded_path + ": " + function + " failed");
  }
  return FAILED(result) ? Fail(result, failure) : result;
}

}  // namespace
}  // namespace vorlune::platform

using namespace vorlune::platform;

VORLUNE_PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR prog_id, CLSID* clsid) {
  return GuardedCall([&] {
    if (prog_id == nullptr || clsid == nullptr) return Fail(E_INVALIDARG, "a NULL argument");
    const std::optional<std::string> name = ToUtf8(prog_id);
    if (!name || name->empty() || name->find('\\') != std::string::npos) {
      return Fail(CO_E_CLASSSTRING, "not a programmatic identifier");
    }
    const std::optional<std::string> text = FindRegistered(*name + "\\CLSID");
    if (!text) {
      return Fail(CO_E_CLASSSTRING, "the identifier " + *name + " is not registered");
    }
    const std::optional<GUID> guid = ParseGuid(*text);
    if (!guid) {
      return Fail(CO_E_CLASSSTRING, "the identifier " + *name + " leads to \"" + *text +
                                        "\", which is not a class ID");
    }
    *clsid = *guid;
    return S_OK;
  });
}

VORLUNE_PLATFORM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved,
                                              REFIID iid, void** object) {
  if (object != nullptr) *object = nullptr;
  return GuardedCall([&] {
    if (clsid == nullptr || iid == nullptr || object == nullptr || reserved != nullptr) {
      return Fail(E_INVALIDARG, "a NULL argument or a reserved one that is not NULL");
    }
    if ((context & CLSCTX_INPROC_SERVER) == 0) {
      return Fail(REGDB_E_CLASSNOTREG, "only in-process servers are available");
    }
    const std::string path = ServerPathOf(*clsid);
    LoadedServer& server = EnterServer(path);
    const HRESULT result = server.get_class_object(clsid, iid, object);
    Leave(server);
    if (FAILED(result)) {
      *object = nullptr;
      return Fail(result, path + ": DllGetClassObject refused the class " + FormatGuid(*clsid));
    }
    return result;
  });
}

VORLUNE_PLATFORM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context,
                                              REFIID iid, void** object) {
  if (object != nullptr) *object = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT result = CoGetClassObject(clsid, context, nullptr, &IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory));
  if (FAILED(result)) return result;
  result = factory->lpVtbl->CreateInstance(factory, outer, iid, object);
  factory->lpVtbl->Release(factory);
  if (FAILED(result)) {
    if (object != nullptr) *object = nullptr;
    const char* what = result == E_NOINTERFACE ? "the object lacks the interface asked for"
                       : result == CLASS_E_NOAGGREGATION ? "the class cannot be aggregated"
                                                         : "the class object could not create it";
    return Fail(result, std::string("cannot create the object: ") + what);
  }
  return result;
}

VORLUNE_PLATFORM_API void CoFreeUnusedLibrariesEx(DWORD unload_delay, DWORD) {
  struct Candidate {
    std::list<LoadedServer>::iterator server;
    std::uint64_t activations;
    HRESULT answer = S_FALSE;
  };
  std::vector<Candidate> candidates;
  std::vector<void*> unloading;
  {
    const std::lock_guard<std::mutex> guard(servers_mutex);
    try {
      candidates.reserve(loaded_servers.size());
      unloading.reserve(loaded_servers.size());
    } catch (const std::bad_alloc&) {
      return;  // nothing asked, nothing unloaded
    }
    for (auto server = loaded_servers.begin(); server != loaded_servers.end(); ++server) {
      if (server->callers != 0) continue;
      ++server->callers;  // kept loaded while we ask it
      candidates.push_back({server, server->activations});
    }
  }
  for (Candidate& candidate : candidates) candidate.answer = candidate.server->can_unload_now();
  {
    const std::lock_guard<std::mutex> guard(servers_mutex);
    for (const Candidate& candidate : candidates) {
      LoadedServer& server = *candidate.server;
      --server.callers;
      if (DecideUnload(server, candidate.answer, candidate.activations,
                       std::chrono::milliseconds(unload_delay))) {
        unloading.push_back(server.handle);
        loaded_servers.erase(candidate.server);
      }
    }
  }
  // dlclose runs the library's destructors: outside the lock too.
  for (void* handle : unloading) ::dlclose(handle);
}

VORLUNE_PLATFORM_API void CoFreeUnusedLibraries(void) {
  CoFreeUnusedLibrariesEx(VOR_DEFAULT_UNLOAD_DELAY, 0);
}

VORLUNE_PLATFORM_API HRESULT VorRegisterLibraryEx(const char* library_path, DWORD flags) {
  return GuardedCall(
      [&] { return RunRegistrationFunction(library_path, "DllRegisterServer", flags); });
}

VORLUNE_PLATFORM_API HRESULT VorUnregisterLibraryEx(const char* library_path, DWORD flags) {
  return GuardedCall(
      [&] { return RunRegistrationFunction(library_path, "DllUnregisterServer", flags); });
}

VORLUNE_PLATFORM_API HRESULT VorRegisterLibrary(const char* library_path) {
  return VorRegisterLibraryEx(library_path, 0);
}

VORLUNE_PLATFORM_API HRESULT VorUnregisterLibrary(const char* library_path) {
  return VorUnregisterLibraryEx(library_path, 0);
}
