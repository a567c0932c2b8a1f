#include "component/this_module.h"

namespace vorlune::component {
namespace {

HMODULE this_module = nullptr;

}  // namespace

HMODULE ThisModule() noexcept {
  return this_module;
}

std::wstring ThisModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(this_module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that fills the buffer may have been cut short: try again with more room.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace vorlune::component

// Thread attach and detach need nothing of the library; the process attach gives it its handle.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) vorlune::component::this_module = instance;
  return TRUE;
}
