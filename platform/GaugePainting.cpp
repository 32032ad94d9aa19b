// Geometry and looks of the dial and the bar: a cream face in a dark bezel,
// black ticks with upright labels, the caption, hands with a soft shadow.

#include "platform/Angles.h"
#include "platform/Gauges.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Ink for the arc, the ticks and the labels while the gauge is enabled; disabled labels use a grey
// instead.
const QColor kInk(24, 24, 24);
const QColor kCaptionInk(48, 52, 60);

// Screen direction of a scale angle (clockwise from 9 o'clock).
QPointF direction(double angle)
{
    // Angle 0 gives (-1, 0), 9 o'clock. Because screen y grows downward, angle 90 gives (0, -1),
    // 12 o'clock, and 180 gives (1, 0), 3 o'clock.
    return {-std::cos(angle * kDegToRad), -std::sin(angle * kDegToRad)};
}

QString tickLabel(double v)
{
    // A value within 1e-9 of a whole number prints as an integer, so 10 gives "10" and not "10.0".
    // Any other value gets one decimal, so 0.5 gives "0.5".
    const double r = std::round(v);
    if (std::abs(v - r) < 1e-9) return QString::number(qint64(r));
    return QString::number(v, 'f', 1);
}

// Minor divisions per major interval: the most that stay apart on screen
// and fall on round values.
int minorDivisions(double interval, double pixels)
{
    // A step is round when it is a multiple of 0.5. For an interval of 20 over 30 pixels: 10 gives
    // 3 pixels apart, too close; 6 gives a step of 3.33, not round; 5 gives a step of 4 and 6
    // pixels apart, so 5 is taken.
    for (int n : {10, 6, 5, 4, 3, 2}) {
        const double step = interval / n;
        const bool round = std::abs(step * 2 - std::round(step * 2)) < 1e-9;
        if (pixels / n >= 4.5 && round) return n;
    }
    // One division means the callers' minor-tick loops draw nothing.
    return 1;
}

QFont pixelFont(const QFont& base, double px, bool bold = false)
{
    QFont f(base);
    // The size is rounded to whole pixels and never goes below 1.
    f.setPixelSize(std::max(1, int(std::lround(px))));
    f.setBold(bold);
    return f;
}

void paintBezel(QPainter& p, const QPainterPath& outer, const QRectF& bounds, bool enabled)
{
    // The metal runs from light at the top left to dark at the bottom right; the cream face is
    // painted over its inside afterwards.
    QLinearGradient metal(bounds.topLeft(), bounds.bottomRight());
    metal.setColorAt(0, QColor(118, 124, 132));
    metal.setColorAt(0.5, QColor(62, 67, 74));
    metal.setColorAt(1, QColor(34, 37, 41));
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(metal);
    p.drawPath(outer);
    Q_UNUSED(enabled);
}

void paintCream(QPainter& p, const QPainterPath& inner, QPointF centre, double radius,
                bool enabled)
{
    // The gradient radius is kept at 1 or more so a collapsed gauge still gets a usable gradient.
    // A disabled face is greyer.
    QRadialGradient cream(centre, std::max(radius, 1.0));
    cream.setColorAt(0, enabled ? QColor(255, 253, 244) : QColor(236, 235, 230));
    cream.setColorAt(1, enabled ? QColor(232, 226, 208) : QColor(214, 212, 206));
    p.setPen(QPen(QColor(0, 0, 0, 90), 1.2));
    p.setBrush(cream);
    p.drawPath(inner);
}

}  // namespace

// ---- TAngularGauge ------------------------------------------------------

TAngularGauge::TAngularGauge(QWidget* parent) : TCustomGauge(parent) {}

void TAngularGauge::setScaleAngles(double start, double end)
{
    scaleStart = start;
    scaleEnd = end;
    // Angles use the convention of direction(); the cached face is dropped so the next paint
    // redraws the scale.
    invalidateFace();
}

double TAngularGauge::Sweep() const
{
    // fmod keeps the sign, so start 300 and end 60 give -240 and then 120. Equal ends give 0,
    // which becomes 360, a full circle.
    double s = std::fmod(scaleEnd - scaleStart, 360.0);
    if (s <= 1e-9) s += 360;
    return s;
}

