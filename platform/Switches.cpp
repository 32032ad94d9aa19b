// LEDs, rocker and toggle switches. The spin button is in SpinButton.cpp,
// the rotary switch in RotarySwitch.cpp.

#include "platform/Switches.h"

#include "platform/Application.h"
#include "platform/SwitchInput.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {

using namespace switch_input;

// A round lamp behind glass: a dark bezel, the lit colour with a hot
// centre, and a highlight.
void paintLamp(QPainter& p, QPointF c, double r, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The bezel shades diagonally, dark at the top left to light at the bottom right, which reads
    // as a recessed ring.
    QLinearGradient bezel(c - QPointF(r, r), c + QPointF(r, r));
    bezel.setColorAt(0, QColor(70, 70, 74));
    bezel.setColorAt(1, QColor(210, 210, 214));
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.setBrush(bezel);
    p.drawEllipse(c, r, r);

    // The lit face is inset to 78% of the radius so the bezel shows as a ring; at r = 7.5 the face
    // radius is 5.85.
    const double lr = r * 0.78;
    // The gradient's focus is shifted up and to the left, so the lightened colour sits off-centre
    // like a reflected hot spot.
    QRadialGradient lamp(c + QPointF(-lr * 0.2, -lr * 0.2), lr * 1.2);
    lamp.setColorAt(0, colour.lighter(150));
    lamp.setColorAt(0.55, colour);
    lamp.setColorAt(1, colour.darker(220));
    p.setPen(QPen(QColor(0, 0, 0, 120), 0.8));
    p.setBrush(lamp);
    p.drawEllipse(c, lr, lr);

    QRadialGradient shine(c + QPointF(-lr * 0.3, -lr * 0.45), lr * 0.6);
    shine.setColorAt(0, QColor(255, 255, 255, 200));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // The highlight is a flattened ellipse in the upper left, fading from translucent white to
    // fully transparent.
    p.drawEllipse(c + QPointF(-lr * 0.25, -lr * 0.4), lr * 0.55, lr * 0.38);
    // Restoring the painter keeps the pen, brush and antialiasing set here from reaching the
    // caller's later drawing.
    p.restore();
}

