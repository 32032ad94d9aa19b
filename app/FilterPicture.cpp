/*
 * Draws the filter's response curve and labels on a white RGB canvas, then reduces it to one bit
 * per pixel.
 */
#include "app/FilterPicture.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

QImage FilterPicture()
{
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        // Antialiasing is off, so every stroke and glyph is already pure black or white before the
        // one-bit conversion.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(QPen(Qt::black, 3));
        // Flat pass band, sloping skirts down to the base line.
        const QPolygon response({{4, 74}, {26, 16}, {74, 16}, {96, 74}});
        p.drawPolyline(response);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 74, 99, 74);
        QFont f(QStringLiteral("Sans Serif"));
        f.setStyleHint(QFont::SansSerif, QFont::NoAntialias);
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 78, 50, 20), Qt::AlignLeft | Qt::AlignVCenter, "1375");
        p.drawText(QRect(50, 78, 50, 20), Qt::AlignRight | Qt::AlignVCenter, "1475");
    }
    // The painter's block has ended before this line, so the drawing is complete. ThresholdDither
    // maps each pixel straight to black or white, with no dither pattern.
    return canvas.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}
