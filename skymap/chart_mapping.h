#pragma once

#include <cmath>

// The sky map's pixel mapping: an equirectangular chart with RA 24 h at the
// left edge and 0 h at the right, +90 degrees at the top and -90 at the bottom.
namespace starchart {

inline constexpr int kChartWidth = 942;
inline constexpr int kChartHeight = 485;
inline constexpr double kPixPerHour = kChartWidth / 24.0;          // 39.25
inline constexpr double kPixPerDeg = kChartHeight / 180.0;         // 2.6944...

struct SkyPos {
    double raHours;
    double decDeg;
};

struct ChartPos {
    double x;
    double y;
};

// Continuous chart coordinates; pixel (c, r) covers [c, c+1) x [r, r+1).
constexpr ChartPos chartPos(SkyPos p)
{
    return {kChartWidth - p.raHours * kPixPerHour,
            kChartHeight / 2.0 - p.decDeg * kPixPerDeg};
}

inline int pixelIndex(double coordinate)
{
    return static_cast<int>(std::floor(coordinate));
}

} // namespace starchart
