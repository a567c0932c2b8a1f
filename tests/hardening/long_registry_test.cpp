// Registry files of megabytes: many keys, or one key with many values, read in time linear in
// their length (a reader that compared every key with every other one would take hours on
// these and meet the CTest timeout), and a duplicate at the very end is still refused. Files
// beyond the size limit (4 MiB) are refused before they are read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/platform_error.h"
#include "platform/registry_document.h"
#include "platform/registry_file.h"
#include "tests/platform/registry_sandbox.h"

namespace vorlune::hardening {
namespace {

using platform::RegistryDocument;

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// Keys "[Key0]" ... with one value each, or values "Name0=x" ... of one key, up to `size` bytes;
// `count` receives the number of keys or values.
std::string ManyKeys(std::size_t size, std::size_t& count) {
  std::string text;
  for (count = 0; text.size() < size; ++count) text += "[Key" + std::to_string(count) + "]\n@=x\n";
  return text;
}

std::string ManyValues(std::size_t size, std::size_t& count) {
  std::string text = "[Key]\n";
  for (count = 0; text.size() < size; ++count) text += "Name" + std::to_string(count) + "=x\n";
  return text;
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(LongRegistry, ManyKeysOrValuesAreReadAndADuplicateAtTheEndIsRefused) {
  struct Row {
    const char* kind;
    std::string (*make)(std::size_t, std::size_t&);
    const char* duplicate;  // appended: the same as an early key or value, in other letters
  };
  const Row rows[] = {
      {"many keys", ManyKeys, "[KEY1]\n"},
      {"many values", ManyValues, "NAME1=y\n"},
  };
  for (const std::size_t size : {kMegabyte, 3 * kMegabyte}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.kind) + ", " + std::to_string(size) + " bytes");
      std::size_t count = 0;
      const std::string text = row.make(size, count);
      test_support::RegistrySandbox sandbox;
      sandbox.Write(text);
      const RegistryDocument document = platform::ReadRegistry(sandbox.file());
      const bool many_keys = row.make == ManyKeys;
      ASSERT_EQ(document.keys().size(), many_keys ? count : 1);
      EXPECT_EQ(document.keys().back().values.size(), many_keys ? 1 : count);
      EXPECT_NE(document.FindValue(many_keys ? "key1" : "key", many_keys ? "@" : "name1"), nullptr);
      // Compared as a whole: a failing comparison of megabyte texts would print their diff.
      EXPECT_TRUE(RegistryDocument::Parse(document.Serialize()) == document);

      const std::string refused = text + row.duplicate;
      try {
        RegistryDocument::Parse(refused);
        ADD_FAILURE() << "the duplicate was read";
      } catch (const platform::RegistrySyntaxError& error) {
        EXPECT_EQ(error.line(), Lines(refused));
      }
    }
  }
}

TEST(LongRegistry, AFileBeyondTheLimitIsRefusedUnread) {
  test_support::RegistrySandbox sandbox;
  std::size_t count = 0;
  sandbox.Write(ManyKeys(4 * kMegabyte + 1, count));
  EXPECT_THROW(platform::ReadRegistry(sandbox.file()), platform::PlatformError);
  // Sparse: three gigabytes that take no disk, and would take as much memory if read whole.
  sandbox.Write("");
  ASSERT_EQ(::truncate(sandbox.file().c_str(), off_t{3} << 30), 0);
  try {
    platform::ReadRegistry(sandbox.file());
    ADD_FAILURE() << "a file of 3 GiB was read";
  } catch (const platform::PlatformError& error) {
    EXPECT_EQ(error.code(), REGDB_E_INVALIDVALUE);
    EXPECT_NE(std::string(error.what()).find("larger than 4 MiB"), std::string::npos);
  }
  // Nor is it overwritten.
  EXPECT_THROW(
      platform::UpdateRegistry(
          sandbox.file(), [](RegistryDocument& registry) { registry.SetValue("Key", "@", "x"); }),
      platform::PlatformError);
}

}  // namespace
}  // namespace vorlune::hardening
