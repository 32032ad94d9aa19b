#pragma once
// Reduction into [0, period) as x - period * floor(x / period), to the bit.

#include <cmath>

namespace astro {

// For x within one period below 0 and two above (the usual case) the floor
// is -1, 0 or 1 and no division is needed; the result is the same. A hair
// around 0 takes the long way, where the quotient's sign of zero matters.
template <class Real>
inline Real wrap(Real x, Real period) {
  if (x > 0) {
    if (x < period) return x;
    if (x < 2 * period) return x - period;
  } else if (x < Real(-1e-30) && x >= -period) {
    return x + period;
  }
  return x - period * std::floor(x / period);
}

}  // namespace astro
