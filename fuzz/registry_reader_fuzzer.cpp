// Fuzzes the registry reader with file contents. Input: the bytes of a registry file. Checks:
// the text is either refused with a syntax error naming one of its lines, or parsed into a
// document that writes back to a text which parses to the same document and writes back to
// itself; every value parsed is found again by its key and name; edits keep the document
// writable and readable; and reading the bytes as the registry file gives the same outcome,
// a refusal being REGDB_E_INVALIDVALUE.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/platform_error.h"
#include "platform/registry_document.h"
#include "platform/registry_file.h"

namespace {

using vorlune::platform::RegistryDocument;

std::size_t LineCount(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t start = 0; start < text.size(); ++lines) {
    const std::size_t end = text.find('\n', start);
    start = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

std::optional<RegistryDocument> Parse(std::string_view text) {
  try {
    return RegistryDocument::Parse(text);
  } catch (const vorlune::platform::RegistrySyntaxError& e) {
    FUZZ_CHECK(e.line() >= 1 && e.line() <= LineCount(text));
    return std::nullopt;
  }
}

// The document survives writing and reading back unchanged, and its text is stable.
void CheckRoundTrip(const RegistryDocument& document) {
  const std::string text = document.Serialize();
  const std::optional<RegistryDocument> again = Parse(text);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(*again == document);
  FUZZ_CHECK(again->Serialize() == text);
}

// A file of the fuzzer's own for the file reader, private to this process and its user.
class RegistryFile {
 public:
  RegistryFile() {
    const char* base = std::getenv("TMPDIR");
    path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
            "/vorlune-registry-fuzz-" + std::to_string(::getpid());
  }
  ~RegistryFile() { ::unlink(path_.c_str()); }

  void Write(std::string_view bytes) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    for (std::size_t written = 0; written < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
      FUZZ_CHECK(n > 0);
      written += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<RegistryDocument> document = Parse(text);

  static RegistryFile file;
  file.Write(text);
  try {
    const RegistryDocument read = vorlune::platform::ReadRegistry(file.path());
    FUZZ_CHECK(document.has_value() && read == *document);
  } catch (const vorlune::platform::PlatformError& e) {
    FUZZ_CHECK(!document.has_value() && e.code() == REGDB_E_INVALIDVALUE);
  }
  if (!document) return 0;

  CheckRoundTrip(*document);
  for (const vorlune::platform::RegistryKey& key : document->keys()) {
    for (const vorlune::platform::RegistryValue& value : key.values) {
      const std::string* found = document->FindValue(key.path, value.name);
      FUZZ_CHECK(found != nullptr && *found == value.data);
    }
  }

  // Edits with names and data taken from the document itself: each keeps it writable and
  // readable, and a value set reads back.
  RegistryDocument edited = *document;
  for (const vorlune::platform::RegistryKey& key : document->keys()) {
    const std::string value = key.values.empty() ? key.path : key.values.front().data;
    try {
      edited.SetValue(key.path + "\\Sub", "Name", value);
      const std::string* found = edited.FindValue(key.path + "\\sub", "NAME");
      FUZZ_CHECK(found != nullptr && *found == value);
    } catch (const std::invalid_argument&) {
    }
    if (!key.values.empty()) FUZZ_CHECK(edited.RemoveValue(key.path, key.values.front().name));
    edited.RemoveKeyIfEmpty(key.path);
  }
  CheckRoundTrip(edited);
  return 0;
}
