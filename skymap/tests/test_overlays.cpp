// What the redraw draws over the chart, read back from the picture's pixels.
#include "SkyMapFixture.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {

using Overlays = SkyMapFixture;

// The star is an X with arms running 2 to 7 pixels out along both diagonals. The centre and the
// pixels one step out stay dark, and nothing is drawn 8 out. Four arms of six pixels give 24 white
// pixels. The exact count also requires Refresh to leave no white on the chart.
TEST_F(Overlays, TheStarIsAnOpenXAtItsMappedPixel)
{
    w->setStarRa(6.0f);
    w->setStarDEC(30.0f);
    w->Refresh();
    w->DrawStar();
    const QPoint c = pixelOfRaDec(6.0f, 30.0f);
    for (int d = 2; d <= 7; ++d) {
        EXPECT_TRUE(white(c.x() - d, c.y() - d)) << d;
        EXPECT_TRUE(white(c.x() + d, c.y() + d)) << d;
        EXPECT_TRUE(white(c.x() - d, c.y() + d)) << d;
        EXPECT_TRUE(white(c.x() + d, c.y() - d)) << d;
    }
    EXPECT_FALSE(white(c));
    EXPECT_FALSE(white(c.x() + 1, c.y() + 1));
    EXPECT_FALSE(white(c.x() + 8, c.y() + 8));
    EXPECT_EQ(whiteCount(0, 941), 4 * 6);
}

// RA 0, DEC 0 maps to column 942, one past the last. Only the two left arms of the X, columns
// 935..940, fall on the chart, giving 12 white pixels.
TEST_F(Overlays, AFreshStarAtRaZeroIsHalfOffTheRightEdge)
{
    w->Refresh();
    w->DrawStar();
    EXPECT_EQ(pixelOfRaDec(0, 0), QPoint(942, 242));
    EXPECT_TRUE(white(937, 237));
    EXPECT_TRUE(white(937, 247));
    EXPECT_EQ(whiteCount(0, 941), 2 * 6);
}

struct AntennaCase {
    float az, el;
};

class AntennaOverlay : public Overlays, public ::testing::WithParamInterface<AntennaCase> {};

