// Many threads, each with its own objects of both versions, calling them many times at once:
// every result and every message box equals the one a single thread gets. Run under
// ThreadSanitizer (label thread), this also shows that the calls share no unsynchronised data,
// the process-wide message sink included.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hardening_support.h"

namespace vorlune::hardening {
namespace {

using test_support::Outcome;
using test_support::Speller1;
using test_support::Speller2;

// Replays fixed calls on eight threads and checks them against known results. The first test takes
// its expectations from a run on the main thread, then lets each thread repeat both tables with
// its own objects and compare row by row. The second sends the boxes of all threads to one shared
// sink and counts them by kind. Worker threads only raise atomic counters; the main thread does
// the checking after joining them. A latch holds the threads back until all have built their
// objects, so that their calls overlap.
constexpr int kThreads = 8;
constexpr int kRounds = 150;

// The views point at string literals, which live as long as the program, so all threads can read
// one table without copying it.
struct Call2 {
  TextView sStrNum;
  TextView sCase;
  Flag bUseCurrency;
  TextView strCurrencyType;
  TextView strCurrencyUnit;
};

struct Call1 {
  TextView sNumber;
  Flag bUseForChecks;
  TextView sCurrency;
};

// Successes, every kind of failure report, the case step and caller words.
const Call2 kCalls2[] = {
    {u"1234.5", u"", kTrue, u"", u""},
    {u"0.1234", u"", kFalse, u"", u""},
    {u"922337203685476", u"upper", kFalse, u"", u""},
    {u"922337203685477", u"", kFalse, u"", u""},
    {u"-12.25", u"lower", kTrue, u"Euro", u"Cent"},
    {u"2", u"upper", kTrue, u"Z\u0142oty", u"Grosz"},
    {u"abc", u"", kFalse, u"", u""},
    {u"", u"", kTrue, u"", u""},
    {u"1e400", u"", kFalse, u"", u""},
    {u"-922337203685477.5809", u"", kTrue, u"", u""},
    {u"1,234,567.0625", u"Title", 1, u"Pound", u"Penny"},
};

// Expected outcomes are not listed: SingleThreaded1 works them out at run time, so a new row needs
// no result written beside it.
const Call1 kCalls1[] = {
    {u"1234567.89", kTrue, u""},
    {u"12.5", kFalse, u""},
    {u"1.5", kTrue, u"Euro"},
    {u"999999999999999", kTrue, u""},
    {u"1000000000000000", kTrue, u""},
    {u"abc", kTrue, u""},
    {u"", kTrue, u""},
    {u"-123", kTrue, u""},
    {u"1e400", kFalse, u""},
    {u"0.995", kTrue, u""},
};

// The outcomes are pushed in table order, so element i belongs to kCalls2[i]; the threads rely on
// that index.
std::vector<Outcome> SingleThreaded2() {
  Speller2 spell;
  std::vector<Outcome> out;
  for (const Call2& c : kCalls2) {
    out.push_back(spell(c.sStrNum, c.sCase, c.bUseCurrency, c.strCurrencyType, c.strCurrencyUnit));
  }
  return out;
}

std::vector<Outcome> SingleThreaded1() {
  Speller1 spell;
  std::vector<Outcome> out;
  for (const Call1& c : kCalls1) out.push_back(spell(c.sNumber, c.bUseForChecks, c.sCurrency));
  return out;
}

TEST(ThreadSafety, ObjectsOnManyThreadsGiveTheSingleThreadedResults) {
  // Both baselines are complete before the first thread starts and are only read afterwards, so
  // they need no lock.
  const std::vector<Outcome> expected2 = SingleThreaded2();
  const std::vector<Outcome> expected1 = SingleThreaded1();
  std::atomic<int> mismatches{0};
  std::atomic<int> calls{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Capturing by reference works because every thread is joined before the captured locals go
    // out of scope.
    threads.emplace_back([&] {
      Speller2 spell2;
      Speller1 spell1;
      // Without this wait the first threads could finish their rounds before the last one had
      // started, and little would run at the same time.
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < std::size(kCalls2); ++i) {
          const Call2& c = kCalls2[i];
          // Boxes are compared too, so one that landed in another thread's recorder shows up as a
          // mismatch.
          if (spell2(c.sStrNum, c.sCase, c.bUseCurrency, c.strCurrencyType, c.strCurrencyUnit) !=
              expected2[i]) {
            ++mismatches;
          }
          ++calls;
        }
        for (std::size_t i = 0; i < std::size(kCalls1); ++i) {
          const Call1& c = kCalls1[i];
          if (spell1(c.sNumber, c.bUseForChecks, c.sCurrency) != expected1[i]) ++mismatches;
          ++calls;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  // Shows that no round was skipped: 8 threads * 150 rounds * (11 + 10) rows = 25200 calls.
  EXPECT_EQ(calls.load(),
            kThreads * kRounds * static_cast<int>(std::size(kCalls2) + std::size(kCalls1)));
}

// Objects made without a sink of their own share the process-wide one; the UTF-8 entry points
// run alongside.
TEST(ThreadSafety, TheProcessWideSinkSeesEveryBoxOfEveryThread) {
  std::mutex mutex;
  std::vector<std::string> lines;
  // Several threads may enter this sink together, and an unguarded push_back on the shared vector
  // would be a data race. The sink is set before any converter is made.
  SetDefaultMessageSink([&](const MessageBox& box) {
    const std::lock_guard<std::mutex> lock(mutex);
    lines.push_back(RenderMessageLine(box));
  });
  std::atomic<int> mismatches{0};
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      const v2::Tallyspeak speller2;
      v1::Tallyspeak speller1;
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        // One box each: the invalid-number box and the "Sorry." box.
        if (speller2.fchange(std::string_view("12abc")) != std::nullopt) ++mismatches;
        // Version 1 answers a refused number with an empty string, where version 2 gives nullopt.
        if (speller1.fChange(std::string_view("12abc"), kTrue) != "") ++mismatches;
        // The two calls with 20 succeed and must show no box; an extra one would upset the line
        // count below.
        if (speller2.fchange(std::string_view("20"), "", kTrue) != "Twenty  Dollars ") ++mismatches;
        if (speller1.fChange(std::string_view("20"), kTrue) != " Twenty Dollars only.") {
          ++mismatches;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The sink refers to the local mutex and lines, so it is removed before they are destroyed. It
  // comes after the joins, while no thread can still be calling, and before the ASSERT, which may
  // leave the test early.
  SetDefaultMessageSink({});
  EXPECT_EQ(mismatches.load(), 0);
  // Two boxes a round: 2 * 8 * 150 = 2400 lines.
  ASSERT_EQ(lines.size(), std::size_t{2} * kThreads * kRounds);
  std::size_t invalid_number = 0;
  std::size_t sorry = 0;
  for (const std::string& line : lines) {
    // Whole lines are compared, so a garbled or mixed-up one counts as neither kind and leaves a
    // total below 1200.
    if (line ==
        "[Error.] Unable to evaluate number.  Make sure you have typed in a valid number.") {
      ++invalid_number;
    } else if (line == "[Sorry.] Unable to evaluate Number") {
      ++sorry;
    }
  }
  EXPECT_EQ(invalid_number, std::size_t{kThreads} * kRounds);
  EXPECT_EQ(sorry, std::size_t{kThreads} * kRounds);
}

}  // namespace
}  // namespace vorlune::hardening
