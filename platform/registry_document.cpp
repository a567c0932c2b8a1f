/*
 * Holds a registry as an ordered list of keys with their values and comments, so that an edited
 * file keeps its order and its remarks. Parse goes line by line, collects comments until a key
 * claims them, and gives up with an exception at the first bad line, so no half-read document gets
 * out. Serialize writes the same parts back in order. The editing methods find keys and values by
 * a linear scan that ignores ASCII case, and SetValue applies the same validity tests as Parse,
 * because whatever it stores must be readable again.
 */
#include "platform/registry_document.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "common/text_ops.h"

namespace vorlune::platform {
namespace {

constexpr char kPathSeparator = '\\';

// The file's own rule: a C0 control or DEL would break its lines and fields. The file is no
// terminal, so the C1 controls that the command lines refuse are plain data here.
bool HasLineBreakingControl(std::string_view text) noexcept {
  // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
  // count as below 0x20. Tabs and carriage returns are refused too, so a file with "\r\n" line
  // ends does not parse.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Empty components ("a\\b", a leading or trailing "\") would make two spellings of one key.
bool IsValidPath(std::string_view path) noexcept {
  if (path.empty() || path.front() == kPathSeparator || path.back() == kPathSeparator) {
    return false;
  }
  if (path.find("\\\\") != std::string_view::npos) return false;
  return !HasLineBreakingControl(path);
}

// A value name must survive being written before "=" and must not read as a key or comment.
bool IsValidValueName(std::string_view name) noexcept {
  return !name.empty() && name.find('=') == std::string_view::npos && name.front() != '[' &&
         name.front() != '#' && !HasLineBreakingControl(name);
}

bool IsBlank(std::string_view line) noexcept {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// `sub` lies below `key` when it starts with the key's path and a separator.
bool IsBelow(std::string_view sub, std::string_view key) noexcept {
  // The length test comes first, so that the index is in range and something follows the
  // separator. With the key "CLSID", "CLSID\{a}" lies below it, but "CLSIDX\a" does not, as its
  // character at index 5 is "X".
  return sub.size() > key.size() + 1 && sub[key.size()] == kPathSeparator &&
         RegistryNamesEqual(sub.substr(0, key.size()), key);
}

// The form under which names compare equal, for the sets that find duplicates while parsing.
std::string FoldedName(std::string_view name) {
  // This folding must agree with RegistryNamesEqual; otherwise Parse would accept two keys of
  // which FindKey can reach only the first.
  std::string folded(name);
  MapAsciiCase(folded.data(), folded.size(), CaseDirection::kLower);
  return folded;
}

// A template, so that const and mutable lists share one search and each gets its own kind of
// iterator.
template <class Values>
auto FindNamed(Values& values, std::string_view name) noexcept {
  return std::find_if(values.begin(), values.end(), [&](const RegistryValue& value) {
    return RegistryNamesEqual(value.name, name);
  });
}

}  // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b) noexcept {
  return EqualsIgnoringAsciiCase(a, b);
}

RegistrySyntaxError::RegistrySyntaxError(std::size_t line, const std::string& problem)
    : std::runtime_error("line " + std::to_string(line) + ": " + problem), line_(line) {}

RegistryDocument::RegistryDocument()
    : heading_{"# Vorlune component registry: the in-process servers that activation may load.",
               "# Written by DllRegisterServer and DllUnregisterServer (vorlune-host register, "
               "unregister)."} {}

RegistryDocument RegistryDocument::Parse(std::string_view text) {
  RegistryDocument document;
  // The constructor put in the standard heading; a parsed document keeps only the comments its
  // text holds.
  document.heading_.clear();
  std::vector<std::string> pending_comments;
  // Duplicates are looked up in sets, so that a file of many keys or values reads in time
  // linear in its length.
  std::unordered_set<std::string> key_paths;
  std::unordered_set<std::string> value_names;  // of the last key
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // A last line without "\n" ends at the end of the text. For "[K]\na=1", 7 characters long, the
    // second line runs from 4 to 7, and `start` becomes 8, which ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;

    if (HasLineBreakingControl(line)) {
      throw RegistrySyntaxError(line_number, "a control character");
    }
    // Also takes out empty lines, for which the calls to front() below would be undefined.
    if (IsBlank(line)) continue;
    // Comments above the first key belong to the heading, even those directly above it, so that
    // key starts with none of its own.
    if (line.front() == '#') {
      (document.keys_.empty() ? document.heading_ : pending_comments).emplace_back(line);
      continue;
    }
    if (line.front() == '[') {
      // A lone "[" fails here, as its last character is not "]", so the line has at least two
      // characters when the brackets are cut off.
      if (line.back() != ']') throw RegistrySyntaxError(line_number, "a key without its \"]\"");
      const std::string_view path = line.substr(1, line.size() - 2);
      if (!IsValidPath(path)) {
        throw RegistrySyntaxError(line_number, "an empty key path or path component");
      }
      if (!key_paths.insert(FoldedName(path)).second) {
        throw RegistrySyntaxError(line_number, "the key [" + std::string(path) + "] appears twice");
      }
      // Value names need to be unique only within their key.
      value_names.clear();
      document.keys_.push_back(RegistryKey{std::string(path), {}, std::move(pending_comments)});
      // A moved-from vector has no guaranteed contents, so it is cleared before it collects
      // comments for the next key.
      pending_comments.clear();
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      throw RegistrySyntaxError(line_number, "expected [key], name=value or # comment");
    }
    if (document.keys_.empty()) {
      throw RegistrySyntaxError(line_number, "a value before the first [key]");
    }
    const std::string_view name = line.substr(0, equals);
    // Only an empty name can fail at this point: lines starting with "[" or "#" and control
    // characters were dealt with above, and the name stops before the first "=".
    if (!IsValidValueName(name)) throw RegistrySyntaxError(line_number, "an empty value name");
    RegistryKey& key = document.keys_.back();
    if (!value_names.insert(FoldedName(name)).second) {
      throw RegistrySyntaxError(
          line_number, "the value " + std::string(name) + " appears twice in [" + key.path + "]");
    }
    // Only the first "=" separates, so "a=b=c" gives the name "a" and the data "b=c".
    key.values.push_back(RegistryValue{std::string(name), std::string(line.substr(equals + 1))});
  }
  document.trailing_comments_ = std::move(pending_comments);
  return document;
}

std::string RegistryDocument::Serialize() const {
  std::string out;
  for (const std::string& line : heading_) out.append(line).append("\n");
  for (const RegistryKey& key : keys_) {
    // The blank line is for the reader only; Parse skips it.
    out += '\n';
    for (const std::string& line : key.comments) out.append(line).append("\n");
    out.append("[").append(key.path).append("]\n");
    for (const RegistryValue& value : key.values) {
      out.append(value.name).append("=").append(value.data).append("\n");
    }
  }
  if (!trailing_comments_.empty()) {
    out += '\n';
    for (const std::string& line : trailing_comments_) out.append(line).append("\n");
  }
  return out;
}

RegistryKey* RegistryDocument::FindKey(std::string_view path) noexcept {
  // The pointer returned leads into `keys_`, so adding or erasing a key can leave it dangling.
  auto found = std::find_if(keys_.begin(), keys_.end(), [&](const RegistryKey& key) {
    return RegistryNamesEqual(key.path, path);
  });
  return found == keys_.end() ? nullptr : &*found;
}

const RegistryKey* RegistryDocument::FindKey(std::string_view path) const noexcept {
  // The cast is sound because the other overload only searches and changes nothing.
  return const_cast<RegistryDocument*>(this)->FindKey(path);
}

const std::string* RegistryDocument::FindValue(std::string_view path,
                                               std::string_view name) const noexcept {
  const RegistryKey* key = FindKey(path);
  if (key == nullptr) return nullptr;
  auto value = FindNamed(key->values, name);
  return value == key->values.end() ? nullptr : &value->data;
}

bool RegistryDocument::SetValue(std::string_view path, std::string_view name,
                                std::string_view data) {
  // All three arguments are tested before anything is changed, so a refused call leaves the
  // document as it was. Data may be empty or contain "=", unlike a name.
  if (!IsValidPath(path)) throw std::invalid_argument("not a registry key path");
  if (!IsValidValueName(name)) throw std::invalid_argument("not a registry value name");
  if (HasLineBreakingControl(data)) throw std::invalid_argument("a control character in a value");
  RegistryKey* key = FindKey(path);
  if (key == nullptr) {
    keys_.push_back(RegistryKey{std::string(path), {}, {}});
    key = &keys_.back();
  }
  auto value = FindNamed(key->values, name);
  if (value == key->values.end()) {
    key->values.push_back(RegistryValue{std::string(name), std::string(data)});
    return true;
  }
  // Data is compared exactly, case included. When it differs, only the data is replaced: the key
  // and the name keep the spelling they already had.
  if (value->data == data) return false;
  value->data.assign(data);
  return true;
}

bool RegistryDocument::RemoveValue(std::string_view path, std::string_view name) {
  RegistryKey* key = FindKey(path);
  if (key == nullptr) return false;
  auto value = FindNamed(key->values, name);
  if (value == key->values.end()) return false;
  // The key stays even when this was its last value; dropping it takes a separate call to
  // RemoveKeyIfEmpty.
  key->values.erase(value);
  return true;
}

bool RegistryDocument::RemoveKeyIfEmpty(std::string_view path) {
  auto found = std::find_if(keys_.begin(), keys_.end(), [&](const RegistryKey& key) {
    return RegistryNamesEqual(key.path, path);
  });
  if (found == keys_.end() || !found->values.empty()) return false;
  // The key does not count as its own subkey, since IsBelow asks for a longer path. Subkeys have
  // to go first: "CLSID\{a}" stays as long as "CLSID\{a}\InprocServer32" exists.
  const bool has_subkey = std::any_of(keys_.begin(), keys_.end(), [&](const RegistryKey& key) {
    return IsBelow(key.path, found->path);
  });
  if (has_subkey) return false;
  // Taken out before the erase, which destroys the key along with its comments.
  std::vector<std::string> comments = std::move(found->comments);
  found = keys_.erase(found);
  // erase returns the key that followed, or the end when the last key was removed; then the
  // comments go to the end of the file.
  std::vector<std::string>& heir = found == keys_.end() ? trailing_comments_ : found->comments;
  // Inserted at the front to keep the file's order: removing a key with comment 1 before a key
  // with comment 2 leaves 1, 2.
  heir.insert(heir.begin(), std::make_move_iterator(comments.begin()),
              std::make_move_iterator(comments.end()));
  return true;
}

}  // namespace vorlune::platform