// Where a lamp paints, its bezel's pen and antialiasing included.
QRect lampBox(QPointF c, double r)
{
    // Rounds outward to whole pixels, then grows by 2 to cover the 0.8 pen and antialiasing. For a
    // 19-pixel-high TLed the centre is (9.5, 9.5) and r is 7.5, giving (2, 2, 15, 15) and then (0,
    // 0, 19, 19).
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// paintLamp through an image kept in `last`. Drawn at whole-pixel offsets,
// the copy has the lamp's own pixels.
void paintLampCached(QPainter& p, QPointF c, double r, const QColor& colour, qreal dpr,
                     TLampImage& last)
{
    // The image is rebuilt on first use, or when the colour, centre, radius or device pixel ratio
    // has changed since it was last drawn; otherwise the stored image is copied as it is.
    if (last.image.isNull() || last.colour != colour || last.centre != c || last.radius != r ||
        last.image.devicePixelRatio() != dpr) {
        const QRect box = lampBox(c, r);
        // The image holds device pixels, so the lamp stays sharp on high-density screens; a 19 by
        // 19 box at ratio 2 becomes a 38 by 38 image.
        QImage img((QSizeF(box.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        // Starting fully transparent lets the widget's background show around the round lamp.
        img.fill(Qt::transparent);
        QPainter ip(&img);
        // Shifting by the box's corner lets paintLamp use widget coordinates while its output
        // lands inside the image.
        ip.translate(-box.topLeft());
        paintLamp(ip, c, r, colour);
        ip.end();
        last = {img, box, colour, c, r};
    }
    // The box corner is a whole-pixel point, which keeps the copied pixels aligned with the
    // widget's own pixels.
    p.drawImage(last.box.topLeft(), last.image);
}

}  // namespace

// ---- TLed -------------------------------------------------------------------

TLed::TLed(QWidget* parent) : QWidget(parent) { resize(72, 19); }

// Unlike the colour and caption setters, this one repaints only the lamp's box.
void TLed::setChecked(bool on)
{
    if (checked == on) return;
    checked = on;
    // The status LED flips every tick: its caption stays as it is.
    update(lampBox(lampCentre(), lampRadius()));
}
// A setter that changes nothing costs no repaint.
void TLed::setColorOn(const QColor& c)
{
    // ColorOn and ColorOff are also public fields; assigning them directly skips this repaint.
    if (ColorOn == c) return;
    ColorOn = c;
    update();
}
void TLed::setColorOff(const QColor& c)
{
    if (ColorOff == c) return;
    ColorOff = c;
    update();
}
void TLed::setCaption(const QString& c)
{
    if (caption == c) return;
    caption = c;
    update();
}

// Height minus 4, clamped to a diameter of 6 to 16, then halved: height 19 gives 7.5, height 8
// gives 3, height 40 gives 8.
double TLed::lampRadius() const { return std::clamp(height() - 4.0, 6.0, 16.0) / 2; }
// The lamp sits 2 pixels from the left edge and is centred vertically.
QPointF TLed::lampCentre() const { return {2 + lampRadius(), height() / 2.0}; }

void TLed::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double d = 2 * lampRadius();
    // Each state keeps its own cached image, so flipping between on and off copies a stored lamp
    // instead of drawing a new one.
    paintLampCached(p, lampCentre(), lampRadius(), checked ? ColorOn : ColorOff,
                    devicePixelRatioF(), checked ? lampOn : lampOff);
    const QRectF text(d + 7, 0, width() - d - 7, height());
    // After setChecked's lamp-only update, the dirty rectangle misses the caption. At height 19
    // the caption starts at x 22, while the lamp box ends at 19, so the caption is not redrawn.
    if (caption.isEmpty() || !e->rect().intersects(text.toAlignedRect())) return;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // A caption wider than the space left after the lamp is cut short with an ellipsis.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(caption, Qt::ElideRight, int(text.width())));
}

// ---- TBlinkLed --------------------------------------------------------------

TBlinkLed::TBlinkLed(QWidget* parent) : QWidget(parent), captionFont(font()) { resize(138, 61); }

void TBlinkLed::setColorIndex(int i)
{
    // Out-of-range indexes are clamped before the comparison, so 0 becomes 1 and 9 becomes 4;
    // neither repaints when the index already equals the clamped value.
    i = std::clamp(i, 1, 4);
    if (colorIndex == i) return;
    colorIndex = i;
    update();
}

QColor TBlinkLed::ShownColor() const
{
    switch (colorIndex) {
    case 2: return QColor(128, 0, 0);      // maroon
    case 3: return QColor(255, 255, 0);    // yellow
    case 4: return QColor(0, 255, 0);      // lime
    // Because setColorIndex clamps to 1 through 4, this branch handles index 1.
    default: return QColor(192, 192, 192); // silver
    }
}

void TBlinkLed::setCaption(const QString& c)
{
    if (caption == c) return;
    caption = c;
    update();
}

void TBlinkLed::setCaptionFont(const QFont& f, const QColor& colour)
{
    // No equality check is made here, so every call repaints.
    captionFont = f;
    captionColour = colour;
    update();
}

// Keeps whether the press was a left press inside the widget, for the release to check.
void TBlinkLed::mousePressEvent(QMouseEvent* e) { pressed = leftPressInside(this, e); }

void TBlinkLed::mouseReleaseEvent(QMouseEvent* e)
{
    // The event is raised through HandleEvent, the same route every control event takes to its
    // handler.
    if (completesClick(this, e, pressed)) HandleEvent([this] { raiseEvent(OnClick, this); });
}

void TBlinkLed::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The diameter is the smaller of height minus 8 and a third of the width, clamped to 8 through
    // 44; the default 138 by 61 gives min(53, 46), clamped to 44.
    const double d = std::clamp(std::min(height() - 8.0, width() / 3.0), 8.0, 44.0);
    // A single cache is used here, so a colour change rebuilds the image on the next paint.
    paintLampCached(p, QPointF(4 + d / 2, height() / 2.0), d / 2, ShownColor(), devicePixelRatioF(),
                    lamp);
    if (caption.isEmpty()) return;
    p.setFont(captionFont);
    p.setPen(isEnabled() ? captionColour : QColor(128, 128, 128));
    const QRectF text(d + 12, 0, width() - d - 12, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(captionFont).elidedText(caption, Qt::ElideRight, int(text.width())));
}

// ---- TRockerSwitch ----------------------------------------------------------

TRockerSwitch::TRockerSwitch(QWidget* parent) : QWidget(parent) { resize(28, 65); }

void TRockerSwitch::setChecked(bool on)
{
    if (checked == on) return;
    checked = on;
    update();
}

void TRockerSwitch::Click()
{
    // Toggling happens before the event is raised, so the handler reads the new state.
    setChecked(!checked);
    raiseEvent(OnClick, this);
}

void TRockerSwitch::mousePressEvent(QMouseEvent* e)
{
    pressed = leftPressInside(this, e);
    // Repainting on press shows the rocker's travel while the button is held.
    update();
}

void TRockerSwitch::mouseReleaseEvent(QMouseEvent* e)
{
    const bool click = completesClick(this, e, pressed);
    // Repainting on release drops the held look, whether or not the release completed a click.
    update();
    if (click) HandleEvent([this] { Click(); });
}

void TRockerSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Inset by half a pixel so the 1-pixel outline falls on pixel centres.
    const QRectF body(0.5, 0.5, width() - 1.0, height() - 1.0);
    const bool vertical = Vertical;

    // Housing.
    QLinearGradient housing(body.topLeft(), body.topRight());
    housing.setColorAt(0, QColor(58, 60, 64));
    housing.setColorAt(1, QColor(28, 29, 32));
    p.setPen(QPen(QColor(10, 10, 10), 1));
    p.setBrush(housing);
    p.drawRoundedRect(body, 4, 4);

    // The LED in the housing's head.
    const double across = vertical ? body.width() : body.height();
    // The LED radius is 22% of the housing's narrow side, clamped to 3 through 7; the default
    // width of 28 gives a body 27 wide and a radius of about 5.9.
    const double ledR = std::clamp(across * 0.22, 3.0, 7.0);
    // The LED sits 4 pixels in from the housing's top end (vertical) or left end (horizontal).
    const QPointF ledAt = vertical ? QPointF(body.center().x(), body.top() + ledR + 4)
                                   : QPointF(body.left() + ledR + 4, body.center().y());
    paintLamp(p, ledAt, ledR, checked ? LedOnColor : LedOffColor);

    // The rocker: the "I" half pressed in when on, the "O" half when off.
    QRectF rocker = vertical ? QRectF(body.left() + 3.5, ledAt.y() + ledR + 4, body.width() - 7,
                                      body.bottom() - 3.5 - (ledAt.y() + ledR + 4))
                             : QRectF(ledAt.x() + ledR + 4, body.top() + 3.5,
                                      body.right() - 3.5 - (ledAt.x() + ledR + 4), body.height() - 7);
    // The rocker, which runs from 4 pixels past the LED to 3.5 short of the far end, is split into
    // equal halves along its length.
    const QRectF first = vertical ? QRectF(rocker.topLeft(), QSizeF(rocker.width(), rocker.height() / 2))
                                  : QRectF(rocker.topLeft(), QSizeF(rocker.width() / 2, rocker.height()));
    const QRectF second = vertical ? first.translated(0, rocker.height() / 2)
                                   : first.translated(rocker.width() / 2, 0);
    auto half = [&](const QRectF& r, bool in, const QString& mark) {
        QLinearGradient g(vertical ? r.topLeft() : r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
        // A pressed-in half is drawn darker, and its mark grey instead of near-white.
        if (in) {
            g.setColorAt(0, QColor(30, 31, 34));
            g.setColorAt(1, QColor(52, 54, 58));
        } else {
            g.setColorAt(0, QColor(120, 124, 130));
            g.setColorAt(1, QColor(66, 68, 73));
        }
        p.setPen(QPen(QColor(8, 8, 8), 0.8));
        p.setBrush(g);
        p.drawRoundedRect(r, 2.5, 2.5);
        QFont f = font();
        // The mark's size is 45% of the half's smaller side, never below 7 pixels.
        f.setPixelSize(std::max(7, int(std::min(r.width(), r.height()) * 0.45)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(in ? QColor(170, 170, 170) : QColor(245, 245, 245));
        p.drawText(r, Qt::AlignCenter, mark);
    };
    const bool down = pressed;  // a held rocker shows its travel
    half(first, checked != down, "I");
    half(second, checked == down, "O");
}

// ---- TToggleSwitch ----------------------------------------------------------

TToggleSwitch::TToggleSwitch(QWidget* parent) : QWidget(parent) { resize(25, 57); }

void TToggleSwitch::setChecked(bool on)
{
    if (on == checked) return;
    checked = on;
    update();
    // The event is raised from code as well as from clicks, but only after a real change, because
    // equal values return early.
    raiseEvent(OnStatusChanged, this);
}

void TToggleSwitch::setCaption(const QString& c)
{
    if (caption == c) return;
    caption = c;
    update();
}

// Click always changes the state, so every click raises OnStatusChanged.
void TToggleSwitch::Click() { setChecked(!checked); }

void TToggleSwitch::mousePressEvent(QMouseEvent* e) { pressed = leftPressInside(this, e); }

void TToggleSwitch::mouseReleaseEvent(QMouseEvent* e)
{
    if (completesClick(this, e, pressed)) HandleEvent([this] { Click(); });
}

void TToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QRectF area(0, 0, width(), height());
    QFont f = font();
    // The font is 42% of the smaller side, clamped to 8 through 12 pixels; the default 25 by 57
    // gives 10.
    f.setPixelSize(std::clamp(int(std::min(width(), height()) * 0.42), 8, 12));
    f.setBold(true);
    p.setFont(f);
    const double textH = QFontMetricsF(f).height();
    if (!caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(0, height() - textH, width(), textH), Qt::AlignCenter, caption);
        // A caption takes a strip of one text line at the bottom, and the switch is laid out in
        // what is left above it.
        area.setBottom(height() - textH - 1);
    }

    // The two texts at the slot's ends, on at the top (right).
    const QColor ink = isEnabled() ? QColor(30, 30, 30) : QColor(140, 140, 140);
    QRectF onText, offText, slot;
    if (Vertical) {
        onText = QRectF(area.left(), area.top(), area.width(), textH);
        offText = QRectF(area.left(), area.bottom() - textH, area.width(), textH);
        // Vertically, the slot runs between the two texts and is at most 14 pixels wide, 6 less
        // than the area when that is narrower.
        const double w = std::min(area.width() - 6, 14.0);
        slot = QRectF(area.center().x() - w / 2, onText.bottom() + 1, w, offText.top() - onText.bottom() - 2);
    } else {
        // Horizontally, both texts get the width of "00" plus 2, with the off text on the left and
        // the on text on the right.
        const double tw = QFontMetricsF(f).horizontalAdvance("00") + 2;
        offText = QRectF(area.left(), area.top(), tw, area.height());
        onText = QRectF(area.right() - tw, area.top(), tw, area.height());
        const double h = std::min(area.height() - 6, 14.0);
        slot = QRectF(offText.right() + 1, area.center().y() - h / 2, onText.left() - offText.right() - 2, h);
    }
    p.setPen(ink);
    p.drawText(onText, Qt::AlignCenter, TextOn);
    p.drawText(offText, Qt::AlignCenter, TextOff);

    // The slot shows the state's colour; the thumb sits at the state's end.
    const QColor state = checked ? ColorOn : ColorOff;
    p.setPen(QPen(QColor(20, 20, 20), 1));
    // The gradient runs across the slot, not along it, giving the well a rounded shading.
    QLinearGradient well(slot.topLeft(), Vertical ? slot.topRight() : slot.bottomLeft());
    well.setColorAt(0, state.darker(170));
    well.setColorAt(0.5, state);
    well.setColorAt(1, state.darker(140));
    p.setBrush(well);
    // A corner radius of half the narrow side gives fully rounded ends.
    const double round = std::min(slot.width(), slot.height()) / 2;
    p.drawRoundedRect(slot, round, round);

    const double across = Vertical ? slot.width() : slot.height();
    // The thumb is at least as long as the slot is wide, and otherwise 48% of the slot's length.
    const double along = std::max(across, (Vertical ? slot.height() : slot.width()) * 0.48);
    QRectF thumb;
    if (Vertical) {
        // When on, the thumb sits 1.5 pixels below the slot's top; when off, 1.5 pixels above its
        // bottom.
        thumb = QRectF(slot.left() + 1.5, checked ? slot.top() + 1.5 : slot.bottom() - 1.5 - along,
                       slot.width() - 3, along);
    } else {
        // When on, the thumb sits at the slot's right end; when off, at its left end.
        thumb = QRectF(checked ? slot.right() - 1.5 - along : slot.left() + 1.5, slot.top() + 1.5,
                       along, slot.height() - 3);
    }
    QLinearGradient metal(thumb.topLeft(), Vertical ? thumb.topRight() : thumb.bottomLeft());
    metal.setColorAt(0, QColor(250, 250, 252));
    metal.setColorAt(0.5, QColor(196, 199, 204));
    metal.setColorAt(1, QColor(120, 124, 130));
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    p.setBrush(metal);
    const double tr = std::min(thumb.width(), thumb.height()) / 2;
    p.drawRoundedRect(thumb, tr, tr);
    // Grip lines across the thumb.
    p.setPen(QPen(QColor(90, 90, 96), 0.8));
    // Three grip lines, 3 pixels apart and centred on the thumb, run across its length.
    for (int k = -1; k <= 1; ++k) {
        if (Vertical) {
            const double y = thumb.center().y() + k * 3;
            p.drawLine(QPointF(thumb.left() + 3, y), QPointF(thumb.right() - 3, y));
        } else {
            const double x = thumb.center().x() + k * 3;
            p.drawLine(QPointF(x, thumb.top() + 3), QPointF(x, thumb.bottom() - 3));
        }
    }
}
