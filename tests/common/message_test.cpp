/*
 * Pins how a message box becomes text and which sink receives it. RenderMessageLine turns title
 * and text into one UTF-8 line, and ShowMessage hands the box to the sink it is given or, if that
 * is empty, to the default sink, which prints to standard error until replaced. The default sink
 * is shared by the whole process, so the tests that change it use a fixture that brings the
 * printer back. The later tests replace it from inside a running sink and from other threads.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/report.h"
#include "common_test_support.h"
#include "vorlune/message.h"

namespace vorlune {
namespace {

using test_support::Printable;

// Points file descriptor 2 at a pipe for the life of the object.
class StderrCapture {
 public:
  StderrCapture() {
    EXPECT_EQ(pipe(pipe_), 0);
    // Keeps the real standard error open under another number, so that it can be put back later.
    saved_ = dup(STDERR_FILENO);
    dup2(pipe_[1], STDERR_FILENO);
  }
  ~StderrCapture() { Restore(); }

  // Everything written so far (the pipe holds far more than the tests write).
  std::string Finish() {
    // Descriptor 2 and pipe_[1] both hold the write end. Both must be gone before the loop below,
    // or read would wait for more bytes instead of reporting the end.
    Restore();
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    close(pipe_[0]);
    pipe_[0] = -1;
    return out;
  }

 private:
  // Runs from Finish and again from the destructor; saved_ below zero marks the work as done, so
  // the second call does not close descriptors twice.
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(pipe_[1]);
    saved_ = -1;
  }
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};

// Restores the built-in default sink after each test.
class MessageSinkTest : public ::testing::Test {
 protected:
  // A sink made by Recorder refers to a local of the test body, so it must not stay installed once
  // the test is over.
  void TearDown() override { SetDefaultMessageSink({}); }
};

// Owns its strings, so they can be compared after the call that showed the box has returned. The
// strings and icon are those of the latest call, while calls adds up.
struct Recorded {
  std::u16string text;
  std::u16string title;
  int icon = 0;
  int calls = 0;
};

// The sink holds a reference, so `into` must outlive every use of it.
MessageSink Recorder(Recorded& into) {
  return [&into](const MessageBox& box) {
    into.text = box.text;
    into.title = box.title;
    into.icon = box.icon;
    ++into.calls;
  };
}

// A run of carriage returns becomes " | " and each other control character one space, so "a\r\nb"
// gives "a |  b" with two spaces after the bar. Title and text follow the same rules, and a lone
// surrogate comes out as U+FFFD.
TEST(RenderMessageLine, WritesOneReadableLine) {
  struct Case {
    TextView title;
    TextView text;
    std::string_view line;
  };
  // The entries with an embedded null give their length explicitly, because a view built from the
  // bare literal would stop at the null.
  const Case cases[] = {
      {u"Unknown Error",
       u"An unknown error occured in Function DoNumber.\rThe error number is: 6\rOverflow",
       "[Unknown Error] An unknown error occured in Function DoNumber. | The error number is: 6 "
       "| Overflow"},
      {u"Sorry.", u"Unable to evaluate Number", "[Sorry.] Unable to evaluate Number"},
      {u"", u"", "[] "},
      {u"t", u"a\r\r\rb", "[t] a | b"},  // a run of CRs is one separator
      {u"t", u"\ra\r", "[t]  | a | "},
      {u"t", u"a\r\nb", "[t] a |  b"},  // LF is another control character
      {u"t", u"a\nb\tc", "[t] a b c"},
      {u"t", u"\x1B[31mred", "[t]  [31mred"},  // no terminal escapes get through
      {u"t",
       u"a\x7F"
       u"b\u0085c\u009Bd",
       "[t] a b c d"},  // DEL and C1 controls
      {std::u16string_view(u"a\0b", 3), std::u16string_view(u"c\0d", 3), "[a b] c d"},
      {u"t\rt", u"x", "[t | t] x"},
      {u"Z\u0142oty", u"\u20AC \xD800", "[Z\xC5\x82oty] \xE2\x82\xAC \xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.text));
    EXPECT_EQ(RenderMessageLine(MessageBox{c.text, c.title, kIconCritical}), c.line);
  }
}

TEST_F(MessageSinkTest, ShowMessageUsesTheGivenSink) {
  Recorded own;
  Recorded fallback;
  SetDefaultMessageSink(Recorder(fallback));
  ShowMessage(Recorder(own), u"Unable to evaluate Number", u"Sorry.", kIconInformation);
  EXPECT_EQ(own.calls, 1);
  EXPECT_EQ(own.text, u"Unable to evaluate Number");
  EXPECT_EQ(own.title, u"Sorry.");
  // Literal numbers here and below pin the values of the icon constants, not just that they are
  // passed on.
  EXPECT_EQ(own.icon, 64);
  EXPECT_EQ(fallback.calls, 0);

  // An empty sink selects the default one.
  ShowMessage(MessageSink(), u"text", u"title", kIconCritical);
  EXPECT_EQ(fallback.calls, 1);
  EXPECT_EQ(fallback.text, u"text");
  EXPECT_EQ(fallback.icon, 16);
}

TEST_F(MessageSinkTest, SwallowsWhatASinkThrows) {
  const MessageSink throwing = [](const MessageBox&) { throw std::runtime_error("sink down"); };
  EXPECT_NO_THROW(ShowMessage(throwing, u"t", u"x", kIconCritical));
  // An int is no std::exception, so a handler for that type alone would let it through.
  SetDefaultMessageSink([](const MessageBox&) { throw 42; });
  EXPECT_NO_THROW(ShowMessage(MessageSink(), u"t", u"x", kIconCritical));
  EXPECT_NO_THROW(ShowOnDefaultSink(MessageBox{u"t", u"x", kIconCritical}));
}

TEST_F(MessageSinkTest, DefaultsToOneLineOnStandardError) {
  Recorded replaced;
  SetDefaultMessageSink(Recorder(replaced));
  SetDefaultMessageSink({});  // the empty sink brings the printer back
  // Starts after the sinks are set and before anything is shown, so the pipe receives both lines,
  // one through the default sink and one written directly.
  StderrCapture capture;
  ShowMessage(MessageSink(), u"An unknown error occured.\rThe error number is: 13", u"Error.",
              kIconCritical);
  WriteMessageToStderr(MessageBox{u"second", u"t", kIconCritical});
  EXPECT_EQ(capture.Finish(),
            "[Error.] An unknown error occured. | The error number is: 13\n[t] second\n");
  EXPECT_EQ(replaced.calls, 0);
}

TEST(WriteMessageToStderr, SurvivesAClosedPipe) {
  // Without care, writing to a pipe nobody reads raises SIGPIPE and ends the process.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the only read end closed, a write to the pipe fails with EPIPE and raises SIGPIPE.
  close(fds[0]);
  int saved = dup(STDERR_FILENO);
  dup2(fds[1], STDERR_FILENO);
  WriteMessageToStderr(MessageBox{u"into the void", u"t", kIconCritical});
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(fds[1]);
  // Getting this far shows that no signal ended the process. A SIGPIPE that was blocked during the
  // write and left waiting would show up here.
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
}

TEST_F(MessageSinkTest, ASinkMayReplaceTheDefaultSink) {
  // The sink runs outside the lock, so it may show and replace without deadlock.
  Recorded after;
  // This sink replaces itself while it is still running. Replacement waits for calls of the old
  // sink on other threads, but waiting for its own call here would never end. The nested show then
  // reaches the new sink.
  SetDefaultMessageSink([&after](const MessageBox& box) {
    SetDefaultMessageSink(Recorder(after));
    ShowOnDefaultSink(box);
  });
  ShowOnDefaultSink(MessageBox{u"once", u"t", kIconCritical});
  EXPECT_EQ(after.calls, 1);
  EXPECT_EQ(after.text, u"once");
}

TEST_F(MessageSinkTest, IsSafeAcrossThreads) {
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  const MessageSink count_first = [&first](const MessageBox&) { ++first; };
  const MessageSink count_second = [&second](const MessageBox&) { ++second; };
  // Installed before the threads start, so that no show goes to the printer and escapes the count.
  SetDefaultMessageSink(count_first);
  constexpr int kThreads = 4;
  constexpr int kShows = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < kShows; ++i) ShowOnDefaultSink(MessageBox{u"m", u"t", kIconCritical});
    });
  }
  // Swaps the sinks while the threads are showing. Each show must reach exactly one of them,
  // whichever is installed, so the two counters add up to 4 * 2000 = 8000.
  for (int i = 0; i < 500; ++i) SetDefaultMessageSink(i % 2 ? count_first : count_second);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(first + second, kThreads * kShows);
}

TEST_F(MessageSinkTest, ReplacingWaitsForTheCallsOfTheOldSink) {
  std::promise<void> entered;
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> old_sink_done{false};
  // Reports that it has been entered, then blocks until released. It may run only once, since a
  // second set_value on the same promise throws.
  SetDefaultMessageSink([&](const MessageBox&) {
    entered.set_value();
    released.wait();
    old_sink_done = true;
  });
  std::thread shower([] { ShowOnDefaultSink(MessageBox{u"m", u"t", kIconCritical}); });
  // Makes sure the old sink is in the middle of its call before the replacer starts; otherwise
  // there might be nothing to wait for.
  entered.get_future().wait();
  bool done_when_replaced = false;
  std::thread replacer([&] {
    SetDefaultMessageSink({});
    // Read as soon as the replacement returns: true only if the old sink had finished by then. The
    // plain bool can be checked below because the join comes first.
    done_when_replaced = old_sink_done;
  });
  // Time for the replacer to reach its wait; a replacer that does not wait returns meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Must come before the joins, as the shower is blocked in the sink and the replacer is waiting
  // for it.
  release.set_value();
  shower.join();
  replacer.join();
  EXPECT_TRUE(done_when_replaced);
}

}  // namespace
}  // namespace vorlune
