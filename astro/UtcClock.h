#pragma once
// The UTC clock behind every "now" of the astronomy routines.
//
// Production code only reads it (utcNow). Tests put a FixedUtcClock or a
// SteppedUtcClock in place for the lifetime of a ScopedUtcClock; nothing
// else ever replaces the system clock.

#include <chrono>

namespace astro {

using UtcTime = std::chrono::system_clock::time_point;

// The present moment: the system clock, or the clock a test has put in place.
UtcTime utcNow();

// A UTC time point from calendar fields (for tests and fixed clocks).
UtcTime makeUtc(int year, unsigned month, unsigned day, int hour = 0,
                int minute = 0, int second = 0, int millisecond = 0);

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  virtual UtcTime now() = 0;
};

// Always answers the same moment until set anew.
class FixedUtcClock : public UtcClock {
 public:
  explicit FixedUtcClock(UtcTime t) : t_(t) {}
  void set(UtcTime t) { t_ = t; }
  UtcTime now() override { return t_; }

 private:
  UtcTime t_;
};

// Answers `start`, then moves on by `step` after every reading, so a test
// can see how many times, and in which order, the clock was read.
class SteppedUtcClock : public UtcClock {
 public:
  SteppedUtcClock(UtcTime start, std::chrono::system_clock::duration step)
      : next_(start), step_(step) {}
  UtcTime now() override {
    UtcTime t = next_;
    next_ += step_;
    ++readings_;
    return t;
  }
  int readings() const { return readings_; }

 private:
  UtcTime next_;
  std::chrono::system_clock::duration step_;
  int readings_ = 0;
};

// Puts `clock` in place of the system clock until destroyed; nests.
class ScopedUtcClock {
 public:
  explicit ScopedUtcClock(UtcClock& clock);
  ~ScopedUtcClock();
  ScopedUtcClock(const ScopedUtcClock&) = delete;
  ScopedUtcClock& operator=(const ScopedUtcClock&) = delete;

 private:
  UtcClock* previous_;
};

}  // namespace astro
