#include "skymap/EllipseOutline.h"

#include <algorithm>

namespace skymap {

namespace {

// Runs of one quadrant, given as column offsets i from the vertical middle
// and row offsets j up from the horizontal middle, set in all four quadrants.
class Quadrants {
public:
    Quadrants(QImage& image, long long x1, long long y1, long long x2, long long y2, QRgb colour)
        : image(image), colour(colour), y1(y1), y2(y2),
          rightOfMiddle(x1 + (x2 - x1 + 1) / 2), leftOfMiddle(x1 + (x2 - x1) / 2), half((x2 - x1) / 2),
          top((y2 - y1 + 1) / 2)
    {
    }

    // Columns i0..i1 on both sides, on the rows j above and below the middle;
    // never past the box's sides.
    void put(long long i0, long long i1, long long j)
    {
        i1 = std::min(i1, half);
        const long long up = y1 + (top - j), down = y2 - (top - j);
        for (const long long y : {up, down}) {
            row(y, leftOfMiddle - i1, leftOfMiddle - i0);
            row(y, rightOfMiddle + i0, rightOfMiddle + i1);
            if (up == down) break;
        }
    }

private:
    void row(long long y, long long from, long long to)
    {
        if (y < 0 || y >= image.height()) return;
        from = std::max(from, 0LL);
        to = std::min(to, static_cast<long long>(image.width()) - 1);
        if (from > to) return;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        std::fill(line + from, line + to + 1, colour);
    }

    QImage& image;
    const QRgb colour;
    const long long y1, y2;
    const long long rightOfMiddle, leftOfMiddle;  // column i = 0 on either side
    const long long half;                         // i of the box's sides
    const long long top;                          // j of the box's top row
};

}  // namespace

bool plotEllipseOutline(QImage& image, int x1, int y1, int x2, int y2, QRgb colour)
{
    const long long w = static_cast<long long>(x2) - x1, h = static_cast<long long>(y2) - y1;
    if (w < 0 || h < 0 || w > EllipsePlotLimit || h > EllipsePlotLimit) return false;
    Quadrants quadrants(image, x1, y1, x2, y2, colour);

    // In half pixels: the pixel (i, j) has its centre at X2 / 2, Y2 / 2 from
    // the box's centre, which lies between two pixels on an odd side. With
    // the semi-axes w / 2 and h / 2, 16 times the ellipse's function
    // b^2 X^2 + a^2 Y^2 - a^2 b^2 is exact in 64 bits.
    const long long ww = w * w, hh = h * h;
    const auto X2 = [&](long long i) { return 2 * i + (w & 1); };
    const auto Y2 = [&](long long j) { return 2 * j - (h & 1); };
    const auto inside = [&](long long x2Half, long long y2Half) {
        return hh * x2Half * x2Half + ww * y2Half * y2Half - ww * hh < 0;
    };

    // From the top, one column at a time while the outline is flatter than
    // 45 degrees: each step east or south-east, as the midpoint between
    // the two candidates lies inside or outside.
    long long i = 0, j = (h + 1) / 2, start = 0;
    while (ww * (Y2(j) - 1) > hh * (X2(i) + 2)) {
        if (inside(X2(i) + 2, Y2(j) - 1)) {
            ++i;
        } else {
            quadrants.put(start, i, j);
            start = ++i;
            --j;
        }
    }
    quadrants.put(start, i, j);
    // Then one row at a time down to the middle row (the two middle rows of
    // an odd height), each step south or south-east.
    const long long middle = h & 1;
    while (j > middle) {
        if (inside(X2(i) + 1, Y2(j) - 2)) ++i;
        --j;
        quadrants.put(i, i, j);
    }
    // The outline meets the box's sides on the middle row(s); the steps
    // above can stop short of them.
    quadrants.put(i, w / 2, j);
    return true;
}

}  // namespace skymap
