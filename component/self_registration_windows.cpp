// DllRegisterServer and DllUnregisterServer on Windows: the class keys under HKEY_CLASSES_ROOT
// written here, the interface and type library keys by oleaut32 from the library's own TYPELIB
// resource. Registering the type library is also what lets COM marshal the dual interface
// between apartments (oleaut32 is its proxy and stub).
#include <cstring>
#include <string>
#include <vector>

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

// The default value of `key` in the registry view `view` (0: this process's own; or
// KEY_WOW64_32KEY, KEY_WOW64_64KEY), or empty text when it has none.
std::wstring DefaultText(const std::wstring& key, REGSAM view = 0) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::wstring text(MAX_PATH, L'\0');
  LSTATUS status;
  for (;;) {
    auto bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(opened, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
    if (status != ERROR_MORE_DATA) {
      text.resize(status == ERROR_SUCCESS ? wcsnlen(text.data(), bytes / sizeof(wchar_t)) : 0);
      break;
    }
    text.resize(bytes / sizeof(wchar_t) + 1);
  }
  RegCloseKey(opened);
  return text;
}

// The volume and index that tell one file from every other, or nothing for a path that opens
// no file.
struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};
bool IdentifyFile(const std::wstring& path, FileIdentity& identity) {
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  CloseHandle(file);
  identity = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
              information.nFileIndexLow};
  return known;
}

// Whether a registered path names the library at `own`: the same text in any letter case, or
// another spelling (a short name, another drive mapping) of the same file.
bool NamesThisFile(const std::wstring& registered, const std::wstring& own) {
  if (registered.empty()) return false;
  if (_wcsicmp(registered.c_str(), own.c_str()) == 0) return true;
  FileIdentity a, b;
  return IdentifyFile(registered, a) && IdentifyFile(own, b) && a.volume == b.volume &&
         a.index_high == b.index_high && a.index_low == b.index_low;
}

// Removes `key` with everything below it; one that is not there is no failure.
HRESULT DeleteTree(const std::wstring& key) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
  return status == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(status);
}

// TypeLib\{libid}\<major>.<minor>
std::wstring TypeLibraryKey(const TypeLibraryDescription& library) {
  return L"TypeLib\\" + GuidText(library.libid) + L"\\" + std::to_wstring(library.major) + L"." +
         std::to_wstring(library.minor);
}

// TypeLib\{libid}\<major>.<minor>\409, where RegisterTypeLib writes the path.
std::wstring LocaleKey(const TypeLibraryDescription& library) {
  wchar_t locale[9] = {};
  swprintf(locale, 9, L"%lx", static_cast<unsigned long>(library.locale));
  return TypeLibraryKey(library) + L"\\" + locale;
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

// Whether the class is registered with a server in either registry view: a 32-bit and a
// 64-bit library of one version register the same class ID, each in its own view, while the
// identifier and the type library are shared by both.
bool ClassStillRegistered(const TypeLibraryDescription& library) {
  const std::wstring server = L"CLSID\\" + GuidText(library.clsid) + L"\\InprocServer32";
  return !DefaultText(server, KEY_WOW64_32KEY).empty() ||
         !DefaultText(server, KEY_WOW64_64KEY).empty();
}

// The identifier goes only while it leads to this class and no library serves the class any
// more: after the other version registered itself last, it is that version's. When it goes and
// the other version is still registered under it, it leads there instead, as it would had that
// version been registered last.
HRESULT ReleaseIdentifier(const TypeLibraryDescription& library) {
  const std::wstring prog_id = Widen(library.prog_id);
  if (_wcsicmp(DefaultText(prog_id + L"\\CLSID").c_str(), GuidText(library.clsid).c_str()) != 0 ||
      ClassStillRegistered(library)) {
    return S_OK;
  }
  const HRESULT result = DeleteTree(prog_id);
  if (FAILED(result)) return result;
  const TypeLibraryDescription& other =
      IsEqualGUID(library.clsid, kVersion2Library.clsid) ? kVersion1Library : kVersion2Library;
  const std::wstring other_key = L"CLSID\\" + GuidText(other.clsid);
  if (_wcsicmp(DefaultText(other_key + L"\\ProgID").c_str(), prog_id.c_str()) == 0 &&
      ClassStillRegistered(other)) {
    return PointIdentifier(other);
  }
  return S_OK;
}

// Removes the path `key` of the type library when it names this file, and its locale key
// when nothing else is left in it (the other architecture's path stays).
HRESULT ReleaseLibraryPath(const std::wstring& key, const std::wstring& own) {
  if (!NamesThisFile(DefaultText(key), own)) return S_OK;
  const HRESULT result = DeleteTree(key);
  if (FAILED(result)) return result;
  const std::wstring locale_key = key.substr(0, key.rfind(L'\\'));
  RegDeleteKeyW(HKEY_CLASSES_ROOT, locale_key.c_str());  // fails, as it should, unless empty
  return S_OK;
}

// The names of the subkeys of `key`.
std::vector<std::wstring> Subkeys(const std::wstring& key) {
  std::vector<std::wstring> names;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &opened) !=
      ERROR_SUCCESS) {
    return names;
  }
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(opened, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  RegCloseKey(opened);
  return names;
}