// The antenna is a plus with arms 2 to 7 pixels long and an open centre. Its beam's ellipse is
// inscribed in a box one half-power beam width either side in azimuth and elevation. The ellipse
// must reach each side's midpoint, and no white may lie outside the box grown by one pixel or the
// cross's 15-pixel square.
TEST_P(AntennaOverlay, IsAnOpenPlusInsideTheBeamsBoxAWholeBeamWidthEachWay)
{
    const auto [az, el] = GetParam();
    pointAntennaAt(az, el);
    m->nsDishDia->setValue(1.0);  // a beam of 12 degrees: its box lies beyond the cross's arms
    w->Refresh();
    w->DrawAntenna();
    const QPoint c = pixelOfAzEl(az, el);
    for (int d = 2; d <= 7; ++d) {
        EXPECT_TRUE(white(c.x(), c.y() - d)) << d;
        EXPECT_TRUE(white(c.x() + d, c.y())) << d;
        EXPECT_TRUE(white(c.x(), c.y() + d)) << d;
        EXPECT_TRUE(white(c.x() - d, c.y())) << d;
    }
    EXPECT_FALSE(white(c));

    const float hpbw = m->getHPBW();
    // The box's corners are sorted because pixels of az - hpbw and az + hpbw, or el ± hpbw, can
    // come out in either order.
    const int x1 = pixelOfAzEl(az - hpbw, el).x(), x2 = pixelOfAzEl(az + hpbw, el).x();
    const int y1 = pixelOfAzEl(az, el - hpbw).y(), y2 = pixelOfAzEl(az, el + hpbw).y();
    const QRect box = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    const QPoint mid = box.center();
    ASSERT_GT(std::min({c.x() - box.left(), box.right() - c.x(), c.y() - box.top(), box.bottom() - c.y()}), 8)
        << "a box end within the cross's reach shows nothing of the box";
    EXPECT_TRUE(whiteNear({box.left(), mid.y()}));
    EXPECT_TRUE(whiteNear({box.right(), mid.y()}));
    EXPECT_TRUE(whiteNear({mid.x(), box.top()}));
    EXPECT_TRUE(whiteNear({mid.x(), box.bottom()}));
    // The only region allowed to hold white: the box grown by one pixel, united with the square
    // from c - 7 to c + 7 that covers the cross.
    const QRect around = box.adjusted(-1, -1, 1, 1).united(QRect(c - QPoint(7, 7), c + QPoint(7, 7)));
    for (int y = 0; y < 485; ++y)
        for (int x = 0; x < 942; ++x)
            if (white(x, y)) {
                ASSERT_TRUE(around.contains(x, y)) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Positions, AntennaOverlay,
                         ::testing::Values(AntennaCase{180, 45}, AntennaCase{100, 20}, AntennaCase{250, 35}));

// The antenna sits at RA 0.02 h, DEC 60, mapped to column 935 or beyond, so the beam straddles RA
// 0. The ellipse must show as pieces at both edges with nothing in columns 60..880. Its widest
// white run must stay under 40, and both pieces must lie within 30 rows of the antenna.
TEST_F(Overlays, ABeamAcrossRaZeroIsOneSmallEllipseCutAtTheEdgeAndContinuedAtTheOther)
{
    // Point the antenna a hair east of RA 0 h, so its beam straddles it.
    float az, el;
    RaDecToAzEl(0.02f, 60.0f, lat, lon, az, el);
    ASSERT_GT(el, 10) << "above the horizon, where the gauge holds it";
    pointAntennaAt(az, el);
    w->Refresh();
    w->DrawAntenna();
    const QPoint c = pixelOfAzEl(az, el);
    ASSERT_GE(c.x(), 935) << "the antenna stands at the right edge";
    EXPECT_GT(whiteCount(0, 30), 0) << "the ellipse goes on at the left edge";
    EXPECT_GT(whiteCount(900, 941), 0);
    EXPECT_EQ(whiteCount(60, 880), 0) << "nothing spans the chart";
    EXPECT_LT(widestWhiteRun(), 40);
    // Both pieces lie on the beam's rows.
    for (int y = 0; y < 485; ++y)
        if (white(2, y) || white(940, y)) {
            EXPECT_LT(std::abs(y - c.y()), 30) << y;
        }
}

// The lower-limit curve must pass through elevation 9 at each listed azimuth and reach both edges.
// A 100-column step covers 101 pixels, so a longer white run would be a stroke drawn across the
// chart instead of broken at RA 0.
TEST_F(Overlays, TheLimitCurvePassesThroughTheSkyAtTheLowerLimitAndBreaksAtRaZero)
{
    w->Refresh();
    w->imgSkyMap->Canvas()->setPenColor(clSkyWhite);  // as the antenna leaves it
    w->DrawSunrise(m->getElStart());
    for (float az : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f, 330.0f}) {
        const QPoint p = pixelOfAzEl(az, 9);
        EXPECT_TRUE(white(p)) << az;
    }
    ASSERT_GT(whiteCount(0, 20), 0);
    ASSERT_GT(whiteCount(921, 941), 0) << "the curve crosses RA 0 h";
    EXPECT_LE(widestWhiteRun(), 101) << "no stroke across the chart";
}

// At this hour the curve's first step, from column 942 at the DEC of the zone's upper edge on the
// lower limit to the pixel of azimuth 941, is short enough to be drawn. Every pixel of a cosmetic
// QPainter line between the same two points must be white.
TEST_F(Overlays, TheLimitCurveOpensOnColumn942AtTheDecOfTheZonesUpperEdgeOnTheLowerLimit)
{
    // An hour at which azimuth 941 (221) lies a few pixels left of RA 0 h,
    // so the curve's first step is drawn.
    clock.set(astro::makeUtc(2024, 3, 20, 15, 0, 0));
    const QPoint first = pixelOfAzEl(941, 9);
    ASSERT_GE(first.x(), 900);
    float ra, dec;
    AzElToRaDec(m->getAzStart(), m->getElStart(), lat, lon, ra, dec);
    const QPoint start(942, pixelOfRaDec(0, dec).y());
    // A step at least 10 rows tall is needed, since the line's pixels would otherwise show little
    // of where it starts.
    ASSERT_GT(std::abs(start.y() - first.y()), 10) << "a step that shows where it starts";

    w->Refresh();
    w->imgSkyMap->Canvas()->setPenColor(clSkyWhite);
    w->DrawSunrise(m->getElStart());
    QImage step(942, 485, QImage::Format_RGB32);
    step.fill(Qt::black);
    {
        QPainter p(&step);
        p.setPen(QPen(Qt::white, 0));
        p.drawLine(start, first);
    }
    for (int y = 0; y < 485; ++y)
        for (int x = 0; x < 942; ++x)
            if (step.pixel(x, y) == qRgb(255, 255, 255)) {
                EXPECT_TRUE(white(x, y)) << x << "," << y;
            }
}

