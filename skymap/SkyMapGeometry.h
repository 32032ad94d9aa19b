#pragma once
// The sky map's plain arithmetic, without a window: the pixel mapping of
// the chart, the jump rule of its curves and the beam's box.
//
// The window's mapping truncates toward zero and neither wraps nor clamps,
// so RA 0 h is column 942, one past the last; the chart picture itself was
// drawn with the continuous mapping of chart_mapping.h.

#include <array>

namespace skymap {

// The three scales, taken from the image's size once.
struct ChartScale {
    int width = 0;
    int height = 0;
    double raPixPerHour = 0;   // width / 24
    double decPixPerDeg = 0;   // height / 180
    double decDegPerPix = 0;   // 1 / decPixPerDeg
};
ChartScale chartScale(int width, int height);

// Column of a right ascension (hours): width - Trunc(RA * scale).
int raToPix(const ChartScale& s, float RA);
// Row of a declination (degrees): Trunc(height div 2 - DEC * scale).
int decToPix(const ChartScale& s, float DEC);
// RA (hours) and DEC (degrees) of a pixel, measured from the top-left
// corner: column 0 is 24 h, row 0 is +90.
void picToReal(const ChartScale& s, int px, int py, float& RA, float& DEC);

// A curve through chart points: a step of more than 100 pixels across is
// the wrap of RA at 0 h and starts a new piece instead of a line.
class JumpRule {
public:
    explicit JumpRule(int startX) : lastX(startX) {}
    // True when the step to x is drawn; false when the curve moves there.
    bool drawsTo(int x);

private:
    int lastX;
};

// The whole degrees from `from` to `to`, both truncated toward zero, that an
// overlay's curve walks (up or down, as its loop runs). Angles repeat every
// turn, so a span wider than one (a zone or limits typed that wide) is
// walked once round, from its start brought within a turn of 0, instead of
// converting billions of points.
struct DegreeWalk {
    int from, to;
};
DegreeWalk degreeWalk(float from, float to);

// A box from (x1, y1) to (x2, y2), x1 <= x2 and y1 <= y2.
struct Box {
    int x1, y1, x2, y2;
    bool operator==(const Box&) const = default;
};

// The ellipse boxes of the beam around the antenna's column antX, from the
// columns of its two azimuth ends and the rows of its two elevation ends.
// An end that lies across RA 0 h from the antenna (more than half the chart
// away) is taken the short way round, past the chart's edge; a box that
// then reaches past an edge is drawn a second time a chart's width over, so
// the ellipse continues at the other edge.
struct BeamBoxes {
    std::array<Box, 2> box;
    int count;
};
BeamBoxes beamBoxes(int antX, int bwx1, int bwy1, int bwx2, int bwy2, int chartWidth);

}  // namespace skymap
