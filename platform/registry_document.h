// The registry's contents as keys holding named values, read from and written to its text form.
//
// Text form (UTF-8, lines ending in "\n"):
//   # comment            kept, attached to the key that follows (or the end of the file)
//   [CLSID\{...}\InprocServer32]
//   @=/usr/lib/libvorlune.so.2       "@" names the key's default value
//   ThreadingModel=Apartment
// A value line is the name, "=", and the data to the end of the line, taken as it stands (no
// blanks trimmed). Blank lines are ignored. Key paths are components joined by "\"; keys and
// value names compare without regard to ASCII letter case. No line may hold a control
// character. Keys keep the order of the file; new keys go to the end.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlune::platform {

inline constexpr std::string_view kDefaultValueName = "@";

struct RegistryValue {
  std::string name;
  std::string data;
  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

struct RegistryKey {
  std::string path;
  std::vector<RegistryValue> values;
  std::vector<std::string> comments;  // the comment lines written before the key
  friend bool operator==(const RegistryKey&, const RegistryKey&) = default;
};

// Text that is not a registry: `line` is 1-based.
class RegistrySyntaxError : public std::runtime_error {
 public:
  RegistrySyntaxError(std::size_t line, const std::string& problem);
  std::size_t line() const noexcept { return line_; }

 private:
  std::size_t line_;
};

class RegistryDocument {
 public:
  // A document with no keys and the standard heading comment.
  RegistryDocument();

  // Reads the text form. Throws RegistrySyntaxError for a line that is none of the forms above,
  // a value before the first key, an empty key path or component, an empty value name, a key or
  // a value name that appears twice, or a control character. Throws std::bad_alloc.
  static RegistryDocument Parse(std::string_view text);

  // The text form; Parse(Serialize()) == *this, and Serialize(Parse(t)) == t for every text t
  // that Serialize wrote. Throws std::bad_alloc.
  std::string Serialize() const;

  // The data of value `name` in key `path`; nullptr when either is missing. Invalidated by the
  // next change.
  const std::string* FindValue(std::string_view path, std::string_view name) const noexcept;

  // Sets the value, creating the key at the end when it is missing; false when the value held
  // exactly `data` already. Throws std::invalid_argument when the path, name or data could not
  // be written back (empty, a control character, a name with "="), std::bad_alloc.
  bool SetValue(std::string_view path, std::string_view name, std::string_view data);

  // Removes the value; false when it was not there.
  bool RemoveValue(std::string_view path, std::string_view name);

  // Removes key `path` when it holds no value and has no subkey; its comments move to the key
  // that followed it. False when it was kept or not there.
  bool RemoveKeyIfEmpty(std::string_view path);

  const std::vector<RegistryKey>& keys() const noexcept { return keys_; }

  friend bool operator==(const RegistryDocument&, const RegistryDocument&) = default;

 private:
  RegistryKey* FindKey(std::string_view path) noexcept;
  const RegistryKey* FindKey(std::string_view path) const noexcept;

  std::vector<std::string> heading_;  // comment lines before the first key
  std::vector<RegistryKey> keys_;
  std::vector<std::string> trailing_comments_;
};

// ASCII case-insensitive equality, as the registry compares key paths and value names.
bool RegistryNamesEqual(std::string_view a, std::string_view b) noexcept;

}  // namespace vorlune::platform
