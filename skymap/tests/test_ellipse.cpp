// The canvas's ellipse: the outline inscribed in its box, nothing of it
// outside, and a painter's pixels on a box of even sides.
#include "skymap/SkyImage.h"

#include "TestCharts.h"

#include <QPainter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Draws the canvas's ellipse in white on `image`, handing it the box's inclusive corners (right()
// and bottom() are the last column and row inside), and returns the image after End() has run.
QImage ellipseOnCanvas(QImage image, const QRect& box)
{
    TCanvas canvas(image);
    canvas.setPenColor(Qt::white);
    canvas.Ellipse(box.left(), box.top(), box.right(), box.bottom());
    canvas.End();
    return image;
}

// Finds the smallest rectangle holding every pure-white pixel by uniting one-pixel rectangles. An
// image with no white gives a null QRect, which never equals a box of at least one pixel.
QRect whiteBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// One case of the suite: `name` becomes the test's suffix, and `box` is given by its inclusive
// corners.
struct BoxCase {
    const char* name;
    QRect box;
};

class CanvasEllipse : public ::testing::TestWithParam<BoxCase> {};

// The white bounds must equal the box exactly. For FlatSevenHigh that is columns 548..891 and rows
// 444..451. Inside the box, the outline must also match its own left-right and top-bottom mirror
// images.
TEST_P(CanvasEllipse, TouchesEverySideOfItsBoxAndNothingBeyond)
{
    const QRect box = GetParam().box;
    const QImage drawn = ellipseOnCanvas(blankChart(), box);
    EXPECT_EQ(whiteBounds(drawn), box);
    // The same mirrored across either middle of the box.
    const QImage inBox = drawn.copy(box);
    EXPECT_TRUE(inBox.mirrored(true, false) == inBox);
    EXPECT_TRUE(inBox.mirrored(false, true) == inBox);
}

// The widths run from a single column to 801. NoHeight, NoWidth and APoint still need bounds equal
// to their box: a row, a column or one pixel.
INSTANTIATE_TEST_SUITE_P(Boxes, CanvasEllipse, ::testing::Values(
    // Flat and wide, as a beam near a celestial pole: a painter runs these
    // far past both ends (the first by 21 pixels).
    BoxCase{"FlatSevenHigh", QRect(QPoint(548, 444), QPoint(891, 451))},
    BoxCase{"FlatFiveHigh", QRect(QPoint(300, 100), QPoint(549, 105))},
    BoxCase{"FlatThreeHigh", QRect(QPoint(100, 300), QPoint(497, 303))},
    BoxCase{"FlatOneHigh", QRect(QPoint(100, 300), QPoint(900, 301))},
    BoxCase{"FlatFourHigh", QRect(QPoint(400, 50), QPoint(412, 54))},
    BoxCase{"TallAndThin", QRect(QPoint(400, 20), QPoint(403, 460))},
    BoxCase{"OddSides", QRect(QPoint(200, 200), QPoint(241, 231))},
    BoxCase{"Round", QRect(QPoint(200, 200), QPoint(240, 240))},
    BoxCase{"NoHeight", QRect(QPoint(10, 30), QPoint(20, 30))},
    BoxCase{"NoWidth", QRect(QPoint(10, 30), QPoint(10, 38))},
    BoxCase{"APoint", QRect(QPoint(10, 30), QPoint(10, 30))}),
    [](const auto& info) { return std::string(info.param.name); });

// The canvas must give QPainter's pixels exactly. The painter gets a QRectF one pixel narrower and
// shorter than the box, so its rectangle runs corner to corner. For example, 300..340 across is a
// QRect width of 41 and a painter width of 40.
TEST(CanvasEllipseLikeAPainter, SetsAPaintersPixelsOnABoxOfEvenSides)
{
    const QRect boxes[] = {
        QRect(QPoint(300, 200), QPoint(340, 220)), QRect(QPoint(300, 200), QPoint(316, 216)),
        QRect(QPoint(100, 100), QPoint(300, 200)), QRect(QPoint(500, 10), QPoint(560, 210)),
        QRect(QPoint(50, 50), QPoint(52, 52)),
    };
    for (const QRect& box : boxes) {
        QImage painted = blankChart();
        {
            QPainter p(&painted);
            // Antialiasing is off and the pen has width 0, a one-pixel cosmetic pen. That way the
            // painter sets only whole pixels in pure white, as the canvas does.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(Qt::white, 0));
            p.drawEllipse(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1));
        }
        // The size is streamed so that a failure names the box.
        EXPECT_TRUE(ellipseOnCanvas(blankChart(), box) == painted) << box.width() << " x " << box.height();
    }
}

TEST(CanvasEllipseAtTheEdges, IsTheWholeOutlineCutAtThePicture)
{
    // Beams across RA 0 h are drawn as two boxes reaching past the edges.
    const QRect boxes[] = {
        QRect(QPoint(-14, 100), QPoint(14, 120)), QRect(QPoint(928, 100), QPoint(956, 120)),
        QRect(QPoint(-500, -40), QPoint(1500, 600)), QRect(QPoint(300, 470), QPoint(700, 497)),
    };
    const QPoint margin(600, 100);
    for (const QRect& box : boxes) {
        QImage whole(942 + 2 * margin.x(), 485 + 2 * margin.y(), QImage::Format_RGB32);
        whole.fill(Qt::black);
        const QImage expected = ellipseOnCanvas(whole, box.translated(margin)).copy(QRect(margin, QSize(942, 485)));
        EXPECT_TRUE(ellipseOnCanvas(blankChart(), box) == expected) << box.left() << ", " << box.top();
    }
}

}  // namespace