// The star is placed in the middle of the L4 label's box. After a redraw, the label's corner must
// be yellow and the star's pixels white, which holds only if the erase comes first, then the
// labels, then the star.
TEST_F(Overlays, TheRedrawDrawsTheLabelsAfterTheEraseAndBeforeTheStar)
{
    // " L4 " stands where the sun will be on 20 May (the Labels cases); the
    // star is put in the middle of its box.
    const TEquatorialStarLoc sun = getSunPosition({2024, 5, 20, 18, 31, 31, 0});
    const QPoint label = pixelOfRaDec(sun.RA, sun.DEC);
    const QFontMetrics metrics(QFont(), &w->imgSkyMap->Picture());
    const QRect box(label, QSize(metrics.horizontalAdvance(" L4 "), metrics.height()));
    float ra, dec;
    // Reading one row lower offsets the round trip's one row up, so the star lands on the box's
    // centre row.
    w->PicCoorToRealCoor(box.center().x(), box.center().y() + 1, ra, dec);
    w->setStarRa(ra);
    w->setStarDEC(dec);
    const QPoint star = pixelOfRaDec(ra, dec);
    ASSERT_TRUE(box.contains(star + QPoint(2, 2)) && box.contains(star - QPoint(2, 2)));

    w->DrawSearchArea();
    EXPECT_TRUE(yellow(label.x(), label.y())) << "the label on the erased chart";
    // The box holds only yellow and the black text.
    EXPECT_TRUE(white(star.x() + 2, star.y() + 2)) << "the star over the label";
    EXPECT_TRUE(white(star.x() - 2, star.y() - 2));
}

// With the lower limit at 0, the limit curve is the horizon, white at elevation 0 for each azimuth
// tried.
TEST_F(Overlays, WithTheLowerLimitAtZeroTheCurveIsTheHorizon)
{
    w->Refresh();
    w->imgSkyMap->Canvas()->setPenColor(clSkyWhite);
    w->DrawSunrise(0);
    for (float az : {10.0f, 135.0f, 250.0f})
        EXPECT_TRUE(white(pixelOfAzEl(az, 0))) << az;
}

// `centre` and `width` go to the mount window. `stop` and `start` are the azimuth edges it must
// report, centre minus and plus half the width: 180 and 10 give 175 and 185, and 2 and 10 give -3
// and 7, not wrapped.
struct ZoneCase {
    const char* name;
    double centre;
    double width;
    float stop, start;  // the edges the mount window gives
};

class ZoneOutline : public Overlays, public ::testing::WithParamInterface<ZoneCase> {};

