// The C API refuses what it cannot read and reports what went wrong as what it was: batches
// whose ranges cannot be read, a C++ message callback that throws.
#include <gtest/gtest.h>

#include <stdexcept>

#include "vorlune/vorlune_c.h"

namespace {

TEST(CApiRefusal, BatchesWhoseRangesCannotBeReadAreRefusedUnread) {
  struct Case {
    const char* name;
    const char* numbers;
    size_t ends[3];
  };
  const Case cases[] = {
      {"no numbers, a range of five bytes between empty ones", nullptr, {0, 5, 0}},
      {"ranges that go back", "123456", {3, 1, 6}},
      {"no numbers, the last range empty but not the first", nullptr, {4, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorlune_batch* batch = reinterpret_cast<vorlune_batch*>(1);
    EXPECT_EQ(vorlune_spell_batch(c.numbers, c.ends, 3, nullptr, 0, VORLUNE_TRUE, nullptr, 0,
                                  nullptr, 0, &batch),
              VORLUNE_INVALID_ARGUMENT);
    EXPECT_EQ(batch, nullptr);
    batch = reinterpret_cast<vorlune_batch*>(1);
    EXPECT_EQ(vorlune_cheque_batch(c.numbers, c.ends, 3, VORLUNE_TRUE, nullptr, 0, &batch),
              VORLUNE_INVALID_ARGUMENT);
    EXPECT_EQ(batch, nullptr);
  }
  // A NULL option with a length is refused before the numbers are looked at.
  const size_t ends[] = {1};
  vorlune_batch* batch = nullptr;
  EXPECT_EQ(vorlune_spell_batch("1", ends, 1, nullptr, 3, 0, nullptr, 0, nullptr, 0, &batch),
            VORLUNE_INVALID_ARGUMENT);
  EXPECT_EQ(vorlune_cheque_batch("1", ends, 1, 0, nullptr, 2, &batch), VORLUNE_INVALID_ARGUMENT);
}

void Throw(void*, const vorlune_message*) {
  throw std::runtime_error("the caller's own failure");
}

TEST(CApiRefusal, AThrowingCallbackIsNotReportedAsOutOfMemory) {
  vorlune_output output{};
  EXPECT_EQ(vorlune_spell("abc", 3, nullptr, 0, 0, nullptr, 0, nullptr, 0, Throw, nullptr, &output),
            VORLUNE_CALLBACK_FAILED);
  EXPECT_EQ(output.words, nullptr);
  EXPECT_EQ(vorlune_cheque_json("abc", 3, 0, nullptr, 0, Throw, nullptr, &output),
            VORLUNE_CALLBACK_FAILED);
  EXPECT_EQ(output.words, nullptr);
  // Without a box the callback is never called: the words come as usual.
  EXPECT_EQ(vorlune_spell("2", 1, nullptr, 0, 0, nullptr, 0, nullptr, 0, Throw, nullptr, &output),
            VORLUNE_OK);
  EXPECT_STREQ(output.words, "Two ");
  vorlune_free(output.words);
}

}  // namespace
