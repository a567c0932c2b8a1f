/*
 * Turns a server description into a flat list of registry entries and applies that list to an
 * in-memory document; no file is touched here. ServerEntries validates and formats, AddServer
 * stores its result, and RemoveServer builds the same list again to know what to take out. Removal
 * runs in a fixed order: it settles who owns the class and the type library, deletes their values,
 * redirects or drops the programmatic identifier, and prunes empty keys last.
 */
#include "platform/server_registration.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/guid_text.h"
#include "platform/platform_error.h"

namespace vorlune::platform {
namespace {

std::string Required(const char* text, const char* field) {
  if (text == nullptr || *text == '\0') {
    throw PlatformError(E_INVALIDARG, std::string("the server description lacks its ") + field);
  }
  for (const char* c = text; *c != '\0'; ++c) {
    // Plain char may be signed: without the cast a UTF-8 byte such as 0xC3 would be negative, fall
    // below 0x20 and be refused as a control character.
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F) {
      throw PlatformError(E_INVALIDARG,
                          std::string("the server's ") + field + " holds a control character");
    }
  }
  return text;
}

GUID RequiredGuid(const GUID* guid, const char* field) {
  if (guid == nullptr) {
    throw PlatformError(E_INVALIDARG, std::string("the server description lacks its ") + field);
  }
  return *guid;
}

// The identifier's own keys: "<prog_id>" and "<prog_id>\CLSID".
struct ProgIdKeys {
  std::string identifier;
  std::string clsid;
};

ProgIdKeys ProgIdKeysOf(const VorServerDescription& server) {
  const std::string prog_id = Required(server.prog_id, "programmatic identifier");
  // A backslash separates key levels, so "A\B" would name a key B beneath A instead of one
  // identifier.
  if (prog_id.find('\\') != std::string::npos) {
    throw PlatformError(E_INVALIDARG, "a programmatic identifier cannot hold \"\\\"");
  }
  return {prog_id, prog_id + "\\CLSID"};
}

// Compares the parsed values, not the spelling; an absent or unparsable text counts as a different
// GUID.
bool SameGuidText(const std::string* text, const GUID& guid) {
  if (text == nullptr) return false;
  const std::optional<GUID> read = ParseGuid(*text);
  return read && IsEqualGUID(&*read, &guid);
}

// The last class in the registry, other than `except`, whose ProgID key names `prog_id` and
// which still has a server; its "CLSID\{...}" key path.
std::optional<std::string> OtherClaimant(const RegistryDocument& registry,
                                         const std::string& prog_id, const GUID& except) {
  constexpr std::string_view kPrefix = "CLSID\\";
  constexpr std::string_view kSuffix = "\\ProgID";
  std::optional<std::string> found;
  for (const RegistryKey& key : registry.keys()) {
    const std::string_view path = key.path;
    // The length test keeps the substr calls in range and the two parts from overlapping:
    // "CLSID\ProgID" has 12 characters against 6 + 7, yet would match both by sharing its
    // backslash, leaving no class ID between them.
    if (path.size() <= kPrefix.size() + kSuffix.size() ||
        !RegistryNamesEqual(path.substr(0, kPrefix.size()), kPrefix) ||
        !RegistryNamesEqual(path.substr(path.size() - kSuffix.size()), kSuffix)) {
      continue;
    }
    const std::string class_key(path.substr(0, path.size() - kSuffix.size()));
    const std::optional<GUID> clsid = ParseGuid(std::string_view(class_key).substr(kPrefix.size()));
    if (!clsid || IsEqualGUID(&*clsid, &except)) continue;
    const std::string* names = registry.FindValue(path, kDefaultValueName);
    if (names == nullptr || !RegistryNamesEqual(*names, prog_id)) continue;
    if (registry.FindValue(class_key + "\\InprocServer32", kDefaultValueName) == nullptr) continue;
    found = class_key;
  }
  return found;
}

}  // namespace

