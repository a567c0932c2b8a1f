// The lookup activation and vorlune-host share: the user's registry before the system's, and a
// registry that cannot be trusted stops it rather than being passed over.
#include "platform/registry_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/platform_error.h"
#include "tests/platform/registry_sandbox.h"

namespace vorlune::platform {
namespace {

using test_support::RegistrySandbox;

constexpr GUID kClass = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xAA}};

// A registry whose class {...AA} is served by `path`.
std::string ServedBy(const std::string& path) {
  return "[CLSID\\{00000000-0000-0000-0000-0000000000aa}\\InprocServer32]\n@=" + path + "\n";
}

void WriteSystem(const RegistrySandbox& sandbox, const std::string& text) {
  std::filesystem::create_directories(sandbox.system_file().parent_path());
  std::ofstream(sandbox.system_file()) << text;
}

TEST(RegistryLookup, ReadsTheUsersRegistryBeforeTheSystems) {
  const struct {
    const char* user;    // nullptr: no user registry file
    const char* system;  // nullptr: no system registry file
    std::optional<std::string> expected;
  } cases[] = {
      {"/user/lib.so", "/system/lib.so", "/user/lib.so"},
      {nullptr, "/system/lib.so", "/system/lib.so"},
      {"/user/lib.so", nullptr, "/user/lib.so"},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.user ? c.user : "-") + " " + (c.system ? c.system : "-"));
    RegistrySandbox sandbox;
    if (c.user) sandbox.Write(ServedBy(c.user));
    if (c.system) WriteSystem(sandbox, ServedBy(c.system));
    EXPECT_EQ(FindRegisteredServer(kClass), c.expected);
    const std::string key = "clsid\\{00000000-0000-0000-0000-0000000000AA}\\inprocserver32";
    EXPECT_EQ(FindRegistered(key), c.expected) << "key names match in any letter case";
  }
}

TEST(RegistryLookup, StopsAtAUserRegistryItCannotTrust) {
  RegistrySandbox sandbox;
  sandbox.Write(ServedBy("/user/lib.so"), 0666);
  WriteSystem(sandbox, ServedBy("/system/lib.so"));
  try {
    FindRegisteredServer(kClass);
    FAIL() << "a registry others may write was read";
  } catch (const PlatformError& error) {
    EXPECT_EQ(error.code(), E_ACCESSDENIED);
  }
}

}  // namespace
}  // namespace vorlune::platform
