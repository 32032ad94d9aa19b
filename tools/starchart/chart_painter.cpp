/*
 * Paints the star chart image from a loaded catalogue, layer over layer: Milky Way bands,
 * constellation figures, the grid, stars, abbreviations and grid labels. Positions reach the image
 * only through chartPos. Anything that can cross RA 0 h is handled at that seam: arcs are cut into
 * pieces that run past the edge, Milky Way patches get shifted copies, and stars near an edge are
 * drawn twice. Great-circle arcs come from interpolating between the unit vectors of their two
 * ends.
 */
#include "chart_painter.h"

#include "platform/Angles.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace starchart {
namespace {

constexpr double kArcStepDeg = 1.0;     // a few pixels: straight enough on the chart
constexpr double kArcStepHours = 0.25;

const QColor kSky(0, 0, 0);
const std::array<QColor, 5> kMilkyWay = {QColor(6, 10, 52), QColor(10, 18, 74), QColor(15, 27, 96),
                                         QColor(21, 37, 118), QColor(28, 48, 140)};
const QColor kFigure(52, 112, 128);
const QColor kGrid(96, 96, 96);
const QColor kGridText(168, 168, 168);
const QColor kNameText(196, 164, 84);

struct Vec3 {
    double x, y, z;
};

Vec3 unitVector(SkyPos p)
{
    const double ra = p.raHours * 15.0 / kRadToDeg;
    const double dec = p.decDeg / kRadToDeg;
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

SkyPos skyPos(Vec3 v)
{
    double ra = std::atan2(v.y, v.x) * kRadToDeg / 15.0;
    if (ra < 0.0)
        ra += 24.0;
    // A tiny negative angle plus 24 can round to exactly 24.0, outside [0, 24) h, so it becomes 0.
    if (ra >= 24.0)
        ra = 0.0;
    // Interpolated vectors are not of unit length, so z is divided by the length; the clamp keeps
    // rounding from pushing asin out of its domain.
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {ra, std::asin(std::clamp(v.z / len, -1.0, 1.0)) * kRadToDeg};
}

QPointF toChart(double raHours, double decDeg)
{
    const ChartPos c = chartPos({raHours, decDeg});
    return {c.x, c.y};
}

// Signed RA step from a to b, taken the short way round.
double raStep(double a, double b)
{
    // Example: from 23.5 h to 0.5 h the plain difference is −23 h, which becomes +1 h; for inputs
    // in [0, 24) the result lies within [−12, 12] h.
    double d = b - a;
    if (d > 12.0)
        d -= 24.0;
    else if (d < -12.0)
        d += 24.0;
    return d;
}

double starRadius(double mag)
{
    // Linear in magnitude: 5.5 and fainter give 0.7 px, magnitude 0 gives 3.01 px, and anything
    // brighter than about −1.4 is capped at 3.6 px.
    return std::clamp(0.7 + 0.42 * (5.5 - mag), 0.7, 3.6);
}

int starGrey(double mag)
{
    // Magnitude 2 and brighter give 255; each magnitude fainter is 30 darker, so 5 gives 165, and
    // 5.5 or fainter stops at 150.
    return static_cast<int>(std::lround(std::clamp(255.0 - 30.0 * (mag - 2.0), 150.0, 255.0)));
}

void drawMilkyWay(QPainter& p, const std::vector<MilkyWayRing>& rings)
{
    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < kMilkyWay.size(); ++i) {
        p.setBrush(kMilkyWay[i]);
        p.drawPath(milkyWayPath(rings, static_cast<int>(i) + 1));
    }
}

void drawFigures(QPainter& p, const std::vector<ConstellationLine>& lines)
{
    p.setPen(QPen(kFigure, 1.0));
    p.setBrush(Qt::NoBrush);
    for (const auto& line : lines)
        for (std::size_t i = 1; i < line.points.size(); ++i)
            for (const QPolygonF& piece : arcOnChart(line.points[i - 1], line.points[i]))
                p.drawPolyline(piece);
}

int gridColumn(int hour)
{
    // The clamp keeps a line whose position falls on or past an image edge in the first or last
    // pixel column, so it is still drawn.
    return std::clamp(pixelIndex(chartPos({double(hour), 0.0}).x), 0, kChartWidth - 1);
}

int gridRow(int deg)
{
    return std::clamp(pixelIndex(chartPos({0.0, double(deg)}).y), 0, kChartHeight - 1);
}

void drawGrid(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int hour = 0; hour <= 24; hour += 2)
        p.fillRect(gridColumn(hour), 0, 1, kChartHeight, kGrid);
    for (int deg = -60; deg <= 60; deg += 30)
        p.fillRect(0, gridRow(deg), kChartWidth, 1, kGrid);
    p.setRenderHint(QPainter::Antialiasing, true);
}