std::vector<RegistryEntry> ServerEntries(const VorServerDescription& server) {
  const std::string path = Required(server.server_path, "server path");
  // Required has already refused an empty path, so front() has a character to read.
  if (path.front() != '/') {
    throw PlatformError(E_INVALIDARG, "the server path " + path + " is not absolute");
  }
  const std::string clsid = FormatGuid(RequiredGuid(server.clsid, "class ID"));
  const std::string iid = FormatGuid(RequiredGuid(server.iid, "interface ID"));
  const std::string libid = FormatGuid(RequiredGuid(server.libid, "type library ID"));
  const std::string version =
      std::to_string(server.library_major) + "." + std::to_string(server.library_minor);
  char locale[16];
  // The locale goes into the key in hexadecimal without padding, unlike the decimal version: 1033
  // gives "409" and 0 gives "0".
  std::snprintf(locale, sizeof locale, "%x", static_cast<unsigned>(server.library_locale));
  const ProgIdKeys prog_id = ProgIdKeysOf(server);
  const std::string class_name = Required(server.class_name, "class name");
  const std::string class_key = "CLSID\\" + clsid;
  const std::string interface_key = "Interface\\" + iid;
  const std::string library_key = "TypeLib\\" + libid + "\\" + version;
  const std::string name(kDefaultValueName);
  // RemoveServer finds the class's server path and the two library keys by position, so a new
  // entry belongs between the second and the last two.
  return {
      {class_key, name, class_name},
      {class_key + "\\InprocServer32", name, path},
      {class_key + "\\InprocServer32", "ThreadingModel",
       Required(server.threading_model, "threading model")},
      {class_key + "\\ProgID", name, prog_id.identifier},
      {class_key + "\\TypeLib", name, libid},
      {class_key + "\\Version", name, Required(server.class_version, "class version")},
      {prog_id.identifier, name, class_name},
      {prog_id.clsid, name, clsid},
      {interface_key, name, Required(server.interface_name, "interface name")},
      {interface_key + "\\TypeLib", name, libid},
      {interface_key + "\\TypeLib", "Version", version},
      {library_key, name, Required(server.library_name, "type library name")},
      {library_key + "\\" + locale + "\\linux", name, path},
  };
}

void AddServer(RegistryDocument& registry, const VorServerDescription& server) {
  // The whole list is built before the first SetValue, so a description that fails validation
  // leaves the document as it was.
  for (const RegistryEntry& entry : ServerEntries(server)) {
    registry.SetValue(entry.key, entry.name, entry.data);
  }
}

bool RemoveServer(RegistryDocument& registry, const VorServerDescription& server) {
  const std::vector<RegistryEntry> entries = ServerEntries(server);
  const ProgIdKeys prog_id = ProgIdKeysOf(server);
  // ServerEntries has thrown for a null class ID by now, which is what permits this dereference.
  const GUID clsid = *server.clsid;
  const std::string name(kDefaultValueName);
  auto is_prog_id_key = [&](const std::string& key) {
    return RegistryNamesEqual(key, prog_id.identifier) || RegistryNamesEqual(key, prog_id.clsid);
  };
  // The class and the type library each belong to the library their path value names: another
  // copy registered since then keeps its own registration.
  auto names_this_library = [&](const std::string& key) {
    // A missing path counts as ours, so the rest of a partial registration can still be removed.
    // The comparison is byte for byte: another spelling of the same file counts as another
    // library.
    const std::string* named = registry.FindValue(key, name);
    return named == nullptr || *named == server.server_path;
  };
  // ServerEntries' order: the second is the class's server, the last two the type library's.
  const std::string& server_key = entries[1].key;
  const std::string& library_key = entries[entries.size() - 2].key;
  const std::string& library_path_key = entries.back().key;
  // The two verdicts are independent. If the class names our path and the type library names
  // another, the class's entries go, the library's stay and the result is false.
  const bool class_ours = names_this_library(server_key);
  const bool library_ours = names_this_library(library_path_key);
  auto is_library_key = [&](const std::string& key) {
    return RegistryNamesEqual(key, library_key) || RegistryNamesEqual(key, library_path_key);
  };

  for (const RegistryEntry& entry : entries) {
    // Interface entries follow the class's verdict, as does everything that is not a library key.
    // The identifier's values are passed over because the step after the loop must still read
    // where they lead.
    if (is_prog_id_key(entry.key) || !(is_library_key(entry.key) ? library_ours : class_ours)) {
      continue;
    }
    registry.RemoveValue(entry.key, entry.name);
  }
  if (class_ours && SameGuidText(registry.FindValue(prog_id.clsid, name), clsid)) {
    // The identifier was ours; leave it leading to a class that is still installed rather than
    // to nothing.
    if (const std::optional<std::string> heir =
            OtherClaimant(registry, prog_id.identifier, clsid)) {
      const std::string* heir_name = registry.FindValue(*heir, name);
      // The branches are a std::string and a C string, so the conditional yields a new string:
      // SetValue gets no reference into the registry it is changing.
      registry.SetValue(prog_id.identifier, name,
                        heir_name != nullptr ? *heir_name : server.class_name);
      registry.SetValue(prog_id.clsid, name, heir->substr(std::string_view("CLSID\\").size()));
    } else {
      registry.RemoveValue(prog_id.clsid, name);
      registry.RemoveValue(prog_id.identifier, name);
    }
  }

  // Deepest keys first, so that a parent is empty of subkeys when its turn comes.
  std::vector<std::string> keys;
  for (const RegistryEntry& entry : entries) keys.push_back(entry.key);
  // A subkey's path contains its parent's and is therefore longer, so sorting by length is enough.
  // Keys with two values, such as InprocServer32, appear twice and are simply tried again.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& key : keys) registry.RemoveKeyIfEmpty(key);
  // An identifier left leading to another class does not make the result false.
  return class_ours && library_ours;
}

}  // namespace vorlune::platform