// fraction() clamps to 0..1, so out-of-range values sit at the scale's ends.
double TAngularGauge::angleOf(double v) const { return scaleStart + fraction(v) * Sweep(); }

TAngularGauge::Geometry TAngularGauge::geometry() const
{
    // The scale's extent in units of the radius: the arc, the hub and, for a
    // part circle, the band under the hub where the caption goes.
    QRectF box(QPointF(0, 0), QSizeF(0, 0));
    const double sweep = Sweep();
    // Each point taken stretches the box, which starts at the centre point, so the hub's position
    // is always inside it.
    auto take = [&](double a) {
        const QPointF d = direction(a);
        box.setLeft(std::min(box.left(), d.x()));
        box.setRight(std::max(box.right(), d.x()));
        box.setTop(std::min(box.top(), d.y()));
        box.setBottom(std::max(box.bottom(), d.y()));
    };
    take(scaleStart);
    take(scaleStart + sweep);
    // The arc's extreme points lie on its ends and on each multiple of 90 degrees strictly inside
    // it. The end itself was taken just above.
    for (double a = std::ceil(scaleStart / 90) * 90; a < scaleStart + sweep; a += 90) take(a);
    box.setBottom(std::max(box.bottom(), sweep >= 270 ? 0.0 : 0.36));
    box.setTop(std::min(box.top(), -0.12));
    box.setLeft(std::min(box.left(), -0.12));
    box.setRight(std::max(box.right(), 0.12));
    box.adjust(-0.1, -0.1, 0.1, 0.1);  // the bezel
    const double margin = 2;
    const double w = std::max(width() - 2 * margin, 10.0);
    const double h = std::max(height() - 2 * margin, 10.0);
    // Take start 0 and sweep 180 in a 224x160 widget. The box is x -1.1..1.1 and y -1.1..0.46, w
    // is 220 and h is 156, so radius = min(100, 100) = 100. The centre moves down by 0.32 * 100,
    // to (112, 112).
    const double radius = std::min(w / box.width(), h / box.height());
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) - box.center() * radius;
    return {centre, radius};
}

QPointF TAngularGauge::Centre() const { return geometry().centre; }
double TAngularGauge::Radius() const { return geometry().radius; }
// The hub is 7% of the radius, but never smaller than 4 pixels.
double TAngularGauge::hubRadius() const { return std::max(4.0, Radius() * 0.07); }

QTransform TAngularGauge::handTransform(double v) const
{
    const Geometry g = geometry();
    QTransform t;
    t.translate(g.centre.x(), g.centre.y());
    // rotate(a) turns +x to (cos a, sin a), while direction(a) is its negative, hence the extra
    // half turn.
    t.rotate(angleOf(v) + 180);  // the hand's +x to the value's direction
    return t;
}

double TAngularGauge::ValueAt(QPointF p) const
{
    const QPointF d = p - Centre();
    if (std::hypot(d.x(), d.y()) < 1e-9) return Min();
    // This inverts direction(). atan2 can return a negative angle, and the fmod and the correction
    // below bring rel into 0..360.
    const double angle = std::atan2(-d.y(), -d.x()) / kDegToRad;
    double rel = std::fmod(angle - scaleStart, 360.0);
    if (rel < 0) rel += 360;
    const double sweep = Sweep();
    double f;
    if (rel <= sweep) f = rel / sweep;
    else f = (rel - sweep) < (360 - rel) ? 1 : 0;  // below the scale: the nearer end
    return Min() + f * (Max() - Min());
}

