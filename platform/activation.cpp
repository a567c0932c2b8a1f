// Activation: from a programmatic identifier or class ID through the registry to a loaded
// server library, its class object and a new object.
#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/guid_text.h"
#include "platform/platform_error.h"
#include "platform/registry_file.h"
#include "vorlune/component.h"
#include "vorlune/utf.h"

namespace vorlune::platform {
namespace {

// A library loaded by activation, with the two entry points activation uses.
struct LoadedServer {
  std::string path;
  void* handle;
  VorDllGetClassObject get_class_object;
  VorDllCanUnloadNow can_unload_now;
};

// Guards `loaded_servers` and spans each DllGetClassObject call, so that CoFreeUnusedLibraries
// cannot unload a library between loading it and its class object coming into being (a live
// class object keeps DllCanUnloadNow at S_FALSE from then on).
std::mutex servers_mutex;
std::vector<LoadedServer> loaded_servers;

// Strict UTF-16 to UTF-8; nullopt for a lone surrogate.
std::optional<std::string> ToUtf8(const OLECHAR* text) {
  const TextView view(text);
  if (!is_valid_utf16(view)) return std::nullopt;
  return utf16_to_utf8(view);
}

std::string ServerPathOf(const GUID& clsid) {
  const std::string clsid_text = FormatGuid(clsid);
  const RegistryDocument registry = ReadRegistry(RegistryPath());
  const std::string* path =
      registry.FindValue("CLSID\\" + clsid_text + "\\InprocServer32", kDefaultValueName);
  if (path == nullptr) {
    throw PlatformError(REGDB_E_CLASSNOTREG, "the class " + clsid_text + " is not registered");
  }
  if (path->empty() || path->front() != '/') {
    throw PlatformError(CO_E_DLLNOTFOUND, "the class " + clsid_text + " names the library \"" +
                                              *path + "\", which is not an absolute path");
  }
  return *path;
}

// Under servers_mutex.
LoadedServer& LoadServer(const std::string& path) {
  for (LoadedServer& server : loaded_servers) {
    if (server.path == path) return server;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    throw PlatformError(CO_E_DLLNOTFOUND, "cannot load " + path + ": " + (why ? why : "unknown"));
  }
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
  loaded_servers.push_back(LoadedServer{path, handle, get_class_object, can_unload_now});
  return loaded_servers.back();
}

HRESULT RunRegistrationFunction(const char* library_path, const char* function) {
  if (library_path == nullptr || *library_path == '\0') {
    return Fail(E_INVALIDARG, "no library path");
  }
  // An absolute path lets the library find and register where it was loaded from, and keeps
  // dlopen from searching the library path for a bare name.
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(library_path, error).lexically_normal();
  if (error) return Fail(CO_E_DLLNOTFOUND, std::string("cannot locate ") + library_path);
  void* handle = ::dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return Fail(CO_E_DLLNOTFOUND,
                "cannot load " + absolute.string() + ": " + (why ? why : "unknown"));
  }
  auto entry = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, function));
  if (entry == nullptr) {
    ::dlclose(handle);
    return Fail(CO_E_ERRORINDLL, absolute.string() + " has no " + function);
  }
  const HRESULT result = entry();
  // Keep the library's description of a failure: dlclose does not touch it, but a copy is
  // needed before our own calls could.
  const std::string failure = VorGetLastErrorText();
  ::dlclose(handle);
  if (FAILED(result) && failure.empty()) {
    return Fail(result, absolute.string() + ": " + function + " failed");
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
    const RegistryDocument registry = ReadRegistry(RegistryPath());
    const std::string* text = registry.FindValue(*name + "\\CLSID", kDefaultValueName);
    if (text == nullptr) {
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
    const std::lock_guard<std::mutex> guard(servers_mutex);
    const LoadedServer& server = LoadServer(path);
    const HRESULT result = server.get_class_object(clsid, iid, object);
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

VORLUNE_PLATFORM_API void CoFreeUnusedLibraries(void) {
  const std::lock_guard<std::mutex> guard(servers_mutex);
  std::erase_if(loaded_servers, [](const LoadedServer& server) {
    if (server.can_unload_now() != S_OK) return false;
    ::dlclose(server.handle);
    return true;
  });
}

VORLUNE_PLATFORM_API HRESULT VorRegisterLibrary(const char* library_path) {
  return GuardedCall([&] { return RunRegistrationFunction(library_path, "DllRegisterServer"); });
}

VORLUNE_PLATFORM_API HRESULT VorUnregisterLibrary(const char* library_path) {
  return GuardedCall([&] { return RunRegistrationFunction(library_path, "DllUnregisterServer"); });
}
