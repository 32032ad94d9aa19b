#include "astro/TimeString.h"

#include <cmath>
#include <cstdio>

namespace astro {

std::string TimeString(double seconds) {
  // Whole numbers held as doubles: no integer overflow for any input.
  const double h = std::trunc(seconds / 3600);
  const double m = std::trunc((seconds - 3600 * h) / 60);
  const double s = std::trunc(seconds - 3600 * h - 60 * m);
  const double c = std::trunc((seconds - std::trunc(seconds)) * 100);
  char text[96];
  std::snprintf(text, sizeof text, "%02.0f:%02.0f:%02.0f.%02.0f", h, m, s, c);
  return text;
}

}  // namespace astro