void TAngularGauge::paintFace(QPainter& p)
{
    const Geometry g = geometry();
    const QPointF c = g.centre;
    const double r = g.radius;
    const double sweep = Sweep();
    // At 270 degrees or more the bezel is round; a smaller arc gets a rounded rectangle filling
    // the widget.
    const bool full = sweep >= 270;

    // Bezel and face.
    QPainterPath outer, inner;
    QRectF bounds;
    if (full) {
        bounds = QRectF(c.x() - 1.1 * r, c.y() - 1.1 * r, 2.2 * r, 2.2 * r);
        outer.addEllipse(bounds);
        inner.addEllipse(c, 1.1 * r - 4, 1.1 * r - 4);
    } else {
        bounds = QRectF(2, 2, width() - 4, height() - 4);
        outer.addRoundedRect(bounds, 8, 8);
        inner.addRoundedRect(bounds.adjusted(4, 4, -4, -4), 5, 5);
    }
    paintBezel(p, outer, bounds, isEnabled());
    paintCream(p, inner, c, 1.2 * r, isEnabled());

    // Scale arc and ticks.
    const double major = 0.12 * r, minor = 0.06 * r;
    const int n = MajorTicks();
    // setMajorTicks keeps the count at two or more, so n - 1 is at least 1 when the count comes
    // through that setter.
    const double interval = (Max() - Min()) / (n - 1);
    // This is the arc length between major ticks: sweep 180, r 100 and 6 ticks give π·100/5, about
    // 62.8 pixels.
    const double arcPixels = sweep * kDegToRad * r / (n - 1);
    const int divisions = minorDivisions(std::abs(interval), arcPixels);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 1.2));
    const QRectF arcRect(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // drawArc counts counter-clockwise from 3 o'clock in 1/16 degree.
    p.drawArc(arcRect, int(std::lround((180 - scaleStart) * 16)), int(std::lround(-sweep * 16)));
    // A round dial leaves out the tick at the scale's end, and labels below likewise. On a full
    // circle that tick would lie on the first one.
    for (int i = 0; i < n - 1 || (!full && i == n - 1); ++i) {
        const double a = scaleStart + sweep * i / (n - 1);
        const QPointF d = direction(a);
        p.setPen(QPen(kInk, std::max(1.5, r * 0.018), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(c + d * r, c + d * (r - major));
        if (i == n - 1) break;
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::FlatCap));
        for (int k = 1; k < divisions; ++k) {
            const QPointF m = direction(a + sweep / (n - 1) * k / divisions);
            // With an even number of divisions, the middle minor tick is half as long again; for
            // 10, that is k = 5.
            const double len = (divisions % 2 == 0 && k == divisions / 2) ? minor * 1.5 : minor;
            p.drawLine(c + m * r, c + m * (r - len));
        }
    }

    // Labels, upright, inside the ticks: a size smaller when they would
    // touch, then every second (third, ...) one.
    const int labels = full ? n - 1 : n;
    std::vector<QRectF> rects;
    auto placeLabels = [&](const QFont& f) {
        const QFontMetricsF fm(f);
        rects.clear();
        for (int i = 0; i < labels; ++i) {
            const QString text = tickLabel(Min() + interval * i);
            // Digits have no descenders, so the box is the cap height plus 2 pixels.
            const QSizeF size(fm.horizontalAdvance(text), fm.capHeight() + 2);
            const QPointF d = direction(scaleStart + sweep * i / (n - 1));
            // Extent is half the label's size along the tick's direction: half the width at 9
            // o'clock, half the height at 12. The label's nearest edge thus stays 3 pixels inside
            // the major ticks.
            const double extent = std::abs(d.x()) * size.width() / 2 + std::abs(d.y()) * size.height() / 2;
            const QPointF at = c + d * (r - major - 3 - extent);
            rects.emplace_back(at.x() - size.width() / 2, at.y() - size.height() / 2, size.width(),
                               size.height());
        }
    };
    // This compares each shown label with the next one shown, with 2 pixels of slack across and 1
    // up and down. On a round dial it also compares the last shown label with the first. For 10
    // labels and step 3 that pair is 9 and 0.
    auto crowded = [&](int step) {
        for (int i = 0; i + step < labels; i += step)
            if (rects[i].adjusted(-2, -1, 2, 1).intersects(rects[i + step])) return true;
        if (full && labels > step) {
            const int last = ((labels - 1) / step) * step;
            if (last != 0 && rects[last].adjusted(-2, -1, 2, 1).intersects(rects[0])) return true;
        }
        return false;
    };
    // The font starts at 12% of the radius within 8..15 pixels. It shrinks a pixel at a time until
    // the labels clear each other, but not below max(8, 80%); from 15 that floor is 12.
    const double largest = std::clamp(r * 0.12, 8.0, 15.0);
    QFont labelFont;
    for (double px = largest; ; px -= 1) {
        labelFont = pixelFont(font(), px);
        placeLabels(labelFont);
        if (px <= std::max(8.0, largest * 0.8) || !crowded(1)) break;
    }
    // Then the step grows until the shown labels clear each other; if even the largest step still
    // collides, only the first label is left.
    int every = 1;
    while (every < labels && crowded(every)) ++every;
    p.setFont(labelFont);
    p.setPen(isEnabled() ? kInk : QColor(90, 90, 90));
    for (int i = 0; i < labels; i += every) {
        const QString text = tickLabel(Min() + interval * i);
        p.drawText(rects[i].adjusted(-2, -2, 2, 2), Qt::AlignCenter, text);
    }

    // Caption: under the hub on a part circle, in the lower half of a dial.
    if (!Caption().isEmpty()) {
        // The caption font is bold, at 13% of the radius within 9..15 pixels.
        const QFont cf = pixelFont(font(), std::clamp(r * 0.13, 9.0, 15.0), true);
        p.setFont(cf);
        p.setPen(isEnabled() ? kCaptionInk : QColor(110, 110, 110));
        const double h = QFontMetricsF(cf).height();
        // On a part circle the caption sits just under the hub, in the 0.36-radius band that
        // geometry() reserves below the centre.
        const double y = full ? c.y() + 0.42 * r : c.y() + hubRadius() + 0.04 * r;
        p.drawText(QRectF(c.x() - r, y, 2 * r, h + 2), Qt::AlignHCenter | Qt::AlignTop, Caption());
    }
}

