#include "skymap/SkyImage.h"

#include "platform/Application.h"

#include <QMouseEvent>
#include <cmath>
#include <cstring>

QPainter& TCanvas::painter()
{
    if (!open) {
        open.emplace(&picture);
        open->setRenderHint(QPainter::Antialiasing, false);
        open->setPen(QPen(pen, 0));
    }
    return *open;
}

void TCanvas::setPenColor(const QColor& c)
{
    pen = c;
    if (open) open->setPen(QPen(pen, 0));
}

void TCanvas::LineTo(int x, int y)
{
    painter().drawLine(pos, QPoint(x, y));
    pos = {x, y};
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    QPainter& p = painter();
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    QPainter& p = painter();
    const QFontMetrics metrics(p.font());
    p.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), brush);
    p.setPen(Qt::black);
    p.drawText(QPoint(x, y + metrics.ascent()), text);
    p.setPen(QPen(pen, 0));
}

void TCanvas::Draw(const QImage& source)
{
    End();
    if (source.size() == picture.size() && source.format() == picture.format()) {
        std::memcpy(picture.bits(), source.constBits(), static_cast<size_t>(source.sizeInBytes()));
        return;
    }
    painter().drawImage(0, 0, source);
}

void TCanvas::End()
{
    open.reset();
}

static QPoint pixelAt(const QMouseEvent* e)
{
    return {int(std::floor(e->position().x())), int(std::floor(e->position().y()))};
}

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& TImage::Picture()
{
    canvas.End();
    return picture;
}

void TImage::setPicture(const QImage& image)
{
    canvas.End();
    picture = image.convertToFormat(QImage::Format_RGB32);
    update();
}

void TImage::Changed()
{
    if (isVisible()) update();
}

void TImage::paintEvent(QPaintEvent*)
{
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
