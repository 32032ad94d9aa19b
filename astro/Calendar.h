#pragma once
// Gregorian calendar rule shared by the Julian date and the sun's epoch count.

namespace astro {

constexpr bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace astro
