#pragma once
// The colours the windows share, and a plain background fill.

#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor clCream(255, 251, 240);
inline const QColor clMoneyGreen(192, 220, 192);
inline const QColor clNavy(0, 0, 128);

inline void FillBackground(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
