#include "skymap/SkyImage.h"

#include "platform/Application.h"
#include "skymap/EllipseOutline.h"
#include "skymap/VectorState.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The box from corner a to corner b, both included, whichever way they lie
// (QRect::normalized() drops a row and a column of such a box).
QRect spanOf(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

// The pixels of the line from a to b, both inside the picture, exactly as
// a painter's cosmetic one-pixel pen without antialiasing sets them: both
// ends included; along the longer axis one pixel per step, the other
// coordinate from a 16.16 fixed-point slope cut toward zero, started half
// a step in when it rises and at the first pixel when it falls.
void plotLine(QImage& image, QPoint a, QPoint b, QRgb colour)
{
    int ax = a.x(), ay = a.y(), bx = b.x(), by = b.y();
    const bool steep = std::abs(by - ay) > std::abs(bx - ax);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const long long du = bx - ax, dv = by - ay;
    const long long inc = du == 0 ? 0 : dv * 65536 / du;
    long long v = dv > 0 ? (inc + 1) >> 1 : 0;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int u = ax; u <= bx; ++u, v += inc) {
        const int minor = ay + static_cast<int>(v >> 16);
        const int x = steep ? minor : u, y = steep ? u : minor;
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
    }
}

}  // namespace

QPainter& TCanvas::painter()
{
    if (!open) {
        open.emplace(&picture);
        open->setRenderHint(QPainter::Antialiasing, false);
        open->setPen(QPen(pen, 0));
    }
    return *open;
}

template <class Painting>
void TCanvas::paint(Painting&& painting)
{
    painting(painter());
    skymap::clearUpperVectorState();
}

void TCanvas::setPenColor(const QColor& c)
{
    pen = c;
    if (open) open->setPen(QPen(pen, 0));
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint to(x, y);
    // A painter clips a line that leaves the picture, which moves its
    // pixels; such lines, a few per redraw, are left to it.
    const QRect inside = picture.rect();
    const QRect span = spanOf(pos, to);
    if (picture.format() == QImage::Format_RGB32 && inside.contains(pos) && inside.contains(to)) {
        plotLine(picture, pos, to, pen.rgb() | 0xff000000u);
        touch(span, 0);
    } else {
        paint([&](QPainter& p) { p.drawLine(pos, to); });
        touch(span, 1);
    }
    pos = to;
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    // Plotted by our own rasteriser, which keeps within the box: a painter
    // draws a flat ellipse well past its box's ends (EllipseOutline.h).
    const QRect box = spanOf({x1, y1}, {x2, y2});
    if (picture.format() == QImage::Format_RGB32 &&
        skymap::plotEllipseOutline(picture, box.left(), box.top(), box.right(), box.bottom(),
                                   pen.rgb() | 0xff000000u)) {
        touch(box, 0);
        return;
    }
    // Only a broken conversion makes a box too large to plot; where the
    // painter's pixels go then is not known, so the next erase copies all.
    paint([&](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
    });
    Forget();
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    paint([&](QPainter& p) {
        const auto drawn = std::find_if(labels.begin(), labels.end(),
                                        [&](const Label& l) { return l.text == text && l.brush == brush.rgb(); });
        if (drawn != labels.end()) {
            p.drawImage(x, y, drawn->image);
            touch(QRect(QPoint(x, y), drawn->image.size()), 1);
            return;
        }
        const QFontMetrics metrics(p.font());
        QImage box(metrics.horizontalAdvance(text), metrics.height(), QImage::Format_RGB32);
        box.fill(brush);
        QPainter t(&box);
        t.setFont(p.font());
        t.setPen(Qt::black);
        t.drawText(QPoint(0, metrics.ascent()), text);
        t.end();
        p.drawImage(x, y, box);
        touch(QRect(QPoint(x, y), box.size()), 1);
        labels.push_back({text, brush.rgb(), box});
    });
}

void TCanvas::Draw(const QImage& source)
{
    End();
    if (source.size() != picture.size() || source.format() != picture.format()) {
        paint([&](QPainter& p) { p.drawImage(0, 0, source); });
        Forget();
        return;
    }
    // Reading the source's bits leaves its cache key as it is; any change
    // to it makes a new one.
    uchar* to = picture.bits();
    const uchar* from = source.constBits();
    if (copiedFrom != 0 && copiedFrom == source.cacheKey()) {
        const qsizetype stride = picture.bytesPerLine();
        const int bytesPerPixel = picture.depth() / 8;
        for (const QRect& r : touched)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const qsizetype at = y * stride + qsizetype(r.left()) * bytesPerPixel;
                std::memcpy(to + at, from + at, static_cast<size_t>(r.width()) * bytesPerPixel);
            }
    } else {
        std::memcpy(to, from, static_cast<size_t>(source.sizeInBytes()));
        copiedFrom = source.cacheKey();
    }
    touched.clear();
}

void TCanvas::Forget()
{
    copiedFrom = 0;
    touched.clear();
}

void TCanvas::touch(QRect r, int margin)
{
    r = r.adjusted(-margin, -margin, margin, margin) & picture.rect();
    if (copiedFrom != 0 && !r.isEmpty())
        touched.push_back(r);
}

void TCanvas::End()
{
    open.reset();
}

static QPoint pixelAt(const QMouseEvent* e)
{
    return {int(std::floor(e->position().x())), int(std::floor(e->position().y()))};
}

namespace {
constexpr int FrameMs = 16;
}

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    pending.setSingleShot(true);
    QObject::connect(&pending, &QTimer::timeout, this, [this] { update(); });
}

QImage& TImage::Picture()
{
    canvas.End();
    canvas.Forget();  // the caller may change it
    return picture;
}

const QImage& TImage::Drawn()
{
    canvas.End();
    return picture;
}

void TImage::setPicture(const QImage& image)
{
    canvas.End();
    canvas.Forget();
    picture = image.convertToFormat(QImage::Format_RGB32);
    picture.detach();  // its own pixels: the redraw writes them in place
    update();
}

void TImage::Changed()
{
    if (!isVisible() || pending.isActive())
        return;
    const qint64 since = shown.isValid() ? shown.elapsed() : FrameMs;
    if (since >= FrameMs)
        update();
    else
        pending.start(static_cast<int>(FrameMs - since));
}

void TImage::paintEvent(QPaintEvent*)
{
    shown.start();
    canvas.End();
    QPainter p(this);
    if (picture.width() < width() || picture.height() < height())
        p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, picture);
}

void TImage::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint at = pixelAt(e);
    // Outside the control only while the left button holds the pointer.
    if (!rect().contains(at) && !(e->buttons() & Qt::LeftButton)) return;
    if (OnMouseMove)
        HandleEvent([&] { OnMouseMove(this, e->modifiers(), at.x(), at.y()); });
}

void TImage::mousePressEvent(QMouseEvent* e)
{
    TMouseButton button;
    switch (e->button()) {
    case Qt::LeftButton: button = TMouseButton::mbLeft; break;
    case Qt::RightButton: button = TMouseButton::mbRight; break;
    case Qt::MiddleButton: button = TMouseButton::mbMiddle; break;
    default: return;
    }
    const QPoint at = pixelAt(e);
    if (OnMouseDown)
        HandleEvent([&] { OnMouseDown(this, button, e->modifiers(), at.x(), at.y()); });
}