// Both edges must be white from elevation 9 to 89. Each whole degree from stop to start must be
// white on the lower limit and near white at elevation 90. All of those upper points are the
// zenith and map to about one pixel.
TEST_P(ZoneOutline, DrawsBothEdgesBetweenTheLimitsAndClosesThemAlongEachLimit)
{
    const ZoneCase& z = GetParam();
    m->ndlZone->setValue(z.centre);
    m->nsZoneWidth->setValue(z.width);
    ASSERT_EQ(m->getAzStop(), z.stop);
    ASSERT_EQ(m->getAzStart(), z.start);
    w->DrawSearchArea();
    for (float el : {9.0f, 30.0f, 60.0f, 89.0f}) {
        EXPECT_TRUE(white(pixelOfAzEl(z.stop, el))) << "lower edge at " << el;
        EXPECT_TRUE(white(pixelOfAzEl(z.start, el))) << "upper edge at " << el;
    }
    for (float az = z.stop; az <= z.start; az += 1) {
        EXPECT_TRUE(white(pixelOfAzEl(az, 9))) << "bottom at " << az;
        EXPECT_TRUE(whiteNear(pixelOfAzEl(az, 90))) << "top at " << az;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneOutline, ::testing::Values(
    ZoneCase{"South", 180, 10, 175, 185},
    ZoneCase{"StraddlingNorth", 2, 10, -3, 7},
    ZoneCase{"WestWide", 260, 30, 245, 275}),
    [](const auto& info) { return std::string(info.param.name); });

// With both limits at 40, a point at elevation 60 on the edge's azimuth stays dark, while the same
// azimuth at elevation 40 is white.
TEST_F(Overlays, EqualLimitsLeaveEachZoneEdgeASinglePoint)
{
    m->nsElStop->setValue(40);
    m->nsElStart->setValue(40);
    w->Refresh();
    // With no curve of its own each edge only moves; the limit curve and
    // the closing passes are all that is drawn.
    w->DrawSearchArea();
    EXPECT_FALSE(white(pixelOfAzEl(175, 60)));
    EXPECT_TRUE(white(pixelOfAzEl(175, 40)));
}

// One zone and limit setting. PrintTo gives gtest the name to show in place of the struct's bytes.
struct LimitsAndZone {
    const char* name;
    double centre, width;
    double elStart, elStop;
};
void PrintTo(const LimitsAndZone& z, std::ostream* os) { *os << z.name; }

class ZoneSettings : public Overlays, public ::testing::WithParamInterface<LimitsAndZone> {
protected:
    // The ASSERTs confirm that both limits arrived as given, compared as floats.
    void set(const LimitsAndZone& z)
    {
        m->ndlZone->setValue(z.centre);
        m->nsZoneWidth->setValue(z.width);
        m->nsElStop->setValue(1e9);  // out of the cross-check's way
        m->nsElStart->setValue(z.elStart);
        m->nsElStop->setValue(z.elStop);
        ASSERT_EQ(m->getElStart(), float(z.elStart));
        ASSERT_EQ(m->getElStop(), float(z.elStop));
    }

    // The zone as plain loops over whole degrees draw it, unbounded: along
    // each limit from the lower edge to the upper, then each edge from the
    // upper limit down to the lower, under the jump rule.
    void drawZoneByTheDegree()
    {
        // Replays the zone through the canvas: each run begins with MoveTo and a JumpRule from its
        // first x, and later points are drawn to only when the rule allows. South walks azimuths
        // 175..185 on each limit, then each edge from trunc(90) down to trunc(9).
        TCanvas* c = w->imgSkyMap->Canvas();
        skymap::JumpRule rule(0);
        const auto start = [&](float az, float el) {
            const QPoint p = pixelOfAzEl(az, el);
            c->MoveTo(p.x(), p.y());
            rule = skymap::JumpRule(p.x());
        };
        const auto to = [&](float az, float el) {
            const QPoint p = pixelOfAzEl(az, el);
            if (rule.drawsTo(p.x())) c->LineTo(p.x(), p.y());
            else c->MoveTo(p.x(), p.y());
        };
        const int azFrom = int(std::trunc(m->getAzStop())), azTo = int(std::trunc(m->getAzStart()));
        for (const float limit : {m->getElStart(), m->getElStop()}) {
            start(float(azFrom), limit);
            for (int X = azFrom + 1; X <= azTo; ++X) to(float(X), limit);
        }
        const int elFrom = int(std::trunc(m->getElStop())), elTo = int(std::trunc(m->getElStart()));
        for (const float edge : {m->getAzStop(), m->getAzStart()}) {
            start(edge, m->getElStop());
            for (int X = elFrom; X >= elTo; --X) to(edge, float(X));
        }
    }

    // The clock readings of one redraw: one per conversion and per reading
    // of the time.
    int readingsOfARedraw()
    {
        astro::SteppedUtcClock counting(astro::makeUtc(2024, 3, 20, 21, 30, 0), {});
        astro::ScopedUtcClock scoped(counting);
        w->DrawSearchArea();
        return counting.readings();
    }
};

class SaneZones : public ZoneSettings {};

// A full redraw must equal, pixel for pixel, Refresh followed by the labels, star, antenna, limit
// curve and the zone stepped by whole degrees, drawn in that order.
TEST_P(SaneZones, AreDrawnPixelForPixelAsOneStepPerWholeDegree)
{
    set(GetParam());
    pointAntennaAt(150, 40);
    w->setStarRa(6);
    w->setStarDEC(20);
    w->DrawSearchArea();
    // copy() keeps the redraw's pixels apart from the picture that is redrawn below.
    const QImage drawn = w->imgSkyMap->Picture().copy();

    w->Refresh();
    w->DrawL4L5();
    w->DrawStar();
    w->DrawAntenna();
    w->DrawSunrise(m->getElStart());
    drawZoneByTheDegree();
    EXPECT_TRUE(w->imgSkyMap->Picture() == drawn);
}

// Besides ordinary zones, these cases cover fractional limits, where trunc makes -5.5 into -5 and
// 45.5 into 45. They also cover a full turn with the whole chart, equal limits, and a negative
// width that walks nothing.
INSTANTIATE_TEST_SUITE_P(Zones, SaneZones, ::testing::Values(
    LimitsAndZone{"Laid", 180, 10, 9, 90},
    LimitsAndZone{"StraddlingNorth", 2, 10, 9, 90},
    LimitsAndZone{"BelowTheHorizon", 260, 30, -5.5, 45.5},
    LimitsAndZone{"WholeTurnAndWholeChart", 90, 360, -90, 90},
    LimitsAndZone{"EqualLimits", 0, 10, 40, 40},
    LimitsAndZone{"NegativeWidth", 180, -20, 9, 90}),
    [](const auto& info) { return std::string(info.param.name); });

class HugeZones : public ZoneSettings {};

// The clock readings of a redraw with a 360-degree zone and limits -90..90 set the ceiling. Each
// huge setting must read the clock no more often.
TEST_P(HugeZones, CostNoMoreThanTheWholeChartAndAWholeTurn)
{
    set({"", 180, 360, -90, 90});
    const int most = readingsOfARedraw();
    set(GetParam());
    // A step per degree would read the clock ten million times, for seconds.
    EXPECT_LE(readingsOfARedraw(), most);
}

// Limits and widths of 1e7 and 1e9, and a width of 1e12, beyond the range of a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Settings, HugeZones, ::testing::Values(
    LimitsAndZone{"ElStartMinus1e7", 180, 10, -1e7, 90},
    LimitsAndZone{"ElStop1e7", 180, 10, 9, 1e7},
    LimitsAndZone{"Width1e7", 180, 1e7, 9, 90},
    LimitsAndZone{"AllAt1e9", 180, 1e9, -1e9, 1e9},
    LimitsAndZone{"WidthBeyondThe32BitRange", 180, 1e12, 9, 90}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits of -1e7 and 1e7 must give the same picture as -90 and 90.
TEST_F(ZoneSettings, LimitsBeyondTheZenithAndTheNadirAreDrawnThere)
{
    set({"", 180, 10, -90, 90});
    w->DrawSearchArea();
    const QImage atTheEnds = w->imgSkyMap->Picture().copy();
    set({"", 180, 10, -1e7, 1e7});
    w->DrawSearchArea();
    EXPECT_TRUE(w->imgSkyMap->Picture() == atTheEnds);
}

// With a width of 1e7, the closing pass along the upper limit at 60 must have white near every 30
// degrees of azimuth.
TEST_F(ZoneSettings, AZoneWiderThanATurnClosesAlongTheWholeUpperLimit)
{
    set({"", 180, 1e7, 9, 60});
    w->DrawSearchArea();
    for (float az = 0; az < 360; az += 30)
        EXPECT_TRUE(whiteNear(pixelOfAzEl(az, 60))) << az;
}

// `tz` is set as TZ, `now` is the universal clock, and `l4` and `l5` are the dates whose sun
// positions the labels must mark.
struct LabelCase {
    const char* name;
    const char* tz;
    astro::UtcTime now;
    TTimeSet l4, l5;  // the dates the labels' sun positions are for
};

class Labels : public Overlays, public ::testing::WithParamInterface<LabelCase> {};

// Each label's box must be yellow from its top-left at the sun's pixel to the text's advance width
// and font height. Nothing may be yellow just left or right of the box, and more than 5 pixels
// inside must be dark text.
TEST_P(Labels, StandOnYellowBoxesWhereTheSunIsASixthOfASiderealYearAheadAndBehind)
{
    const LabelCase& c = GetParam();
    // Setting TZ and calling tzset makes the C library's local-time conversions follow the case's
    // zone.
    setenv("TZ", c.tz, 1);
    tzset();
    clock.set(c.now);
    w->Refresh();
    w->DrawL4L5();
    const QFontMetrics metrics(QFont(), &w->imgSkyMap->Picture());
    struct Label {
        const char* text;
        TTimeSet date;
    };
    for (const Label& l : {Label{" L4 ", c.l4}, Label{" L5 ", c.l5}}) {
        const TEquatorialStarLoc sun = getSunPosition(l.date);
        const QPoint p = pixelOfRaDec(sun.RA, sun.DEC);
        const int width = metrics.horizontalAdvance(l.text);
        SCOPED_TRACE(l.text);
        EXPECT_TRUE(yellow(p.x(), p.y())) << "top-left at the sun";
        EXPECT_TRUE(yellow(p.x() + width - 1, p.y() + metrics.height() - 1));
        EXPECT_FALSE(yellow(p.x() - 1, p.y()));
        EXPECT_FALSE(yellow(p.x() + width + 1, p.y()));
        int dark = 0;
        for (int x = p.x(); x < p.x() + width; ++x)
            for (int y = p.y(); y < p.y() + metrics.height(); ++y)
                dark += qGray(at(x, y)) < 128;
        EXPECT_GT(dark, 5) << "the text stands in black on its box";
    }
}

// 60 days 21:01:31 ahead and behind the local date and time. In the second
// case the local clock reads 02:30 on 20 March in winter time; 23:31:31 on
// 19 May is summer time, an hour later on the universal clock, which must
// not carry the label into 20 May.
INSTANTIATE_TEST_SUITE_P(Zones, Labels, ::testing::Values(
    LabelCase{"Utc", "UTC", astro::makeUtc(2024, 3, 20, 21, 30, 0),
              {2024, 5, 20, 18, 31, 31, 0}, {2024, 1, 20, 0, 28, 29, 0}},
    LabelCase{"AcrossSummerTime", "CET-1CEST,M3.5.0,M10.5.0/3", astro::makeUtc(2024, 3, 20, 1, 30, 0),
              {2024, 5, 19, 23, 31, 31, 0}, {2024, 1, 19, 5, 28, 29, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Moving the star from RA 6 to RA 12 must clear its old X and draw the new one. The antenna, the
// limit curve at azimuth 90, elevation 9, and a widest run of at most 101 pixels must remain.
TEST_F(Overlays, TheRedrawErasesTheLastOverlaysAndDrawsThemAll)
{
    w->setStarRa(6.0f);
    w->setStarDEC(30.0f);
    w->DrawSearchArea();
    const QPoint oldStar = pixelOfRaDec(6.0f, 30.0f);
    ASSERT_TRUE(white(oldStar.x() + 5, oldStar.y() + 5));
    w->setStarRa(12.0f);
    w->DrawSearchArea();
    EXPECT_FALSE(white(oldStar.x() + 5, oldStar.y() + 5));
    const QPoint star = pixelOfRaDec(12.0f, 30.0f);
    EXPECT_TRUE(white(star.x() + 5, star.y() + 5));
    const QPoint ant = pixelOfAzEl(static_cast<float>(m->getAzBlack()), static_cast<float>(m->getElBlack()));
    EXPECT_TRUE(white(ant.x() + 4, ant.y()));
    EXPECT_TRUE(white(pixelOfAzEl(90, 9)));
    EXPECT_LE(widestWhiteRun(), 101);
}

}  // namespace
