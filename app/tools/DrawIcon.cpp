// Draws the program's icon, a dish antenna on its mount, into a PNG:
//   antenna-draw-icon app/assets/antenna-icon.png

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

static QImage drawIcon()
{
    QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(40, 48, 64);

    // Pedestal: a foot, a post and the elevation yoke.
    QLinearGradient steel(0, 0, 120, 0);
    steel.setColorAt(0, QColor(110, 120, 135));
    steel.setColorAt(0.5, QColor(200, 208, 220));
    steel.setColorAt(1, QColor(90, 98, 112));
    p.setPen(QPen(outline, 1.5));
    p.setBrush(steel);
    p.drawPolygon(QPolygonF({{34, 114}, {86, 114}, {74, 102}, {46, 102}}));
    p.drawRect(QRectF(55, 66, 10, 36));
    p.drawPolygon(QPolygonF({{48, 70}, {72, 70}, {68, 58}, {52, 58}}));

    // The dish, tilted up towards the sky on the left.
    p.save();
    p.translate(56, 50);
    p.rotate(-32);
    QPainterPath bowl;
    bowl.moveTo(-44, 0);
    bowl.cubicTo(-36, 30, 36, 30, 44, 0);
    bowl.closeSubpath();
    QLinearGradient back(0, 0, 0, 26);
    back.setColorAt(0, QColor(150, 160, 175));
    back.setColorAt(1, QColor(70, 78, 95));
    p.setBrush(back);
    p.drawPath(bowl);
    QRadialGradient face(QPointF(-10, -3), 48);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(185, 198, 215));
    p.setBrush(face);
    p.drawEllipse(QPointF(0, 0), 44, 11);
    // Feed struts and the feed horn at the focus.
    p.setPen(QPen(outline, 2));
    p.drawLine(QPointF(-30, -4), QPointF(0, -34));
    p.drawLine(QPointF(30, -4), QPointF(0, -34));
    p.setBrush(QColor(200, 40, 30));
    p.setPen(QPen(outline, 1.2));
    p.drawRect(QRectF(-4, -42, 8, 10));
    p.restore();
    return img;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: antenna-draw-icon FILE.png\n", stderr);
        return 2;
    }
    if (!drawIcon().save(argv[1], "PNG")) {
        std::fprintf(stderr, "antenna-draw-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
