// A private registry for one test: a fresh directory, with VORLUNE_REGISTRY naming a file in it
// and VORLUNE_SYSTEM_REGISTRY another (etc/vorlune/registry, absent until written), so that
// tests never touch the user's or the machine's registry and may run in parallel.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlune::test_support {

class RegistrySandbox {
 public:
  RegistrySandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlune-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    file_ = directory_ / "registry";
    system_file_ = directory_ / "etc" / "vorlune" / "registry";
    if (const char* previous = std::getenv("VORLUNE_REGISTRY")) previous_ = previous;
    if (const char* previous = std::getenv("VORLUNE_SYSTEM_REGISTRY")) previous_system_ = previous;
    ::setenv("VORLUNE_REGISTRY", file_.c_str(), 1);
    ::setenv("VORLUNE_SYSTEM_REGISTRY", system_file_.c_str(), 1);
  }
  RegistrySandbox(const RegistrySandbox&) = delete;
  RegistrySandbox& operator=(const RegistrySandbox&) = delete;
  ~RegistrySandbox() {
    Restore("VORLUNE_REGISTRY", previous_);
    Restore("VORLUNE_SYSTEM_REGISTRY", previous_system_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  const std::filesystem::path& directory() const { return directory_; }
  const std::filesystem::path& file() const { return file_; }
  const std::filesystem::path& system_file() const { return system_file_; }

  // The registry's bytes; nullopt when there is no regular file.
  std::optional<std::string> Read() const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file_, error)) return std::nullopt;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Replaces the registry with `bytes` and gives it `mode` exactly.
  void Write(std::string_view bytes, mode_t mode = 0600) const {
    std::filesystem::remove(file_);
    {
      std::ofstream out(file_, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ::chmod(file_.c_str(), mode);
  }

  mode_t Mode() const {
    struct stat status {};
    return ::stat(file_.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }

 private:
  static void Restore(const char* name, const std::optional<std::string>& value) {
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }

  std::filesystem::path directory_;
  std::filesystem::path file_;
  std::filesystem::path system_file_;
  std::optional<std::string> previous_;
  std::optional<std::string> previous_system_;
};

}  // namespace vorlune::test_support
