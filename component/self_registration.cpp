#include "component/self_registration.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "component/boundary_guard.h"

namespace vorlune::component {
namespace {

// The file this code was loaded from, absolute: the dynamic loader records the name it was
// given, which may be relative to the directory current at load time (still current now for a
// registration host that loads, registers and unloads at once).
std::string ThisLibraryPath() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&ThisLibraryPath), &info) == 0 ||
      info.dli_fname == nullptr || *info.dli_fname == '\0') {
    return {};
  }
  return std::filesystem::absolute(info.dli_fname).lexically_normal().string();
}

HRESULT Describe(const TypeLibraryDescription& library, bool unregister) {
  const std::string path = ThisLibraryPath();
  if (path.empty()) return E_UNEXPECTED;
  const VorServerDescription server{
      .server_path = path.c_str(),
      .clsid = &library.clsid,
      .class_name = library.class_name,
      .class_version = library.class_version,
      .prog_id = library.prog_id,
      .threading_model = library.threading_model,
      .iid = &library.iid,
      .interface_name = library.interface_name,
      .libid = &library.libid,
      .library_name = library.library_name,
      .library_major = library.major,
      .library_minor = library.minor,
      .library_locale = library.locale,
  };
  return unregister ? VorUnregisterServer(&server) : VorRegisterServer(&server);
}

}  // namespace

HRESULT RegisterThisServer(const TypeLibraryDescription& library) noexcept {
  return Guarded([&] { return Describe(library, false); });
}

HRESULT UnregisterThisServer(const TypeLibraryDescription& library) noexcept {
  return Guarded([&] { return Describe(library, true); });
}

}  // namespace vorlune::component
