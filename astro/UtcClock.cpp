/*
 * utcNow reads the system clock unless a ScopedUtcClock has put another clock in its place, and
 * each scope restores on destruction the clock it displaced, so nested scopes hand back their
 * predecessors in turn.
 */
#include "astro/UtcClock.h"

#include <atomic>

namespace astro {

namespace {
// Written only by ScopedUtcClock; null means the system clock.
std::atomic<UtcClock*> gOverride{nullptr};
}  // namespace

UtcTime utcNow() {
  UtcClock* clock = gOverride.load(std::memory_order_relaxed);
  return clock ? clock->now() : std::chrono::system_clock::now();
}

UtcTime makeUtc(int year, unsigned month, unsigned day, int hour, int minute,
                int second, int millisecond) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} /
                      std::chrono::day{day}};
  return UtcTime{date} + hours{hour} + minutes{minute} + seconds{second} +
         milliseconds{millisecond};
}

// The exchange returns the clock that was in place before, null outside any scope, and the
// destructor stores it back.
ScopedUtcClock::ScopedUtcClock(UtcClock& clock)
    : previous_(gOverride.exchange(&clock)) {}

ScopedUtcClock::~ScopedUtcClock() { gOverride.store(previous_); }

}  // namespace astro
