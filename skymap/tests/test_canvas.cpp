// The canvas's lines against a painter's cosmetic one-pixel pen without
// antialiasing, the pen the chart's strokes are defined by.
#include "skymap/SkyImage.h"

#include "TestCharts.h"
#include "UpperVectorState.h"
#include "skymap/VectorState.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct LineCase {
    QPoint from, to;
};

TEST(CanvasLines, SetThePixelsAPaintersCosmeticPenSets)
{
    const LineCase cases[] = {
        {{100, 100}, {100, 100}},  // a single point
        {{10, 20}, {60, 20}},      // along the axes
        {{60, 200}, {60, 150}},
        {{300, 300}, {305, 305}},  // the symbols' diagonals
        {{300, 300}, {295, 305}},
        {{20, 20}, {21, 25}},      // rising and falling slopes
        {{20, 20}, {19, 25}},
        {{20, 20}, {25, 22}},
        {{25, 22}, {20, 20}},
        {{50, 50}, {55, 47}},
        {{50, 30}, {54, 37}},      // a tie at the middle row
        {{50, 30}, {68, 53}},
        {{40, 30}, {56, 55}},
        {{400, 10}, {480, 470}},   // long, as the curve's first step
        {{900, 470}, {805, 3}},
        {{10, 400}, {940, 390}},
        {{941, 0}, {0, 484}},      // corner to corner
        {{937, 237}, {942, 242}},  // leaving the picture: the painter's
        {{930, 300}, {960, 200}},
        {{-30, -50}, {40, 60}},
        {{-500, 900}, {1500, -300}},
    };
    for (const LineCase& c : cases) {
        QImage expected = blankChart();
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(Qt::white, 0));
            p.drawLine(c.from, c.to);
        }
        QImage got = blankChart();
        {
            TCanvas canvas(got);
            canvas.setPenColor(Qt::white);
            canvas.MoveTo(c.from.x(), c.from.y());
            canvas.LineTo(c.to.x(), c.to.y());
        }
        EXPECT_TRUE(got == expected) << "(" << c.from.x() << ", " << c.from.y() << ") to (" << c.to.x() << ", "
                                     << c.to.y() << ")";
    }
}

struct PaintingCase {
    const char* name;
    std::function<void(TCanvas&)> paint;
};

TEST(CanvasPainting, LeavesTheUpperVectorStateClean)
{
    if (!canSeeUpperState()) GTEST_SKIP() << "this CPU cannot show its vector state";
    {
        // Qt's own fill, which these calls end in, leaves the state dirty
        // here; otherwise the test shows nothing.
        QImage image = blankChart();
        skymap::clearUpperVectorState();
        image.fill(Qt::red);
        if (!upperStateInUse()) GTEST_SKIP() << "Qt's painting leaves the state clean on this CPU";
    }
    const PaintingCase cases[] = {
        {"ellipse too large to plot", [](TCanvas& c) { c.Ellipse(-20000, 200, 20000, 216); }},
        {"line leaving the picture",
         [](TCanvas& c) {
             c.MoveTo(930, 300);
             c.LineTo(960, 200);
         }},
        {"text", [](TCanvas& c) { c.TextOut(100, 100, " L4 "); }},
        {"the same text again",
         [](TCanvas& c) {
             c.TextOut(100, 100, " L4 ");
             c.TextOut(300, 100, " L4 ");
         }},
        {"a picture of another format", [](TCanvas& c) { c.Draw(QImage(942, 485, QImage::Format_ARGB32)); }},
    };
    for (const PaintingCase& p : cases) {
        QImage image = blankChart();
        TCanvas canvas(image);
        canvas.setPenColor(Qt::white);
        QImage dirt = blankChart();
        dirt.fill(Qt::red);  // as a window's painting leaves it
        p.paint(canvas);
        EXPECT_FALSE(upperStateInUse()) << p.name;
    }
}

}  // namespace

namespace {

// Strokes of every kind the chart takes: lines inside and leaving the
// picture, ellipses cut at an edge, flat or too large to plot, a label seen
// for the first time and again.
void strokes(TCanvas& canvas, int shift)
{
    canvas.setPenColor(Qt::white);
    canvas.MoveTo(10 + shift, 400);
    for (int x = 20; x <= 940; x += 9)
        canvas.LineTo(x, 240 + ((x + shift) % 37) * 4);
    canvas.LineTo(990, -20);
    canvas.MoveTo(-40, 470);
    canvas.LineTo(30 + shift, 430);
    canvas.Ellipse(930 - shift, 100, 960, 140);
    canvas.Ellipse(300 + shift, 200, 340 + shift, 226);
    canvas.Ellipse(548 - shift, 444, 891, 451);  // flat: a beam near a pole
    canvas.Ellipse(-20000, 300 + shift, 20000, 303 + shift);  // too large to plot
    canvas.setBrushColor(Qt::yellow);
    canvas.TextOut(500 + shift, 60, " L4 ");
    canvas.TextOut(935, 470 - shift, " L5 ");
}

}  // namespace

TEST(CanvasErase, CopyingTheSameSourceAgainLeavesNoStrokeBehind)
{
    const QImage clean = patternedChart();
    QImage shown = blankChart();
    TCanvas canvas(shown);
    for (int redraw = 0; redraw < 4; ++redraw) {
        canvas.Draw(clean);
        EXPECT_EQ(shown, clean) << "after redraw " << redraw;
        strokes(canvas, redraw * 23);
        canvas.End();
        EXPECT_NE(shown, clean);
    }
}

TEST(CanvasErase, ASourceChangedOrAPictureChangedElsewhereIsCopiedWhole)
{
    QImage clean = patternedChart();
    QImage shown = blankChart();
    TCanvas canvas(shown);
    canvas.Draw(clean);
    strokes(canvas, 0);

    clean.setPixel(5, 5, qRgb(1, 2, 3));  // a new chart
    canvas.Draw(clean);
    EXPECT_EQ(shown, clean);

    shown.fill(Qt::red);  // drawn on by someone else, who says so
    canvas.Forget();
    canvas.Draw(clean);
    EXPECT_EQ(shown, clean);
}