// ---- TLinearGauge -------------------------------------------------------

TLinearGauge::TLinearGauge(QWidget* parent) : TCustomGauge(parent) {}

namespace {

// Both bar fonts follow the widget's width, within fixed pixel limits.
QFont barLabelFont(const QWidget& w) { return pixelFont(w.font(), std::clamp(w.width() * 0.11, 8.0, 12.0)); }
QFont barCaptionFont(const QWidget& w) { return pixelFont(w.font(), std::clamp(w.width() * 0.12, 9.0, 13.0), true); }

}  // namespace

const TLinearGauge::BarLayout& TLinearGauge::bar() const
{
    // The layout is kept until the size changes or invalidateFace bumps the generation, which
    // caption, range, tick count, font, enable state and resizing all do.
    if (barGeneration == FaceGeneration() && barSize == size()) return barCache;
    const TLinearGauge& g = *this;
    const QFontMetricsF lm(barLabelFont(g));
    const QFontMetricsF cm(barCaptionFont(g));
    BarLayout& l = barCache;
    l.captionHeight = g.Caption().isEmpty() ? 0 : cm.height() + 4;
    // Half a cap height keeps the top label inside the face. With no caption and a cap height of
    // 8, top is 8 + 4 + 2 = 14.
    l.top = 8 + l.captionHeight + lm.capHeight() / 2 + 2;
    l.bottom = g.height() - 10 - lm.capHeight() / 2;
    double labelWidth = 0;
    const int n = g.MajorTicks();
    for (int i = 0; i < n; ++i)
        labelWidth = std::max(labelWidth, lm.horizontalAdvance(tickLabel(g.Min() + (g.Max() - g.Min()) * i / (n - 1))));
    l.labelRight = 9 + labelWidth;
    const double trackWidth = std::clamp(g.width() * 0.11, 6.0, 12.0);
    const double trackLeft = l.labelRight + 12;
    l.track = QRectF(trackLeft, l.top - 3, trackWidth, l.bottom - l.top + 6);
    // This is the hands' pivot, 9 pixels in from the right edge but never less than 12 pixels
    // right of the groove.
    l.base = std::max(trackLeft + trackWidth + 12, g.width() - 9.0);
    barGeneration = FaceGeneration();
    barSize = size();
    return l;
}

double TLinearGauge::ScaleTop() const { return bar().top; }
double TLinearGauge::ScaleBottom() const { return bar().bottom; }
QRectF TLinearGauge::Track() const { return bar().track; }
double TLinearGauge::reachRight() const { return bar().base; }

