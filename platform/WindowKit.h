#pragma once
// What every window shares: its colours, its font, the background fill, the
// bitness shown in titles, and the one way a control's event reaches its
// handler.

#include "platform/Application.h"

#include <QAction>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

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

// The laid-out bounds were made for an 8 pt bitmap sans-serif that Linux
// does not have; the default sans-serif at the same pixel height, condensed
// where a condensed face is installed, keeps the texts inside them.
// A sans-serif font of the given character height in pixels (11 = 8 pt).
inline QFont WindowFont(int pixelHeight, const QString& family = QString())
{
    QFont f(family.isEmpty() ? QStringLiteral("Sans Serif") : family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelHeight);
    f.setStretch(QFont::Condensed);
    return f;
}

// The bitness of this build, as shown in the titles.
inline QString BuildBitness()
{
    return QString::number(sizeof(void*) * 8);
}

// A handler bound to its window: `Bind(this, &TfrmX::btnYClick)` fits any
// event signature the handler has.
template <class Form, class Method>
auto Bind(Form* form, Method method)
{
    return std::bind_front(method, form);
}

// Qt's own buttons and menu items, routed through the application's error
// box like every other event.
inline void OnClicked(QPushButton* b, std::function<void(QObject*)> handler)
{
    QObject::connect(b, &QPushButton::clicked, b, [b, handler] { HandleEvent([&] { handler(b); }); });
}

inline void OnTriggered(QAction* a, std::function<void(QObject*)> handler)
{
    QObject::connect(a, &QAction::triggered, a, [a, handler] { HandleEvent([&] { handler(a); }); });
}
