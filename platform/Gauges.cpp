// Gauge behaviour: values, hands, selection, dragging and the wheel. The
// geometry and the painting of the two kinds of gauge are in
// GaugePainting.cpp.

#include "platform/Gauges.h"

#include "platform/Application.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// ---- TGaugeHand -----------------------------------------------------------

TGaugeHand::TGaugeHand(TCustomGauge* g) : gauge(g) {}

namespace {

// Whether a new value draws differently; NaN counts as equal to NaN, so an
// unchanged value never costs a repaint.
bool drawsAlike(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

void TGaugeHand::setValue(double v)
{
    // The timers set every hand each tick, mostly to the value it has: repaint
    // only a moved hand. The change event still runs on every assignment.
    const double was = value;
    value = v;
    if (!drawsAlike(was, v)) gauge->handMoved(*this, was, v);
    // A copy, so that a handler may rebind the event while it runs.
    if (auto handler = OnChange) handler(this, value, gauge->Min(), gauge->Max());
}

QColor TGaugeHand::ShownColor() const
{
    const QColor base = Color.isValid() ? Color : QColor(Qt::transparent);
    QColor c = base;
    if (gauge->SelectedHand() == this) c = SelectedColor.isValid() ? SelectedColor : base;
    if (gauge->HotHand() == this) {
        if (HotColor.isValid()) c = HotColor;
        else if (c.alpha() > 0) c = c.lighter(135);
    }
    return c;
}

void TGaugeHand::setColor(const QColor& c) { Color = c; gauge->handChanged(); }
void TGaugeHand::setSelectedColor(const QColor& c) { SelectedColor = c; gauge->handChanged(); }
void TGaugeHand::setHotColor(const QColor& c) { HotColor = c; gauge->handChanged(); }
void TGaugeHand::setLength(double v) { Length = v; gauge->handChanged(); }
void TGaugeHand::setTailIndentSize(double v) { TailIndentSize = v; gauge->handChanged(); }
void TGaugeHand::setTipWidth(double v) { TipWidth = v; gauge->handChanged(); }
void TGaugeHand::setTailLength(double v) { TailLength = v; gauge->handChanged(); }
void TGaugeHand::setTailWidth(double v) { TailWidth = v; gauge->handChanged(); }

// ---- TCustomGauge: values ---------------------------------------------------

TCustomGauge::TCustomGauge(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);  // for the hand under the mouse
}

TCustomGauge::~TCustomGauge() = default;

double TCustomGauge::clampToRange(double v) const
{
    const double lo = std::min(min, max), hi = std::max(min, max);
    if (std::isnan(v)) return lo;
    return std::clamp(v, lo, hi);
}

double TCustomGauge::fraction(double v) const
{
    if (max == min) return 0;
    // A value not a number, or a range without end, puts nothing beyond
    // the scale: at its start.
    const double f = (v - min) / (max - min);
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

void TCustomGauge::setRange(double lo, double hi)
{
    min = lo;
    max = hi;
    if (!loading) value = clampToRange(value);
    invalidateFace();
}

void TCustomGauge::setValue(double v)
{
    const double was = value;
    value = loading ? v : clampToRange(v);
    if (!drawsAlike(was, value)) ownValueMoved(was, value);
}

void TCustomGauge::setLoading(bool on)
{
    loading = on;
    if (!loading) value = clampToRange(value);
    update();
}

void TCustomGauge::setCaption(const QString& c) { caption = c; invalidateFace(); }
void TCustomGauge::setMajorTicks(int n) { majorTicks = std::max(n, 2); invalidateFace(); }
void TCustomGauge::setOwnHandColor(const QColor& c) { OwnHandColor = c; update(); }
void TCustomGauge::setOwnHandLength(double v) { OwnHandLength = v; update(); }
void TCustomGauge::setOwnHandVisible(bool on) { OwnHandVisible = on; update(); }
void TCustomGauge::handChanged() { update(); }

void TCustomGauge::invalidateFace()
{
    face = QImage();
    ++faceGeneration;
    update();
}

// ---- TCustomGauge: picking ----------------------------------------------

TGaugeHand* TCustomGauge::hotAt(QPointF p) const
{
    QPainterPathStroker stroker;
    stroker.setWidth(6);  // a little slack around thin hands
    TGaugeHand* best = nullptr;
    // In drawing order, so that among equals the one on top stays.
    for (const auto& it : hands) {
        const TGaugeHand& h = *it;
        if (best && h.PickOrder < best->PickOrder) continue;
        bool invertible = false;
        const QTransform back = handTransform(clampToRange(h.Value())).inverted(&invertible);
        if (!invertible) continue;
        const QPointF local = back.map(p);
        const QPainterPath& shape = handShape(h).fill;
        if (shape.contains(local) || stroker.createStroke(shape).contains(local)) best = it.get();
    }
    return best;
}

TGaugeHand* TCustomGauge::handAt(QPointF p) const
{
    if (TGaugeHand* h = hotAt(p)) return h;
    const double at = fraction(ValueAt(p));
    TGaugeHand* best = nullptr;
    double bestDistance = 2;
    for (const auto& h : hands) {
        double d = std::abs(fraction(h->Value()) - at);
        if (wraps()) d = std::min(d, 1 - d);
        if (d < bestDistance || (best && d == bestDistance && h->PickOrder >= best->PickOrder)) {
            bestDistance = d;
            best = h.get();
        }
    }
    return best;
}

// ---- TCustomGauge: events -----------------------------------------------

void TCustomGauge::paintEvent(QPaintEvent* e)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (face.isNull() || face.size() != pixels) {
        face = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        face.setDevicePixelRatio(dpr);
        face.fill(Qt::transparent);
        QPainter fp(&face);
        fp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        paintFace(fp);
    }
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painting = e->region();
    blit(p, painting, QPoint(0, 0), face);
    paintHands(p);
    painting = QRegion();
}

void TCustomGauge::resizeEvent(QResizeEvent*) { invalidateFace(); }

void TCustomGauge::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        dragging = false;
        invalidateFace();
    } else if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange) {
        invalidateFace();
    }
    QWidget::changeEvent(e);
}

void TCustomGauge::mousePressEvent(QMouseEvent* e)
{
    if (!isEnabled() || e->button() != Qt::LeftButton) return;
    TGaugeHand* h = handAt(e->position());
    if (!h) return;
    selected = h;
    hot = h;
    dragging = true;
    update();
}

void TCustomGauge::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging && selected && isEnabled()) {
        TGaugeHand* h = selected;
        const double v = ValueAt(e->position());
        // After an error the drag ends, so one error shows one box.
        if (!HandleEvent([h, v] { h->setValue(v); })) dragging = false;
        return;
    }
    TGaugeHand* now = hotAt(e->position());
    if (now != hot) {
        hot = now;
        update();
    }
}

void TCustomGauge::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging = false;
    hot = hotAt(e->position());
    update();
}

void TCustomGauge::wheelEvent(QWheelEvent* e)
{
    const double steps = e->angleDelta().y() / 120.0;
    if (!isEnabled() || !selected || steps == 0) {
        e->ignore();
        return;
    }
    e->accept();
    TGaugeHand* h = selected;
    const double v = h->Value() + steps * (max - min) / 100;
    HandleEvent([h, v] { h->setValue(v); });
}

void TCustomGauge::leaveEvent(QEvent*)
{
    if (dragging) return;
    hot = nullptr;
    update();
}
