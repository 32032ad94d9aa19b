#pragma once
// The mouse rules and the event call that the spin button, the LEDs and the
// switches share.

#include "platform/Switches.h"

#include <QMouseEvent>
#include <QWidget>

namespace switch_input {

inline bool leftPressInside(QWidget* w, QMouseEvent* e)
{
    return w->isEnabled() && e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}

// A release that completes a click begun inside the widget.
inline bool completesClick(QWidget* w, QMouseEvent* e, bool& pressed)
{
    const bool was = pressed;
    pressed = false;
    return was && e->button() == Qt::LeftButton && w->isEnabled() &&
           w->rect().contains(e->position().toPoint());
}

inline void raiseEvent(const TNotifyEvent& event, QObject* sender)
{
    // A copy, so that a handler may rebind the event while it runs.
    if (auto handler = event) handler(sender);
}

}  // namespace switch_input
