#pragma once
// One deadline on the steady clock, for reply and write time-outs.

#include <chrono>

namespace rotor {

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  static Deadline after(std::chrono::microseconds span) { return Deadline(Clock::now() + span); }
  explicit Deadline(Clock::time_point at) : at_(at) {}

  bool expired() const { return Clock::now() >= at_; }
  // Milliseconds left, rounded up so a poll never wakes just short of the deadline.
  int remainingMs() const {
    const auto left = at_ - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

 private:
  Clock::time_point at_;
};

}  // namespace rotor