void drawStar(QPainter& p, QPointF at, double mag)
{
    const double r = starRadius(mag);
    const int g = starGrey(mag);
    p.setBrush(QColor(g, g, g));
    p.drawEllipse(at, r, r);
}

// The stars are taken by value, so the sort reorders a copy and leaves the catalogue untouched.
void drawStars(QPainter& p, std::vector<Star> stars)
{
    // Faint first, so that a bright star is never covered by a faint neighbour.
    std::sort(stars.begin(), stars.end(),
              [](const Star& a, const Star& b) { return a.magnitude > b.magnitude; });
    p.setPen(Qt::NoPen);
    for (const Star& s : stars) {
        const QPointF at = toChart(s.pos.raHours, s.pos.decDeg);
        drawStar(p, at, s.magnitude);
        // A star on the RA 0 h seam shows on both edges.
        const double r = starRadius(s.magnitude);
        // A star whose disc crosses an edge also gets a copy one chart width away on the other
        // side; clipping shows only the part inside.
        if (at.x() + r > kChartWidth)
            drawStar(p, at - QPointF(kChartWidth, 0), s.magnitude);
        if (at.x() - r < 0)
            drawStar(p, at + QPointF(kChartWidth, 0), s.magnitude);
    }
}

QFont labelFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    return f;
}

void drawNames(QPainter& p, const std::vector<ConstellationName>& names)
{
    p.setFont(labelFont());
    p.setPen(kNameText);
    const QFontMetrics fm(p.font());
    for (const auto& n : names) {
        const QString text = QString::fromStdString(n.abbreviation);
        // The box is the text's advance by the font's line height, centred on the position; the
        // clamps then keep it at least one pixel inside every edge.
        QRectF box(QPointF(0, 0), QSizeF(fm.horizontalAdvance(text), fm.height()));
        box.moveCenter(toChart(n.pos.raHours, n.pos.decDeg));
        // Keep the name whole rather than split over the two edges.
        box.moveLeft(std::clamp(box.left(), 1.0, kChartWidth - 1.0 - box.width()));
        box.moveTop(std::clamp(box.top(), 1.0, kChartHeight - 1.0 - box.height()));
        p.drawText(box, Qt::AlignCenter, text);
    }
}

void drawGridLabels(QPainter& p)
{
    p.setFont(labelFont());
    p.setPen(kGridText);
    const QFontMetrics fm(p.font());
    // Hour labels sit just below the equator line; declination labels sit just above their own
    // line, right of the 12 h column.
    const int equator = gridRow(0);
    for (int hour = 0; hour <= 24; hour += 2) {
        const QString text = QStringLiteral("%1h").arg(hour);
        const int col = gridColumn(hour);
        // The 0 h line is the right edge, so its label goes to the left of it.
        const int left = hour == 0 ? col - 2 - fm.horizontalAdvance(text) : col + 3;
        p.drawText(left, equator + 2 + fm.ascent(), text);
    }
    const int middle = gridColumn(12);
    for (int deg = -60; deg <= 60; deg += 30) {
        const QString sign = deg > 0 ? QStringLiteral("+") : deg < 0 ? QStringLiteral("\u2212") : QString();
        p.drawText(middle + 3, gridRow(deg) - 2 - fm.descent(),
                   sign + QStringLiteral("%1\u00b0").arg(std::abs(deg)));
    }
}

} // namespace

