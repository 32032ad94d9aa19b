/*
 * Converts between sky coordinates and chart pixels with the scales chartScale computes once, and
 * sends every double-to-int conversion through truncToInt, so huge or NaN values land far off the
 * chart. degreeWalk limits an overlay's loop to one turn, JumpRule remembers the last column
 * between calls and so must see a curve's points in order, and beamBoxes takes the beam's ends the
 * short way across RA 0 h.
 */
#include "skymap/SkyMapGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace skymap {

namespace {

// Trunc toward zero; a value beyond the int range (or NaN from a broken
// conversion) lands far off the chart instead of being undefined.
int truncToInt(double v)
{
    // NaN fails every comparison below, so it must be caught before them or it would reach the
    // cast.
    if (std::isnan(v)) return INT_MIN / 2;
    if (v >= INT_MAX / 2) return INT_MAX / 2;
    if (v <= INT_MIN / 2) return INT_MIN / 2;
    return static_cast<int>(v);
}

}  // namespace

DegreeWalk degreeWalk(float from, float to)
{
    constexpr int turn = 360;
    const int a = truncToInt(from), b = truncToInt(to);
    // From 10.7 to 370.2 gives 10 and 370, a span of 360, kept as is; from 10 to 1000 becomes 10
    // to 370.
    if (std::abs(static_cast<long long>(b) - a) <= turn) return {a, b};
    const int start = a % turn;
    return {start, b > a ? start + turn : start - turn};
}

ChartScale chartScale(int width, int height)
{
    ChartScale s;
    s.width = width;
    s.height = height;
    s.raPixPerHour = width / 24.0;
    s.decPixPerDeg = height / 180.0;
    s.decDegPerPix = 1 / s.decPixPerDeg;
    return s;
}

int raToPix(const ChartScale& s, float RA)
{
    return s.width - truncToInt(RA * s.raPixPerHour);
}

int decToPix(const ChartScale& s, float DEC)
{
    const int Hh = s.height / 2;
    return truncToInt(Hh - DEC * s.decPixPerDeg);
}

void picToReal(const ChartScale& s, int px, int py, float& RA, float& DEC)
{
    RA = static_cast<float>((s.width - px) / s.raPixPerHour);
    DEC = static_cast<float>(90 - py * s.decDegPerPix);
}

bool JumpRule::drawsTo(int x)
{
    // The difference is taken in long long, which cannot overflow for two ints; lastX moves even
    // on a jump, so the new piece starts at x.
    const bool draws = std::llabs(static_cast<long long>(lastX) - x) <= 100;
    lastX = x;
    return draws;
}

BeamBoxes beamBoxes(int antX, int bwx1, int bwy1, int bwx2, int bwy2, int chartWidth)
{
    const auto nearAntenna = [&](int x) {
        if (chartWidth <= 0) return x;
        const long long d = static_cast<long long>(x) - antX;
        // With chartWidth 942 and antX 900, an end at column 10 gives 2d = -1780, so it becomes
        // 952, and the second box below is shifted back by 942.
        if (2 * d > chartWidth) return x - chartWidth;
        if (2 * d < -chartWidth) return x + chartWidth;
        return x;
    };
    const int x1 = nearAntenna(bwx1);
    const int x2 = nearAntenna(bwx2);
    BeamBoxes b{};
    b.box[0] = {std::min(x1, x2), std::min(bwy1, bwy2), std::max(x1, x2), std::max(bwy1, bwy2)};
    b.count = 1;
    const Box& first = b.box[0];
    if (first.x1 < 0)
        b.box[b.count++] = {first.x1 + chartWidth, first.y1, first.x2 + chartWidth, first.y2};
    else if (first.x2 > chartWidth)
        b.box[b.count++] = {first.x1 - chartWidth, first.y1, first.x2 - chartWidth, first.y2};
    return b;
}

}  // namespace skymap