double TLinearGauge::yOf(double v) const
{
    const BarLayout& l = bar();
    // Fraction 0 is at the bottom. With top 14, bottom 194 and fraction 0.25, y is 194 - 45 = 149.
    return l.bottom - fraction(v) * (l.bottom - l.top);
}

double TLinearGauge::handScale() const
{
    const BarLayout& l = bar();
    // handShape multiplies a hand's Length by this, so a hand of Length 1 reaches from the pivot
    // to the groove's left edge.
    return l.base - l.track.left();
}

QTransform TLinearGauge::handTransform(double v) const
{
    QTransform t;
    t.translate(reachRight(), yOf(v));
    t.rotate(180);  // pointing left, at the scale
    return t;
}

double TLinearGauge::ValueAt(QPointF p) const
{
    const BarLayout& l = bar();
    const double span = l.bottom - l.top;
    // Points above the scale give Max and points below it give Min; a zero span gives Min.
    const double f = span > 0 ? std::clamp((l.bottom - p.y()) / span, 0.0, 1.0) : 0;
    return Min() + f * (Max() - Min());
}

void TLinearGauge::paintFace(QPainter& p)
{
    const BarLayout& l = bar();
    const QRectF bounds(2, 2, width() - 4, height() - 4);
    QPainterPath outer, inner;
    outer.addRoundedRect(bounds, 7, 7);
    inner.addRoundedRect(bounds.adjusted(4, 4, -4, -4), 4, 4);
    paintBezel(p, outer, bounds, isEnabled());
    paintCream(p, inner, bounds.center(), std::max(width(), height()) * 0.6, isEnabled());

    if (!Caption().isEmpty()) {
        p.setFont(barCaptionFont(*this));
        p.setPen(isEnabled() ? kCaptionInk : QColor(110, 110, 110));
        p.drawText(QRectF(6, 7, width() - 12, l.captionHeight), Qt::AlignHCenter | Qt::AlignTop,
                   Caption());
    }

    // The groove.
    QLinearGradient groove(l.track.topLeft(), l.track.topRight());
    groove.setColorAt(0, QColor(150, 146, 136));
    groove.setColorAt(0.5, QColor(250, 248, 240));
    groove.setColorAt(1, QColor(190, 186, 176));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(groove);
    p.drawRoundedRect(l.track, 3, 3);

    // Ticks left of the groove, labels left of the ticks.
    const int n = MajorTicks();
    const double interval = (Max() - Min()) / (n - 1);
    // Screen distance between major ticks; ticks are placed from the bottom up.
    const double pixels = (l.bottom - l.top) / (n - 1);
    const int divisions = minorDivisions(std::abs(interval), pixels);
    // Ticks end 1 pixel left of the groove.
    const double x1 = l.track.left() - 1;
    for (int i = 0; i < n; ++i) {
        const double y = l.bottom - pixels * i;
        p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(x1 - 9, y), QPointF(x1, y));
        if (i == n - 1) break;
        p.setPen(QPen(kInk, 1, Qt::SolidLine, Qt::FlatCap));
        for (int k = 1; k < divisions; ++k) {
            const double ym = y - pixels * k / divisions;
            const double len = (divisions % 2 == 0 && k == divisions / 2) ? 6 : 4;
            p.drawLine(QPointF(x1 - len, ym), QPointF(x1, ym));
        }
    }
    const QFont lf = barLabelFont(*this);
    const QFontMetricsF fm(lf);
    // The step grows until labels are at least a cap height plus 3 pixels apart: 8 pixels per tick
    // with a cap height of 8 needs 11, so every second label.
    int every = 1;
    while (every < n && pixels * every < fm.capHeight() + 3) ++every;
    p.setFont(lf);
    p.setPen(isEnabled() ? kInk : QColor(90, 90, 90));
    for (int i = 0; i < n; i += every) {
        const double y = l.bottom - pixels * i;
        // Each label is right-aligned to end at labelRight and is vertically centred on its tick.
        p.drawText(QRectF(0, y - fm.height() / 2, l.labelRight, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, tickLabel(Min() + interval * i));
    }
}
