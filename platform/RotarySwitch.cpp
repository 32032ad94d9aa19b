// The rotary switch: a knob with a pointer on a skirt with a mark per
// position, the captions around it; the whole centred in the widget.

#include "platform/Angles.h"
#include "platform/Application.h"
#include "platform/Switches.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSkirt = 1.3;  // the skirt's radius, in knob radii

QPointF direction(double angle) { return {-std::cos(angle * kDegToRad), -std::sin(angle * kDegToRad)}; }

// Signed difference of two angles, in (-180, 180].
double angleDiff(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

}  // namespace

// The switch shows the mode in force, so only a click may turn it: keys and
// the wheel pass it by, and it takes the focus only from a click.
TRotarySwitch::TRotarySwitch(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    resize(160, 120);
}

void TRotarySwitch::setPositions(const QStringList& captions)
{
    positions = captions;
    position = std::clamp(position, 0, std::max(0, int(positions.size()) - 1));
    update();
}

void TRotarySwitch::setPosition(int i)
{
    const int held = std::clamp(i, 0, std::max(0, int(positions.size()) - 1));
    if (held == position) return;
    position = held;
    update();
}

TRotarySwitch::Layout TRotarySwitch::layout() const
{
    const QFontMetricsF fm(LabelFont);
    const int n = int(positions.size());
    auto place = [&](double knob, QPointF centre, Layout& l) {
        l.centre = centre;
        l.knob = knob;
        l.labels.clear();
        for (int i = 0; i < n; ++i) {
            const QSizeF size(fm.horizontalAdvance(positions[i]) + 2, fm.height());
            const QPointF d = direction(angleOf(i));
            const double extent = std::abs(d.x()) * size.width() / 2 + std::abs(d.y()) * size.height() / 2;
            const QPointF at = centre + d * (knob * kSkirt + 4 + extent);
            l.labels.emplace_back(at - QPointF(size.width() / 2, size.height() / 2), size);
        }
    };
    auto bounds = [&](const Layout& l) {
        const double s = l.knob * kSkirt;
        QRectF b(l.centre - QPointF(s, s), QSizeF(2 * s, 2 * s));
        for (const QRectF& r : l.labels) b = b.united(r);
        return b;
    };
    // The largest knob whose skirt and captions fit, then centre the lot.
    const QRectF room = QRectF(rect()).adjusted(4, 4, -4, -4);
    Layout l;
    double lo = 4, hi = std::max(4.0, std::min(room.width(), room.height()) / 2);
    for (int k = 0; k < 24; ++k) {
        const double mid = (lo + hi) / 2;
        place(mid, QPointF(0, 0), l);
        const QRectF b = bounds(l);
        if (b.width() <= room.width() && b.height() <= room.height()) lo = mid;
        else hi = mid;
    }
    place(lo, QPointF(0, 0), l);
    const QPointF shift = room.center() - bounds(l).center();
    place(lo, shift, l);
    return l;
}

QPointF TRotarySwitch::KnobCentre() const { return layout().centre; }
double TRotarySwitch::KnobRadius() const { return layout().knob; }

QRectF TRotarySwitch::LabelRect(int i) const
{
    const Layout l = layout();
    return i >= 0 && i < int(l.labels.size()) ? l.labels[i] : QRectF();
}

int TRotarySwitch::PositionAt(QPointF p) const
{
    const Layout l = layout();
    for (int i = 0; i < int(l.labels.size()); ++i)
        if (l.labels[i].adjusted(-3, -3, 3, 3).contains(p)) return i;
    const QPointF d = p - l.centre;
    const double r = std::hypot(d.x(), d.y());
    if (r < l.knob * 0.15 || r > l.knob * kSkirt + 6) return -1;
    const double angle = std::atan2(-d.y(), -d.x()) / kDegToRad;
    for (int i = 0; i < int(positions.size()); ++i)
        if (std::abs(angleDiff(angle, angleOf(i))) <= StepAngle / 2) return i;
    return -1;
}

void TRotarySwitch::ClickAt(int i)
{
    if (i < 0 || i >= int(positions.size())) return;
    setPosition(i);
    if (auto handler = OnClick) handler(this);
}

void TRotarySwitch::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) return;
    const int i = PositionAt(e->position());
    if (i < 0) return;
    turning = true;
    setPosition(i);
}

void TRotarySwitch::mouseMoveEvent(QMouseEvent* e)
{
    if (!turning || positions.isEmpty()) return;
    // Dragging turns the knob along to the position nearest the pointer.
    const QPointF d = e->position() - KnobCentre();
    if (std::hypot(d.x(), d.y()) < 3) return;
    const double angle = std::atan2(-d.y(), -d.x()) / kDegToRad;
    int best = position;
    double bestDiff = 360;
    for (int i = 0; i < int(positions.size()); ++i) {
        const double diff = std::abs(angleDiff(angle, angleOf(i)));
        if (diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    if (best != position) setPosition(best);
}

void TRotarySwitch::mouseReleaseEvent(QMouseEvent* e)
{
    if (!turning || e->button() != Qt::LeftButton) return;
    turning = false;
    // The click ends wherever the button is released, so the handler always
    // sees the position the operator turned to.
    const int i = PositionAt(e->position());
    HandleEvent([this, i] { ClickAt(i >= 0 ? i : position); });
}

void TRotarySwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const Layout l = layout();
    const QPointF c = l.centre;
    const double k = l.knob;

    // Skirt: a brushed plate with a mark at each position.
    QRadialGradient plate(c, k * kSkirt);
    plate.setColorAt(0, QColor(236, 236, 232));
    plate.setColorAt(0.8, QColor(206, 206, 200));
    plate.setColorAt(1, QColor(150, 150, 146));
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(plate);
    p.drawEllipse(c, k * kSkirt, k * kSkirt);
    p.setPen(QPen(QColor(20, 20, 20), std::max(1.5, k * 0.06), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < int(positions.size()); ++i) {
        const QPointF d = direction(angleOf(i));
        p.drawLine(c + d * (k * 1.06), c + d * (k * (kSkirt - 0.06)));
    }

    // Knob: dark, with a lit rim and a white pointer.
    QRadialGradient body(c - QPointF(k * 0.3, k * 0.35), k * 1.3);
    body.setColorAt(0, isEnabled() ? QColor(96, 98, 104) : QColor(140, 140, 140));
    body.setColorAt(0.7, isEnabled() ? QColor(38, 40, 44) : QColor(100, 100, 100));
    body.setColorAt(1, QColor(16, 16, 18));
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(body);
    p.drawEllipse(c, k, k);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, k * 0.86, k * 0.86);
    if (!positions.isEmpty()) {
        const QPointF d = direction(angleOf(position));
        p.setPen(QPen(QColor(250, 250, 250), std::max(2.0, k * 0.12), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + d * (k * 0.3), c + d * (k * 0.86));
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawEllipse(c, k * kSkirt + 2, k * kSkirt + 2);
    }

    p.setFont(LabelFont);
    p.setPen(isEnabled() ? LabelColor : QColor(128, 128, 128));
    for (int i = 0; i < int(positions.size()); ++i) p.drawText(l.labels[i], Qt::AlignCenter, positions[i]);
}
