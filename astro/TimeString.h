#pragma once

#include <string>

namespace astro {

// "hh:mm:ss.cc" for a non-negative count of seconds. Every part is truncated,
// never rounded, and has at least two digits (hours of 100 or more take as
// many as they need).
std::string TimeString(double seconds);

}  // namespace astro
