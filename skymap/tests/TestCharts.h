#pragma once
// Charts of the sky map's size for drawing tests.

#include <QImage>

// Black all over: every stroke shows.
inline QImage blankChart()
{
    QImage image(942, 485, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// A different colour in every pixel, so that any pixel left over from a
// stroke, or copied back from the wrong place, shows.
inline QImage patternedChart()
{
    QImage image(942, 485, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, (x * 7 + y * 13) & 0xff));
    return image;
}
