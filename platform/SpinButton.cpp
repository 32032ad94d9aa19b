// The spin button: two arrow buttons whose presses repeat while held.

#include "platform/Application.h"
#include "platform/SwitchInput.h"
#include "platform/Switches.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

using namespace switch_input;

// ---- TSpinButton ------------------------------------------------------------

TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent)
{
    // The arrows act on the mouse only and never take the keyboard focus from another control.
    setFocusPolicy(Qt::NoFocus);
    repeat.setSingleShot(false);
    // The first tick comes after the 500 ms delay given to start in mousePressEvent; each tick
    // then sets 100 ms for the rest of the hold, and the next press resets the delay through
    // start(500).
    QObject::connect(&repeat, &QTimer::timeout, this, [this] {
        repeat.setInterval(100);
        RepeatTick();
    });
    resize(sizeHint());
}

void TSpinButton::ClickTop() { raiseEvent(OnTopClick, this); }
void TSpinButton::ClickBottom() { raiseEvent(OnBottomClick, this); }

bool TSpinButton::fire(int button)
{
    // held is 1 for the upper arrow and 2 for the lower; a false result ends the press or the
    // repeat.
    return HandleEvent([this, button] { button == 1 ? ClickTop() : ClickBottom(); });
}

void TSpinButton::stop()
{
    // With held 0 both halves paint raised, and a tick that still arrives does nothing.
    held = 0;
    repeat.stop();
    update();
}

void TSpinButton::RepeatTick()
{
    // An error stops the repeat, so a held button shows one error box.
    if (held && !fire(held)) stop();
}

void TSpinButton::mousePressEvent(QMouseEvent* e)
{
    if (!leftPressInside(this, e)) return;
    // The upper half is button 1: in a widget 40 pixels high, y 19.5 is upper and y 20 is lower.
    held = e->position().y() < height() / 2.0 ? 1 : 2;
    update();
    if (!fire(held)) {
        stop();
        return;
    }
    // held may have been cleared while the handler ran, e.g. by a hide or disable that called
    // stop; then no repeat starts.
    if (held) repeat.start(500);
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Ends the hold wherever the button is released, even outside the widget.
    if (e->button() == Qt::LeftButton) stop();
}

void TSpinButton::changeEvent(QEvent* e)
{
    // Disabling the widget mid-hold ends the repeat, as hiding does, so the button never keeps
    // firing while unusable.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) stop();
    QWidget::changeEvent(e);
}

void TSpinButton::hideEvent(QHideEvent*) { stop(); }

void TSpinButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double h = height() / 2.0;
    for (int b = 1; b <= 2; ++b) {
        // Each half is inset half a pixel, so the 1-pixel bevel lines fall on pixel centres.
        const QRectF r(0.5, (b - 1) * h + 0.5, width() - 1.0, h - 1.0);
        const bool down = held == b;
        p.setPen(Qt::NoPen);
        p.setBrush(palette().button());
        p.drawRect(r);
        // Classic bevel: light upper left, dark lower right; reversed when held.
        const QColor light = down ? QColor(100, 100, 100) : QColor(255, 255, 255);
        const QColor dark = down ? QColor(255, 255, 255) : QColor(100, 100, 100);
        p.setPen(QPen(light, 1));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(dark, 1));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());

        // The arrow's half-width, capped by both sides so it fits a wide or a short half; e.g. a
        // 16 by 20 half gives min(4.48, 6) = 4.48.
        const double s = std::min(r.width() * 0.28, r.height() * 0.3);
        // A held arrow shifts half a pixel down and right, so it looks pressed.
        QPointF c = r.center() + (down ? QPointF(0.5, 0.5) : QPointF());
        QPolygonF arrow;
        if (b == 1) arrow << c + QPointF(-s, s * 0.5) << c + QPointF(s, s * 0.5) << c + QPointF(0, -s * 0.6);
        else arrow << c + QPointF(-s, -s * 0.5) << c + QPointF(s, -s * 0.5) << c + QPointF(0, s * 0.6);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() ? QColor(0, 0, 0) : QColor(150, 150, 150));
        p.drawPolygon(arrow);
    }
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
}
