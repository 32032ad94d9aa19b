#pragma once
// Synthetic input for the widget tests, delivered as the event loop would.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <numbers>

#include "platform/Angles.h"

namespace widgets_test {

inline void press(QWidget* w, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void drag(QWidget* w, QPointF at)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void release(QWidget* w, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void click(QWidget* w, QPointF at)
{
    press(w, at);
    release(w, at);
}

inline void click(QWidget* w) { click(w, QRectF(w->rect()).center()); }

// Wheel steps: positive turns away from the operator.
inline void wheel(QWidget* w, QPointF at, double steps)
{
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, int(std::lround(120 * steps))),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

inline void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A point at `angle` degrees clockwise from 9 o'clock, `r` from `centre`.
inline QPointF polar(QPointF centre, double angle, double r)
{
    const double a = angle * kDegToRad;
    return centre + QPointF(-std::cos(a), -std::sin(a)) * r;
}

}  // namespace widgets_test
