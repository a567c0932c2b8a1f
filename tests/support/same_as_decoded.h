// What the converter tests share about the UTF-8 input forms: they must give what the UTF-16
// input forms give for the same arguments decoded.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/support/box_recorder.h"
#include "vorlune/types.h"

namespace vorlune::test_support {

// Calls `call8` (the UTF-8 input form) and `call16` (the UTF-16 input form), both as
// (char* buffer, capacity, size&), at capacities below, at and above the words' length, and
// expects the same bytes in the buffer (nothing past the words, nothing when they do not
// fit), sizes, outcomes and boxes.
template <class Call8, class Call16>
void ExpectSameAsDecoded(BoxRecorder& boxes8, Call8 call8, BoxRecorder& boxes16, Call16 call16) {
  std::size_t length = 0;
  call16(static_cast<char*>(nullptr), 0, length);
  boxes16.Clear();
  for (const std::size_t capacity : {length - 1, length, length + 1, length + 400}) {
    if (capacity > length + 400) continue;  // no words: length - 1 wrapped
    std::string expected(capacity + 1, '#');
    std::string bytes(capacity + 1, '#');
    std::size_t expected_size = 0;
    std::size_t size = 0;
    const Outcome expected_outcome = call16(expected.data(), capacity, expected_size);
    const Outcome outcome = call8(bytes.data(), capacity, size);
    EXPECT_EQ(outcome, expected_outcome) << "at " << capacity;
    EXPECT_EQ(size, expected_size) << "at " << capacity;
    EXPECT_EQ(bytes, expected) << "at " << capacity;
    EXPECT_EQ(boxes8.Take(), boxes16.Take()) << "at " << capacity;
  }
}

}  // namespace vorlune::test_support
