// Hands: their shapes (built once per look and size), where a hand paints,
// and the painting itself. A moved hand repaints only the pixels it left and
// the pixels it covers now, so a tick that nudges one hand does not repaint
// the whole face or the window behind the gauge; the hands it passes over
// (every dial hand shares the hub) are copied from their last drawing.

#include "platform/Gauges.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

// The soft shadow lies this far right and down of the hand, in pixels.
const QPointF kShadowOffset(1.5, 2);
constexpr double kOutlineWidth = 0.8;
// Antialiasing touches the pixel next to the geometry; one more for safety.
constexpr int kMargin = 2;

// No widget is near this many pixels across: a measure beyond it draws the
// same, and one not finite would crash the path operations.
constexpr double kFar = 1e5;

double drawable(double measure)
{
    return std::isnan(measure) ? 0 : std::clamp(measure, -kFar, kFar);
}

// A blade from `indent` to `length` along +x, its width running from
// `baseWidth` at the origin to `tipWidth` at the tip, and a tail behind the
// origin.
QPainterPath needle(double length, double indent, double tipWidth, double baseWidth,
                    double tailLength, double tailWidth)
{
    length = drawable(length);
    indent = drawable(indent);
    tipWidth = drawable(tipWidth);
    baseWidth = drawable(baseWidth);
    tailLength = drawable(tailLength);
    tailWidth = drawable(tailWidth);
    QPainterPath path;
    const double start = std::min(indent, length);
    const double t = length > 0 ? start / length : 0;
    const double startWidth = baseWidth + (tipWidth - baseWidth) * t;
    QPolygonF blade;
    blade << QPointF(start, -startWidth / 2) << QPointF(length, -tipWidth / 2)
          << QPointF(length, tipWidth / 2) << QPointF(start, startWidth / 2);
    path.addPolygon(blade);
    path.closeSubpath();
    if (tailLength > 0 && tailWidth > 0) {
        path.addRect(QRectF(-tailLength, -tailWidth / 2, tailLength + start, tailWidth));
    }
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

// The needle for these measures, rebuilt only when one of them changed.
const THandShape& cachedNeedle(THandShapeCache& cache, const std::array<double, 6>& m)
{
    if (cache.built && cache.key == m) return cache.shape;
    THandShape& s = cache.shape;
    s.fill = needle(m[0], m[1], m[2], m[3], m[4], m[5]);
    // The outline's pen reaches half its width out; a thin pen is drawn as
    // a hairline, a pixel wide.
    s.bounds = s.fill.boundingRect().adjusted(-1, -1, 1, 1);
    cache.key = m;
    cache.built = true;
    cache.sprite.image = QImage();
    return s;
}

QImage emptyImage(QSize pixels, qreal dpr)
{
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
}

QRect onWidget(const QTransform& t, const QRectF& local)
{
    const QRectF r = t.mapRect(local);
    return r.united(r.translated(kShadowOffset))
        .toAlignedRect()
        .adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

}  // namespace

const THandShape& TCustomGauge::handShape(const TGaugeHand& h) const
{
    return cachedNeedle(h.shapeCache, {h.Length * handScale(), h.TailIndentSize * hubRadius(),
                                       h.TipWidth, h.TailWidth, h.TailLength, h.TailWidth});
}

const THandShape& TCustomGauge::ownHandShape() const
{
    const double length = OwnHandLength * handScale();
    return cachedNeedle(ownShapeCache, {length, 0, 2, 5, std::min(14.0, length * 0.2), 5});
}

QRect TCustomGauge::handBounds(const THandShape& s, double v) const
{
    // A wide hand reaches far past the widget; its sprite need not.
    return onWidget(handTransform(v), s.bounds).intersected(rect());
}

QRegion TCustomGauge::handRegion(const THandShape& s, double v) const
{
    // A slanted hand's bounding box is mostly face: cover it in slices
    // along its length, which hug the hand like a staircase.
    const QTransform t = handTransform(v);
    const QRectF b = s.bounds;
    const int slices = std::clamp(int(std::ceil(b.width() / 20)), 1, 12);
    QRegion r;
    for (int i = 0; i < slices; ++i) {
        const double x0 = b.left() + b.width() * i / slices;
        const double x1 = b.left() + b.width() * (i + 1) / slices;
        r += onWidget(t, QRectF(x0, b.top(), x1 - x0, b.height()));
    }
    return r;
}

// Qt drops the repaints of a hidden gauge; skip working out their regions.
bool TCustomGauge::showing() const { return isVisible() && updatesEnabled(); }

void TCustomGauge::handMoved(const TGaugeHand& h, double from, double to)
{
    if (!showing() || h.ShownColor().alpha() == 0) return;
    const THandShape& s = handShape(h);
    update(handRegion(s, from) + handRegion(s, to));
}

void TCustomGauge::ownValueMoved(double from, double to)
{
    if (!showing() || !OwnHandVisible || OwnHandColor.alpha() == 0) return;
    const THandShape& s = ownHandShape();
    update(handRegion(s, from) + handRegion(s, to));
}

void TLinearGauge::ownValueMoved(double from, double to)
{
    if (!showing() || !OwnHandVisible || OwnHandColor.alpha() == 0) return;
    // The column's top and the line across the groove moved; below them the
    // column looks the same.
    const QRectF track = bar().track;
    const double y0 = std::min(yOf(from), yOf(to)), y1 = std::max(yOf(from), yOf(to));
    update(QRectF(track.left() - 2, y0 - 2, track.width() + 4, y1 - y0 + 4)
               .toAlignedRect()
               .adjusted(-kMargin, -kMargin, kMargin, kMargin));
}

void TCustomGauge::blit(QPainter& p, const QRegion& where, QPoint at, const QImage& img) const
{
    // Under the paint event's many-rectangle clip every pixel run is blended
    // on its own, handed out to worker threads once there are enough of them;
    // rectangle by rectangle the image is copied in one go.
    p.save();
    for (const QRect& r : where) {
        p.setClipRect(r);
        p.drawImage(at, img);
    }
    p.restore();
}

void TCustomGauge::paintHand(QPainter& p, const TGaugeHand& h) const
{
    handShape(h);  // brings the hand's cache up to its look and size
    paintHand(p, h.shapeCache, h.Value(), h.ShownColor());
}

void TCustomGauge::paintOwnHand(QPainter& p) const
{
    ownHandShape();  // brings the cache up to the own hand's look and size
    paintHand(p, ownShapeCache, Value(), OwnHandColor);
}

void TCustomGauge::paintHand(QPainter& p, THandShapeCache& cache, double v, const QColor& c) const
{
    if (c.alpha() == 0) return;
    const THandShape& shape = cache.shape;
    auto& last = cache.sprite;
    const bool alike = !last.image.isNull() && last.value == v && last.colour == c &&
                       last.generation == FaceGeneration() && last.size == size() &&
                       last.image.devicePixelRatio() == devicePixelRatioF();
    const QRect box = alike ? last.box : handBounds(shape, v);
    const QRegion where = painting.intersected(box).intersected(handClip());
    // Hands away from the repainted pixels cost nothing.
    if (where.isEmpty()) return;
    if (alike) {
        blit(p, where, box.topLeft(), last.image);
        return;
    }

    // The shadow, the blade and the outline are composed in a small sprite
    // that then goes over the face: a translucent fill straight onto the face
    // costs many times more than these opaque or replacing fills.
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(box.size()) * dpr).toSize();
    QImage sprite = emptyImage(pixels, dpr);
    QImage outline = emptyImage(pixels, dpr);
    const QTransform t = handTransform(v) * QTransform::fromTranslate(-box.left(), -box.top());
    {
        QPainter sp(&sprite);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        // A soft shadow lifts the hand off the face. Onto the empty sprite,
        // replacing equals blending.
        sp.setCompositionMode(QPainter::CompositionMode_Source);
        sp.setTransform(t * QTransform::fromTranslate(kShadowOffset.x(), kShadowOffset.y()));
        sp.setBrush(QColor(0, 0, 0, 50 * c.alpha() / 255));
        sp.drawPath(shape.fill);
        sp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        sp.setTransform(t);
        sp.setBrush(c);
        sp.drawPath(shape.fill);
    }
    {
        // Apart from where its segments meet, replacing equals blending here too.
        QPainter op(&outline);
        op.setRenderHint(QPainter::Antialiasing);
        op.setCompositionMode(QPainter::CompositionMode_Source);
        op.setTransform(t);
        op.setBrush(Qt::NoBrush);
        op.setPen(QPen(QColor(0, 0, 0, 150 * c.alpha() / 255), kOutlineWidth));
        op.drawPath(shape.fill);
    }
    {
        QPainter sp(&sprite);
        sp.drawImage(QPoint(0, 0), outline);
    }
    blit(p, where, box.topLeft(), sprite);
    last = {sprite, box, v, c, FaceGeneration(), size()};
}

