// DllRegisterServer and DllUnregisterServer on Windows: the class keys under HKEY_CLASSES_ROOT
// written here, the interface and type library keys by oleaut32 from the library's own TYPELIB
// resource. Registering the type library is also what lets COM marshal the dual interface
// between apartments (oleaut32 is its proxy and stub).
#include <cstring>
#include <string>

#include "component/boundary_guard.h"
#include "component/self_registration.h"
#include "component/this_module.h"

namespace vorlune::component {
namespace {

#ifdef _WIN64
constexpr SYSKIND kSystem = SYS_WIN64;
constexpr const wchar_t* kSystemKey = L"win64";
#else
constexpr SYSKIND kSystem = SYS_WIN32;
constexpr const wchar_t* kSystemKey = L"win32";
#endif

std::wstring GuidText(const GUID& guid) {
  wchar_t buffer[39] = {};
  StringFromGUID2(guid, buffer, 39);
  return buffer;
}

// The descriptions' names are ASCII.
std::wstring Widen(const char* ascii) {
  return std::wstring(ascii, ascii + std::strlen(ascii));
}

HRESULT SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return HRESULT_FROM_WIN32(
      RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(), bytes));
}

// The default value of `key`, or empty text when it has none.
std::wstring DefaultText(const std::wstring& key) {
  wchar_t buffer[256] = {};
  DWORD bytes = sizeof buffer;
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer,
                   &bytes) != ERROR_SUCCESS) {
    return {};
  }
  return buffer;
}

// Removes `key` with everything below it; one that is not there is no failure.
HRESULT DeleteTree(const std::wstring& key) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

bool KeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(opened);
  return true;
}

// TypeLib\{libid}\<major>.<minor>
std::wstring TypeLibraryKey(const TypeLibraryDescription& library) {
  return L"TypeLib\\" + GuidText(library.libid) + L"\\" + std::to_wstring(library.major) + L"." +
         std::to_wstring(library.minor);
}

// The type library is registered under its locale, 409. Wine's type library marshaller looks
// for the path under the neutral locale 0 only, so the path is given there too: without it,
// calls from another apartment could not be marshalled. Unregistering removes it again.
std::wstring NeutralLocaleKey(const TypeLibraryDescription& library) {
  return TypeLibraryKey(library) + L"\\0";
}

HRESULT RegisterTypeLibrary(std::wstring path) {
  ITypeLib* library = nullptr;
  HRESULT result = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
  if (FAILED(result)) return result;
  // RegisterTypeLib only reads the path, though it is declared as writable text.
  result = RegisterTypeLib(library, path.data(), nullptr);
  library->lpVtbl->Release(library);
  return result;
}

// Points the identifier at `library`'s class.
HRESULT PointIdentifier(const TypeLibraryDescription& library) {
  const std::wstring prog_id = Widen(library.prog_id);
  const HRESULT result = SetText(prog_id, nullptr, Widen(library.class_name));
  return FAILED(result) ? result : SetText(prog_id + L"\\CLSID", nullptr, GuidText(library.clsid));
}

HRESULT Register(const TypeLibraryDescription& library) {
  const std::wstring path = ThisModulePath();
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  HRESULT result = RegisterTypeLibrary(path);
  if (FAILED(result)) return result;
  result = SetText(NeutralLocaleKey(library) + L"\\" + kSystemKey, nullptr, path);
  if (FAILED(result)) return result;

  const std::wstring clsid = GuidText(library.clsid);
  const std::wstring class_key = L"CLSID\\" + clsid;
  struct Value {
    std::wstring key;
    const wchar_t* name;  // NULL: the key's default value
    std::wstring text;
  };
  const Value values[] = {
      {class_key, nullptr, Widen(library.class_name)},
      {class_key + L"\\InprocServer32", nullptr, path},
      {class_key + L"\\InprocServer32", L"ThreadingModel", Widen(library.threading_model)},
      {class_key + L"\\ProgID", nullptr, Widen(library.prog_id)},
      {class_key + L"\\TypeLib", nullptr, GuidText(library.libid)},
      {class_key + L"\\Version", nullptr, Widen(library.class_version)},
  };
  for (const Value& value : values) {
    result = SetText(value.key, value.name, value.text);
    if (FAILED(result)) return result;
  }
  return PointIdentifier(library);
}

// The identifier goes only while it leads to this class: after the other version registered
// itself last, it is that version's. When it goes and the other version is still registered
// under it, it leads there instead, as it would had that version been registered last.
HRESULT ReleaseIdentifier(const TypeLibraryDescription& library) {
  const std::wstring prog_id = Widen(library.prog_id);
  if (_wcsicmp(DefaultText(prog_id + L"\\CLSID").c_str(), GuidText(library.clsid).c_str()) != 0) {
    return S_OK;
  }
  const HRESULT result = DeleteTree(prog_id);
  if (FAILED(result)) return result;
  const TypeLibraryDescription& other =
      IsEqualGUID(library.clsid, kVersion2Library.clsid) ? kVersion1Library : kVersion2Library;
  const std::wstring other_key = L"CLSID\\" + GuidText(other.clsid);
  if (_wcsicmp(DefaultText(other_key + L"\\ProgID").c_str(), prog_id.c_str()) == 0 &&
      !DefaultText(other_key + L"\\InprocServer32").empty()) {
    return PointIdentifier(other);
  }
  return S_OK;
}

HRESULT Unregister(const TypeLibraryDescription& library) {
  const std::wstring clsid = GuidText(library.clsid);
  HRESULT result = ReleaseIdentifier(library);
  if (FAILED(result)) return result;
  result = DeleteTree(L"CLSID\\" + clsid);
  if (FAILED(result)) return result;
  result = DeleteTree(NeutralLocaleKey(library));
  if (FAILED(result)) return result;
  if (KeyExists(TypeLibraryKey(library))) {
    // Also removes the interface keys that registering the type library wrote.
    result =
        UnRegisterTypeLib(library.libid, library.major, library.minor, library.locale, kSystem);
  }
  return result;
}

}  // namespace

HRESULT RegisterThisServer(const TypeLibraryDescription& library) noexcept {
  return Guarded([&] { return Register(library); });
}

HRESULT UnregisterThisServer(const TypeLibraryDescription& library) noexcept {
  return Guarded([&] { return Unregister(library); });
}

}  // namespace vorlune::component
