#pragma once
// The chart's picture and its canvas: an image in a format that copies fast,
// drawn on without antialiasing, shown by a plain widget that repaints only
// while it is visible.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// Drawing on a picture, as a pen that moves and draws lines. Pen and brush
// stay as set until set again. Lines are the pixels a painter's cosmetic
// one-pixel pen without antialiasing draws, both ends included; those
// inside the picture are plotted straight into it, as a redraw makes a
// thousand short ones and a painter's work per line would cost more than
// the pixels. The ellipse is plotted as well (EllipseOutline.h). The text
// and lines leaving the picture go through a painter, opened on first use
// and closed when the picture is read or shown.
class TCanvas {
public:
    explicit TCanvas(QImage& picture) : picture(picture) {}
    ~TCanvas() { End(); }

    QColor PenColor() const { return pen; }
    void setPenColor(const QColor& c);
    QColor BrushColor() const { return brush; }
    void setBrushColor(const QColor& c) { brush = c; }
    QPoint PenPos() const { return pos; }

    void MoveTo(int x, int y) { pos = {x, y}; }
    void LineTo(int x, int y);
    // The outline of the ellipse inscribed in the box (x1, y1)-(x2, y2),
    // corners included; nothing of it lies outside the box.
    void Ellipse(int x1, int y1, int x2, int y2);
    // Text on a brush-coloured box of its own size, top-left at (x, y), in
    // the canvas's default font and black.
    void TextOut(int x, int y, const QString& text);
    // Copies `source` over the picture from (0, 0). Copying the same source
    // again copies back only what the strokes since then drew over: a
    // redraw erases this way every tick, and the whole chart costs far more
    // memory traffic than its overlays.
    void Draw(const QImage& source);
    // Forgets where the strokes went, for a picture changed other than by
    // this canvas: the next Draw copies the whole source.
    void Forget();

    // Closes the painter; the picture then holds every stroke.
    void End();

private:
    // Records that the pixels in `r` (grown by `margin`) may have changed.
    void touch(QRect r, int margin);
    QPainter& painter();
    // Paints through Qt and leaves the vector state clean (VectorState.h).
    template <class Painting>
    void paint(Painting&& painting);
    QImage& picture;
    // Texts drawn before, each on its box, ready to copy.
    struct Label {
        QString text;
        QRgb brush;
        QImage image;
    };
    std::vector<Label> labels;
    std::optional<QPainter> open;
    // The source of the last whole copy (its cache key, 0 for none) and
    // every box drawn in since.
    qint64 copiedFrom = 0;
    std::vector<QRect> touched;
    QColor pen = Qt::black;
    QColor brush = Qt::white;
    QPoint pos;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// An image control: shows its picture at its top-left corner, unscaled.
// Mouse positions reach the handlers in the picture's pixels; while the left
// button, pressed here, is held, moves outside the control arrive as well.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture, with every stroke made so far, to change: the next erase
    // copies the whole chart.
    QImage& Picture();
    // The same, to read only: the next erase still copies back only what
    // the strokes drew over.
    const QImage& Drawn();
    TCanvas* Canvas() { return &canvas; }
    // Sets a new picture, converted to the fast format.
    void setPicture(const QImage& image);
    // Asks for a repaint when the control is on screen; a hidden window
    // keeps drawing on its picture without one. Repaints come at most once a
    // screen frame: the Sim tick redraws every 5 ms, and showing each of
    // those pictures would copy the whole chart to the screen 200 times a
    // second for frames nobody sees.
    void Changed();

    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
    std::function<void(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QImage picture;
    TCanvas canvas{picture};
    QElapsedTimer shown;  // since the last repaint
    QTimer pending;       // a repaint held back to the next frame
};
