// A process-wide receiver of calls (a message sink) that can be replaced at any time, with the
// promise that once Replace returns no call of the replaced receiver is running or will start,
// so that its owner may free what the receiver uses. Header-only, for the converters' default
// sink and the platform's message sink alike.
//
// Calls count themselves in or out under a mutex and run outside it. Replace swaps the receiver,
// moves the count of calls under way into the count it waits on, and waits until that is zero.
// A receiver that replaces the receiver from inside itself must not wait for its own call:
// Replace called on a thread that is inside a call of this switch swaps and returns at once
// (the calls still under way, its own among them, end on their own).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

namespace vorlune {

template <class Receiver>
class ReceiverSwitch {
 public:
  // Calls `call(receiver)` with the current receiver and returns true, or returns false when
  // the receiver is empty (`Receiver{}` converts to false). Exceptions of `call` pass through.
  template <class Call>
  bool CallCurrent(Call&& call) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!current_) return false;
    const Receiver receiver = current_;
    const std::uint64_t generation = generation_;
    ++current_calls_;
    lock.unlock();
    const CallInProgress in_progress(*this, generation);
    call(receiver);
    return true;
  }

  // Makes `next` the receiver and returns the one it replaced, after every call of that one has
  // ended (unless called from inside a call; see the top).
  Receiver Replace(Receiver next) {
    std::unique_lock<std::mutex> lock(mutex_);
    Receiver previous = std::exchange(current_, std::move(next));
    ++generation_;
    older_calls_ += std::exchange(current_calls_, 0);
    if (depth_ == 0) drained_.wait(lock, [this] { return older_calls_ == 0; });
    return previous;
  }

  Receiver Current() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return current_;
  }

 private:
  // Counts the thread in during a call, and the call out when it ends, also by an exception.
  class CallInProgress {
   public:
    CallInProgress(ReceiverSwitch& owner, std::uint64_t generation) noexcept
        : owner_(owner), generation_(generation) {
      ++depth_;
    }
    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;
    ~CallInProgress() {
      --depth_;
      const std::lock_guard<std::mutex> lock(owner_.mutex_);
      if (generation_ == owner_.generation_) {
        --owner_.current_calls_;
      } else if (--owner_.older_calls_ == 0) {
        owner_.drained_.notify_all();
      }
    }

   private:
    ReceiverSwitch& owner_;
    std::uint64_t generation_;
  };

  mutable std::mutex mutex_;
  std::condition_variable drained_;
  Receiver current_{};
  std::uint64_t generation_ = 0;
  std::size_t current_calls_ = 0;             // calls of the current receiver under way
  std::size_t older_calls_ = 0;               // calls of replaced receivers under way
  static inline thread_local int depth_ = 0;  // calls of this switch the thread is inside
};

}  // namespace vorlune