void TAngularGauge::paintHands(QPainter& p)
{
    if (OwnHandVisible) paintOwnHand(p);
    for (const auto& h : Hands()) paintHand(p, *h);

    paintHub(p);
}

void TAngularGauge::paintHub(QPainter& p)
{
    // The hub over the hands' roots: every moved hand repaints it.
    const qreal dpr = devicePixelRatioF();
    if (hub.isNull() || hubGeneration != FaceGeneration() || hub.devicePixelRatio() != dpr) {
        const QPointF c = Centre();
        const double r = hubRadius();
        hubBox = QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)
                     .toAlignedRect()
                     .adjusted(-kMargin, -kMargin, kMargin, kMargin);
        hub = emptyImage((QSizeF(hubBox.size()) * dpr).toSize(), dpr);
        QPainter hp(&hub);
        hp.setRenderHint(QPainter::Antialiasing);
        hp.translate(-hubBox.topLeft());
        QRadialGradient metal(c - QPointF(r / 3, r / 3), r * 1.4);
        metal.setColorAt(0, QColor(200, 204, 210));
        metal.setColorAt(0.6, QColor(88, 92, 98));
        metal.setColorAt(1, QColor(30, 32, 36));
        hp.setPen(QPen(QColor(20, 20, 20), 0.8));
        hp.setBrush(metal);
        hp.drawEllipse(c, r, r);
        hubGeneration = FaceGeneration();
    }
    blit(p, painting.intersected(hubBox), hubBox.topLeft(), hub);
}

void TLinearGauge::paintHands(QPainter& p)
{
    const BarLayout& l = bar();
    // The hands' tails pass under the bezel.
    p.setClipRect(QRectF(6, 6, width() - 12, height() - 12));
    if (OwnHandVisible && OwnHandColor.alpha() > 0) {
        // The own value fills the groove from the bottom, like a column.
        const double y = yOf(Value());
        QRectF column(l.track.left() + 2, y, l.track.width() - 4, l.track.bottom() - 2 - y);
        if (column.height() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(OwnHandColor);
            p.drawRoundedRect(column, 2, 2);
        }
        p.setPen(QPen(OwnHandColor, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(l.track.left() - 1, y), QPointF(l.track.right() + 1, y));
    }
    for (const auto& h : Hands()) paintHand(p, *h);
}
