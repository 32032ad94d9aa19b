#pragma once
// One deadline on the steady clock, for reply and write time-outs.

#include <chrono>

namespace rotor {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;
  // Where a deadline reads the time: the steady clock, or a test's stepped one.
  using Now = Clock::time_point (*)();
  static Clock::time_point steadyNow() { return Clock::now(); }

  static Deadline after(std::chrono::microseconds span, Now now = steadyNow) {
    return Deadline(now() + span, now);
  }
  explicit Deadline(Clock::time_point at, Now now = steadyNow) : at_(at), now_(now) {}

  bool expired() const { return now_() >= at_; }
  // Milliseconds left, rounded up so a poll never wakes just short of the deadline.
  int remainingMs() const {
    const auto left = at_ - now_();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

 private:
  Clock::time_point at_;
  Now now_;
};

}  // namespace rotor
