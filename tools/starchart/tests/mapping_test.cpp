/*
 * Pins down the sky-to-chart mapping and the two drawing helpers built on it. arcOnChart turns a
 * sky segment into chart polylines, split where it crosses 0 h. milkyWayPath turns the rings of
 * one level into a fillable path. The expected positions follow a linear map: x runs from 942 at 0
 * h down to 0 at 24 h, and y runs from 0 at +90 to 485 at -90.
 */
#include "skymap/chart_mapping.h"
#include "chart_painter.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>

namespace starchart {
namespace {

struct MappingCase {
    SkyPos sky;
    ChartPos chart;
};

class ChartMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ChartMapping, PutsRightAscensionAndDeclinationWhereTheChartHasThem)
{
    const auto& c = GetParam();
    const ChartPos got = chartPos(c.sky);
    EXPECT_NEAR(got.x, c.chart.x, 1e-9);
    EXPECT_NEAR(got.y, c.chart.y, 1e-9);
}

// x = 942·(1 − ra/24) and y = 242.5 − dec·485/180. For 2 h, +60 that gives 942 − 78.5 = 863.5 and
// about 80.83. For 6 h it gives x = 706.5.
INSTANTIATE_TEST_SUITE_P(Edges, ChartMapping, ::testing::Values(
    MappingCase{{0.0, 0.0}, {942.0, 242.5}},     // 0 h is the right edge, one past the last column
    MappingCase{{24.0, 90.0}, {0.0, 0.0}},       // 24 h the left edge, +90 the top
    MappingCase{{12.0, -90.0}, {471.0, 485.0}},  // -90 the bottom edge
    MappingCase{{2.0, 60.0}, {863.5, 242.5 - 60.0 * 485.0 / 180.0}},
    MappingCase{{6.0, -30.0}, {706.5, 242.5 + 30.0 * 485.0 / 180.0}}));

// Flooring makes -0.5 give -1, where truncation toward zero would give 0.
TEST(PixelIndex, FloorsSoThatAPixelCoversItsLeftAndTopEdge)
{
    EXPECT_EQ(pixelIndex(863.5), 863);
    EXPECT_EQ(pixelIndex(242.0), 242);
    EXPECT_EQ(pixelIndex(-0.5), -1);
}

// Returns the largest horizontal step between consecutive points. A line wrongly carried across
// the seam would show a step of nearly the full 942 px width.
double widestStep(const QPolygonF& piece)
{
    double widest = 0.0;
    for (int i = 1; i < piece.size(); ++i)
        widest = std::max(widest, std::abs(piece[i].x() - piece[i - 1].x()));
    return widest;
}

struct ArcCase {
    const char* name;
    SkyPos a;
    SkyPos b;
    std::size_t pieces;
};

class ArcOnChart : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcOnChart, CutsAtTheSeamAndNeverJumpsAcrossTheChart)
{
    const auto& c = GetParam();
    const auto pieces = arcOnChart(c.a, c.b);
    ASSERT_EQ(pieces.size(), c.pieces);
    for (const QPolygonF& piece : pieces) {
        EXPECT_GE(piece.size(), 2);
        // 100 px is far below a seam jump. It also forces long arcs to be subdivided: the 10 h
        // equator case spans about 392 px.
        EXPECT_LT(widestStep(piece), 100.0);
    }
    const ChartPos start = chartPos(c.a);
    const ChartPos end = chartPos(c.b);
    // Even when the arc is split, the first piece starts exactly at a and the last piece ends
    // exactly at b.
    EXPECT_NEAR(pieces.front().front().x(), start.x, 1e-6);
    EXPECT_NEAR(pieces.front().front().y(), start.y, 1e-6);
    EXPECT_NEAR(pieces.back().back().x(), end.x, 1e-6);
    EXPECT_NEAR(pieces.back().back().y(), end.y, 1e-6);
    // Both orders are accepted, since a westward and an eastward crossing run out past opposite
    // edges.
    if (c.pieces == 2) {
        // Each half runs out past its own edge.
        const double out0 = pieces[0].back().x();
        const double out1 = pieces[1].front().x();
        EXPECT_TRUE((out0 < 0 && out1 > kChartWidth) || (out0 > kChartWidth && out1 < 0));
    }
}

