// The vorlune command when memory runs short: an input too large to hold is skipped and
// reported as a line beyond the limit is, and the run goes on. The allocator of this test
// program refuses every request above a bound while a test arms it, as a machine without the
// memory would.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/command_runner.h"
#include "tests/support/scratch_file.h"

namespace {

std::atomic<std::size_t> refused_above{0};  // 0: every request is served

void* Allocate(std::size_t size) noexcept {
  const std::size_t bound = refused_above.load(std::memory_order_relaxed);
  if (bound != 0 && size > bound) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

// Out of line, so that the compiler sees no malloc'd pointer reach free through delete.
[[gnu::noinline]] void Release(void* memory) noexcept {
  std::free(memory);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* memory) noexcept {
  Release(memory);
}
void operator delete[](void* memory) noexcept {
  Release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  Release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  Release(memory);
}

namespace vorlune::cli {
namespace {

constexpr std::size_t kBound = std::size_t{1} << 20;

using test_support::ScratchFile;

struct Finished {
  std::string output;
  std::string errors;
  int status;
};

Finished RunWithBoundedMemory(std::vector<const char*> args, const std::string& input) {
  const ScratchFile in(input);
  const ScratchFile out;
  const ScratchFile err;
  refused_above = kBound;
  const int status = RunCommandLine(args, StandardStreams{in.fd(), out.fd(), err.fd()});
  refused_above = 0;
  return {out.Contents(), err.Contents(), status};
}

TEST(CliMemory, SkipsAnInputItCannotHoldAndGoesOn) {
  // Line 2 fits the read buffer but not its decoded copy (two bytes a digit); line 3 does not
  // fit the read buffer at all. Both are within --max-line-length.
  const std::string input =
      "1\n" + std::string(kBound * 3 / 4, '1') + "\n" + std::string(kBound * 3, '1') + "\n2\n";
  const std::string skipped = ": too long for the memory there is, skipped\n";
  const struct {
    std::vector<const char*> args;
    std::string output;
    std::string errors;
  } cases[] = {
      {{"--max-line-length", "1000000000000"},
       "One \n\n\nTwo \n",
       "vorlune: line 2" + skipped + "vorlune: line 3" + skipped},
      {{"cheque", "--json", "--max-line-length", "1000000000000"},
       "{\"input\": \"1\", \"result\": \" One Dollar only.\", \"messages\": [], \"status\": "
       "\"ok\"}\n"
       "{\"input\": null, \"result\": null, \"messages\": [], \"status\": \"too-long\"}\n"
       "{\"input\": null, \"result\": null, \"messages\": [], \"status\": \"too-long\"}\n"
       "{\"input\": \"2\", \"result\": \" Two Dollars only.\", \"messages\": [], \"status\": "
       "\"ok\"}\n",
       "vorlune: line 2" + skipped + "vorlune: line 3" + skipped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Finished run = RunWithBoundedMemory(c.args, input);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.status, kExitConversionTrouble);
  }
}

TEST(CliMemory, SkipsANumberArgumentItCannotHold) {
  const std::string huge(kBound * 3 / 4, '5');
  const Finished run = RunWithBoundedMemory({"7", huge.c_str(), "8"}, "");
  EXPECT_EQ(run.output, "Seven \n\nEight \n");
  EXPECT_EQ(run.errors, "vorlune: argument 2: too long for the memory there is, skipped\n");
  EXPECT_EQ(run.status, kExitConversionTrouble);
}

}  // namespace
}  // namespace vorlune::cli