std::vector<QPolygonF> arcOnChart(SkyPos a, SkyPos b)
{
    const Vec3 va = unitVector(a);
    const Vec3 vb = unitVector(b);
    const double dot = std::clamp(va.x * vb.x + va.y * vb.y + va.z * vb.z, -1.0, 1.0);
    const double angle = std::acos(dot);
    // Near the pole a short arc sweeps many hours, so RA sets the steps there.
    const int steps = std::max({1, static_cast<int>(std::ceil(angle * kRadToDeg / kArcStepDeg)),
                                static_cast<int>(std::ceil(std::abs(raStep(a.raHours, b.raHours)) / kArcStepHours))});

    // Example for the step count: a 10° arc along the equator spans 0.67 h, so it takes max(10, 3)
    // = 10 steps; an arc near the pole spanning 6 h takes at least 24.
    std::vector<QPolygonF> pieces(1);
    pieces.back() << toChart(a.raHours, a.decDeg);
    SkyPos prev = a;
    for (int i = 1; i <= steps; ++i) {
        SkyPos cur = b;
        // The last step uses b itself, so the arc ends exactly on it; when the ends coincide the
        // angle is 0 and the division by sin(angle) is never reached.
        if (i < steps && angle > 0.0) {
            // Spherical interpolation between the two ends.
            const double t = double(i) / steps;
            const double wa = std::sin((1.0 - t) * angle) / std::sin(angle);
            const double wb = std::sin(t * angle) / std::sin(angle);
            cur = skyPos({wa * va.x + wb * vb.x, wa * va.y + wb * vb.y, wa * va.z + wb * vb.z});
        }
        const double d = cur.raHours - prev.raHours;
        // Consecutive points more than 12 h apart mean the arc crossed 0 h. Example: prev 23.9 h,
        // cur 0.1 h give d = −23.8 and wrap = −24, so the piece ends at 24.1 h and a new piece
        // starts at −0.1 h.
        if (std::abs(d) > 12.0) {
            const double wrap = d > 0.0 ? 24.0 : -24.0;
            pieces.back() << toChart(cur.raHours - wrap, cur.decDeg);
            pieces.emplace_back();
            pieces.back() << toChart(prev.raHours + wrap, prev.decDeg);
        }
        pieces.back() << toChart(cur.raHours, cur.decDeg);
        prev = cur;
    }
    return pieces;
}

QPainterPath milkyWayPath(const std::vector<MilkyWayRing>& rings, int level)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& ring : rings) {
        if (ring.level != level || ring.points.size() < 3)
            continue;
        // RA along the ring is unwrapped with raStep into a running total, so a ring crossing 0 h
        // runs on past 24 h or below 0 h instead of jumping.
        std::vector<double> ra{ring.points.front().raHours};
        for (std::size_t i = 1; i < ring.points.size(); ++i)
            ra.push_back(ra.back() + raStep(ring.points[i - 1].raHours, ring.points[i].raHours));
        // The total RA change once round the ring, closing step included: near 0 for an ordinary
        // patch, near ±24 h for a ring round the pole.
        const double winding =
            ra.back() + raStep(ring.points.back().raHours, ring.points.front().raHours) - ra.front();

        if (std::abs(winding) < 12.0) {
            // An ordinary patch, with copies one turn either side for a patch on the seam.
            for (double shift : {-24.0, 0.0, 24.0}) {
                QPolygonF poly;
                for (std::size_t i = 0; i < ra.size(); ++i)
                    poly << toChart(ra[i] + shift, ring.points[i].decDeg);
                path.addPolygon(poly);
                path.closeSubpath();
            }
            continue;
        }
        // Three turns cover the chart's width whatever the start; close over the top.
        QPolygonF poly;
        // The three turns are shifted by −winding, 0 and +winding and joined into one polyline
        // spanning three chart widths.
        for (int turn = -1; turn <= 1; ++turn)
            for (std::size_t i = 0; i < ra.size(); ++i)
                poly << toChart(ra[i] + turn * winding, ring.points[i].decDeg);
        // Both added points lie at y = −10, above the chart, so the polygon closes outside the
        // image over the top edge.
        poly << QPointF(poly.back().x(), -10.0) << QPointF(poly.front().x(), -10.0);
        path.addPolygon(poly);
        path.closeSubpath();
    }
    return path;
}

QImage drawChart(const SkyCatalogue& catalogue)
{
    QImage image(kChartWidth, kChartHeight, QImage::Format_RGB888);
    image.fill(kSky);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Each call paints over the ones before it, so the Milky Way stays at the bottom and the grid
    // labels end on top.
    drawMilkyWay(p, catalogue.milkyWay);
    drawFigures(p, catalogue.lines);
    drawGrid(p);
    drawStars(p, catalogue.stars);
    drawNames(p, catalogue.names);
    drawGridLabels(p);
    p.end();
    return image;
}

} // namespace starchart
