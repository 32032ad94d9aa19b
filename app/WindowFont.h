#pragma once
// The windows' fonts. The laid-out bounds were made for an 8 pt bitmap
// sans-serif that Linux does not have; the default sans-serif at the same
// pixel height, condensed where a condensed face is installed, keeps the
// texts inside them.

#include <QFont>
#include <QString>

// A sans-serif font of the given character height in pixels (11 = 8 pt).
inline QFont WindowFont(int pixelHeight, const QString& family = QString())
{
    QFont f(family.isEmpty() ? QStringLiteral("Sans Serif") : family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelHeight);
    f.setStretch(QFont::Condensed);
    return f;
}
