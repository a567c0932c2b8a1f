// fChange when the heap fails: std::bad_alloc is reported like any failure (error 7) and the
// call still returns normally with the amount words it had joined.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/box_recorder.h"
#include "vorlune/message.h"
#include "vorlune/version1.h"

namespace {

// Allocations made while failing_allocations > 0 throw std::bad_alloc, one per count.
int failing_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  if (failing_allocations > 0) {
    --failing_allocations;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// g++ pairs free() with the new-expression it sees inlined, not with the replaced operator new
// above, which takes its blocks from malloc: the pairing is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
#pragma GCC diagnostic pop

namespace vorlune::v1 {
namespace {

using test_support::ShownBox;

TEST(FChangeOutOfMemory, ReportsAndReturnsTheAmountWords) {
  struct Case {
    const char16_t* number;
    Flag checks;
    int failing;  // allocations that fail, from the start of the call
    const char16_t* result;
    const char16_t* error_message;
  };
  const Case cases[] = {
      // The result's one allocation fails; the report and the amount words still get theirs.
      {u"12.5", kTrue, 1, u" Twelve ", u"Out of memory  Error Number is: 7"},
      {u"1234567.89", kFalse, 1,
       u" One Million Two Hundred and Thirty Four Thousand Five Hundred and Sixty Seven ",
       u"Out of memory  Error Number is: 7"},
      // The report's own copy fails too: no stale text is left behind.
      {u"12.5", kTrue, 2, u" Twelve ", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.number)));
    std::vector<ShownBox> boxes;
    boxes.reserve(4);
    Tallyspeak speller([&boxes](const MessageBox& box) {
      boxes.push_back({Text(box.text), Text(box.title), box.icon});
    });
    speller.fChange(u"abc", kTrue);  // a stale report that must not survive
    boxes.clear();
    failing_allocations = c.failing;
    const Text result = speller.fChange(c.number, c.checks);
    failing_allocations = 0;
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(speller.sErrorMessage(), c.error_message);
    EXPECT_EQ(
        boxes,
        (std::vector<ShownBox>{{u"Out of memory  Error Number is: 7", u"Unknown Error", 64}}));
  }
}

TEST(FChangeOutOfMemory, NoHeapAtAllStillReturns) {
  Tallyspeak speller([](const MessageBox&) {});
  failing_allocations = 1 << 30;
  const Text result = speller.fChange(u"12.5", kTrue);
  failing_allocations = 0;
  EXPECT_EQ(result, u"");
  EXPECT_EQ(speller.sErrorMessage(), u"");
}

// UTF-8 arguments too long to decode on the stack need the heap: when it fails, the call
// reports it and gives no words, as a failure before any words does.
TEST(FChangeOutOfMemory, Utf8ArgumentsThatCannotBeDecoded) {
  std::vector<ShownBox> boxes;
  boxes.reserve(4);
  Tallyspeak speller([&boxes](const MessageBox& box) {
    boxes.push_back({Text(box.text), Text(box.title), box.icon});
  });
  const std::string number = std::string(70, '0') + "12.5";
  char bytes[64];
  std::size_t size = 99;
  failing_allocations = 1;
  const Outcome outcome = speller.fChange(number, kTrue, "Pound", bytes, sizeof bytes, size);
  failing_allocations = 0;
  EXPECT_EQ(outcome, (Outcome{Status::kText, true}));
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(speller.sErrorMessage(), u"Out of memory  Error Number is: 7");
  EXPECT_EQ(boxes,
            (std::vector<ShownBox>{{u"Out of memory  Error Number is: 7", u"Unknown Error", 64}}));
  // With the heap back, the same call gives the words.
  EXPECT_EQ(speller.fChange(number, kTrue, "Pound", bytes, sizeof bytes, size), Outcome{});
  EXPECT_EQ(std::string_view(bytes, size), " Twelve Pounds and Fifty Cents only.");
}

}  // namespace
}  // namespace vorlune::v1