// Pegasus and the near-pole case cross 0 h with large RA gaps, so both must also come out in two
// pieces.
INSTANTIATE_TEST_SUITE_P(Segments, ArcOnChart, ::testing::Values(
    ArcCase{"Orion", {5.9195, 7.4071}, {5.4189, 6.3497}, 1},
    ArcCase{"LongOnTheEquator", {1.0, 0.0}, {11.0, 0.0}, 1},
    ArcCase{"WestOverTheSeam", {23.9, 10.0}, {0.1, 12.0}, 2},
    ArcCase{"EastOverTheSeam", {0.1, 12.0}, {23.9, 10.0}, 2},
    ArcCase{"PegasusSquare", {0.1398, 29.0904}, {23.0629, 28.0828}, 2},
    ArcCase{"RoundThePoleOverTheSeam", {2.5303, 89.2641}, {17.5369, 86.5865}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A band from -10 to +10 degrees given as two rings round the pole, a hole
// inside it, and a patch straddling 0 h further north.
class MilkyWayFill : public ::testing::Test {
protected:
    // Builds 48 points 0.5 h apart starting at 3 h, with fmod wrapping values such as 24.0 to 0.
    // The east flag reverses the direction, so the two rings run in opposite senses.
    static MilkyWayRing circle(double dec, bool east)
    {
        MilkyWayRing r{1, {}};
        for (int i = 0; i < 48; ++i)
            r.points.push_back({std::fmod((east ? i : 48 - i) * 0.5 + 3.0, 24.0), dec});
        return r;
    }
    static MilkyWayRing box(double ra0, double ra1, double dec0, double dec1)
    {
        // With ra0 > ra1, as in 23.5 to 0.5, the box straddles the 0 h seam.
        return {1, {{ra0, dec0}, {ra1, dec0}, {ra1, dec1}, {ra0, dec1}}};
    }
    bool filled(double ra, double dec) const
    {
        const ChartPos c = chartPos({ra, dec});
        return path.contains(QPointF(c.x, c.y));
    }

    std::vector<MilkyWayRing> rings{circle(10.0, true), circle(-10.0, false),
                                    box(6.0, 7.0, -3.0, 3.0), box(23.5, 0.5, 40.0, 50.0),
                                    {2, {{12.0, 60.0}, {13.0, 60.0}, {12.5, 70.0}}}};
    // Only level-1 rings go in, so the level-2 triangle near 12.5 h, +63 is left out of this path.
    QPainterPath path = milkyWayPath(rings, 1);
};

TEST_F(MilkyWayFill, FillsTheBandRoundTheWholeSky)
{
    // Points at 0.01 h and 23.99 h check that the band stays filled at both chart edges across the
    // seam.
    for (double ra : {0.01, 3.0, 12.0, 18.0, 23.99})
        EXPECT_TRUE(filled(ra, 0.0)) << ra;
    for (double dec : {30.0, -30.0, 85.0, -85.0})
        EXPECT_FALSE(filled(12.0, dec)) << dec;
}

TEST_F(MilkyWayFill, LeavesAHoleInsideTheBand)
{
    // 6.5 h lies inside the small box, which must cut a hole in the band. 7.5 h lies just outside
    // it.
    EXPECT_FALSE(filled(6.5, 0.0));
    EXPECT_TRUE(filled(7.5, 0.0));
}

TEST_F(MilkyWayFill, FillsAPatchOnTheSeamOnBothEdgesOnly)
{
    // The seam box must appear at both edges but must not be joined by a strip across the middle
    // of the chart.
    EXPECT_TRUE(filled(23.8, 45.0));
    EXPECT_TRUE(filled(0.2, 45.0));
    EXPECT_FALSE(filled(12.0, 45.0));
}

TEST_F(MilkyWayFill, TakesOnlyTheAskedLevel)
{
    // 12.5 h, +63 lies inside the triangle (+60 to +70), so it is filled only in the level-2 path.
    EXPECT_FALSE(filled(12.5, 63.0));
    const QPainterPath level2 = milkyWayPath(rings, 2);
    const ChartPos c = chartPos({12.5, 63.0});
    EXPECT_TRUE(level2.contains(QPointF(c.x, c.y)));
}

} // namespace
} // namespace starchart