// Whether the type library version has a path other than `except` (locale\system): the other
// architecture's, typically. The interface keys, which the platform writes into both registry
// views, are then still needed.
bool OtherLibraryPaths(const TypeLibraryDescription& library, const std::wstring& except) {
  const std::wstring version_key = TypeLibraryKey(library);
  for (const std::wstring& locale : Subkeys(version_key)) {
    if (_wcsicmp(locale.c_str(), L"FLAGS") == 0 || _wcsicmp(locale.c_str(), L"HELPDIR") == 0) {
      continue;
    }
    for (const std::wstring& system : Subkeys(version_key + L"\\" + locale)) {
      if (_wcsicmp((locale + L"\\" + system).c_str(), except.c_str()) != 0) return true;
    }
  }
  return false;
}

// Removes only what names this file: a copy registered elsewhere since keeps its class and type
// library, and the other architecture's library keeps the identifier, its type library path
// and the interface keys.
HRESULT RemoveWhatNamesThisFile(const TypeLibraryDescription& library, const std::wstring& own) {
  const std::wstring class_key = L"CLSID\\" + GuidText(library.clsid);
  HRESULT result = S_OK;
  if (NamesThisFile(DefaultText(class_key + L"\\InprocServer32"), own)) {
    result = DeleteTree(class_key);
    if (FAILED(result)) return result;
  }
  result = ReleaseIdentifier(library);
  if (FAILED(result)) return result;
  result = ReleaseLibraryPath(NeutralLocaleKey(library) + L"\\" + kSystemKey, own);
  if (FAILED(result)) return result;
  const std::wstring path_key = LocaleKey(library) + L"\\" + kSystemKey;
  if (!NamesThisFile(DefaultText(path_key), own)) return S_OK;
  if (OtherLibraryPaths(library, path_key.substr(TypeLibraryKey(library).size() + 1))) {
    return ReleaseLibraryPath(path_key, own);
  }
  // The last path: the platform removes it, the interface keys and the library's keys.
  return UnRegisterTypeLib(library.libid, library.major, library.minor, library.locale, kSystem);
}

// Whether `registered` is a path, of another file than `own`.
bool NamesAnotherFile(const std::wstring& registered, const std::wstring& own) {
  return !registered.empty() && !NamesThisFile(registered, own);
}

// S_FALSE when this file's class or type library path now names another copy, whose
// registration stays.
HRESULT Unregister(const TypeLibraryDescription& library) {
  const std::wstring own = ThisModulePath();
  if (own.empty()) return HRESULT_FROM_WIN32(GetLastError());
  const bool another =
      NamesAnotherFile(DefaultText(L"CLSID\\" + GuidText(library.clsid) + L"\\InprocServer32"),
                       own) ||
      NamesAnotherFile(DefaultText(LocaleKey(library) + L"\\" + kSystemKey), own);
  const HRESULT result = RemoveWhatNamesThisFile(library, own);
  return SUCCEEDED(result) && another ? S_FALSE : result;
}

}  // namespace

HRESULT RegisterThisServer(const TypeLibraryDescription& library) noexcept {
  return Guarded([&] { return Register(library); });
}

HRESULT UnregisterThisServer(const TypeLibraryDescription& library) noexcept {
  return Guarded([&] { return Unregister(library); });
}

}  // namespace vorlune::component
