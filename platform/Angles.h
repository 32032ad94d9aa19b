#pragma once
// Degrees and radians: the one home of the conversion factors. Qt-free, so
// the astronomy functions use it too.

#include <numbers>

inline constexpr double kDegToRad = std::numbers::pi / 180;  // 0.017453292519943295
inline constexpr double kRadToDeg = 180 / std::numbers::pi;  // 57.29577951308232
