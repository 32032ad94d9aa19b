// The chart's pixel mapping, the jump rule and the beam box, without a
// window.
#include "skymap/SkyMapGeometry.h"

#include <gtest/gtest.h>

namespace skymap {
namespace {

const ChartScale chart = chartScale(942, 485);

TEST(ChartScale, TakesTheThreeScalesFromTheImage)
{
    EXPECT_DOUBLE_EQ(chart.raPixPerHour, 39.25);
    EXPECT_DOUBLE_EQ(chart.decPixPerDeg, 485.0 / 180.0);
    EXPECT_DOUBLE_EQ(chart.decDegPerPix, 1 / (485.0 / 180.0));
}

struct RaCase {
    float ra;
    int column;
};

TEST(RaToPix, TruncatesWithoutWrapOrClamp)
{
    const RaCase cases[] = {
        {0.0f, 942},    // one past the last column
        {12.0f, 471},
        {24.0f, 0},
        {23.99f, 1},
        {-0.01f, 942},  // a hair below 0 truncates to 0 as well
        {-1.0f, 942 + 39},
        {25.0f, -39},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raToPix(chart, c.ra), c.column) << c.ra;
}

struct DecCase {
    float dec;
    int row;
};

TEST(DecToPix, MeasuresFromRow242AndTruncatesTowardZero)
{
    const DecCase cases[] = {
        {90.0f, 0},     // Trunc(-0.5)
        {89.5f, 0},
        {89.444f, 0},   // row 0 spans one and a half rows
        {89.44f, 1},
        {0.0f, 242},
        {-90.0f, 484},  // Trunc(484.5)
        {-89.9f, 484},
        {91.0f, -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decToPix(chart, c.dec), c.row) << c.dec;
}

struct PixelCase {
    int px, py;
    float ra, dec;
};

TEST(PicToReal, ReadsRowsFromTheTopEdgeAndColumnsFromTheRight)
{
    const PixelCase cases[] = {
        {0, 0, 24.0f, 90.0f},
        {941, 484, 0.025477707f, -89.628868f},
        {471, 242, 12.0f, 0.18556701f},
        {943, 3, -0.025477707f, 88.886597f},  // off the chart: no clamp
    };
    for (const auto& c : cases) {
        float ra = -1, dec = -1;
        picToReal(chart, c.px, c.py, ra, dec);
        EXPECT_FLOAT_EQ(ra, c.ra) << c.px;
        EXPECT_FLOAT_EQ(dec, c.dec) << c.py;
    }
}

TEST(RoundTrip, LandsOneRowUpAndInAboutHalfTheColumnsOneToTheRight)
{
    for (int py = 0; py < 485; ++py) {
        float ra, dec;
        picToReal(chart, 100, py, ra, dec);
        EXPECT_EQ(decToPix(chart, dec), py == 0 ? 0 : py - 1) << py;
    }
    int oneRight = 0;
    for (int px = 0; px < 942; ++px) {
        float ra, dec;
        picToReal(chart, px, 100, ra, dec);
        const int back = raToPix(chart, ra);
        ASSERT_TRUE(back == px || back == px + 1) << px;
        oneRight += back == px + 1;
    }
    EXPECT_EQ(oneRight, 447);
    float ra, dec;
    picToReal(chart, 471, 0, ra, dec);
    EXPECT_EQ(raToPix(chart, ra), 471);
}

TEST(JumpRule, DrawsStepsOfAHundredPixelsAcrossAndBreaksWiderOnes)
{
    struct Step {
        int x;
        bool drawn;
    };
    JumpRule rule(942);
    const Step steps[] = {
        {842, true},    // exactly 100
        {941, true},
        {840, false},   // 101
        {840, true},    // a step in y alone
        {5, false},     // the wrap at RA 0 h
        {-95, true},
        {942, false},
    };
    for (const auto& s : steps)
        EXPECT_EQ(rule.drawsTo(s.x), s.drawn) << s.x;
}

TEST(DegreeWalk, WalksTheTruncatedEndsAndAtMostOneTurnOfAWiderSpan)
{
    struct Case {
        float from, to;
        DegreeWalk walk;
    } cases[] = {
        {175.0f, 185.0f, {175, 185}},       // a zone as laid out
        {90.0f, 9.9f, {90, 9}},             // the limits, walked down
        {-0.5f, 359.9f, {0, 359}},
        {-180.0f, 180.0f, {-180, 180}},     // exactly a turn
        {185.0f, 175.0f, {185, 175}},       // a negative width walks nothing
        {-1073741568.0f, 1073742080.0f, {-168, 192}},  // a zone a billion wide
        {1e9f, 0.0f, {280, -80}},
        {3.4e38f, -3.4e38f, {63, -297}},    // ends beyond the whole numbers stop there
    };
    for (const auto& c : cases) {
        const DegreeWalk w = degreeWalk(c.from, c.to);
        EXPECT_EQ(w.from, c.walk.from) << c.from << " to " << c.to;
        EXPECT_EQ(w.to, c.walk.to) << c.from << " to " << c.to;
    }
}

struct BeamCase {
    const char* name;
    int antX, bwx1, bwy1, bwx2, bwy2;
    int count;
    Box first, second;
};

class BeamBoxTest : public ::testing::TestWithParam<BeamCase> {};

TEST_P(BeamBoxTest, SortsTheEndsAndTakesAStraddlingBeamTheShortWayRound)
{
    const BeamCase& c = GetParam();
    const BeamBoxes b = beamBoxes(c.antX, c.bwx1, c.bwy1, c.bwx2, c.bwy2, 942);
    ASSERT_EQ(b.count, c.count);
    EXPECT_EQ(b.box[0], c.first);
    if (c.count == 2) {
        EXPECT_EQ(b.box[1], c.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Beams, BeamBoxTest, ::testing::Values(
    BeamCase{"InTheMiddle", 400, 410, 230, 390, 250, 1, {390, 230, 410, 250}, {}},
    BeamCase{"EqualEnds", 400, 400, 230, 400, 230, 1, {400, 230, 400, 230}, {}},
    // Near the pole the ends lie far apart on the same side: kept.
    BeamCase{"WideNearThePole", 300, 50, 10, 540, 20, 1, {50, 10, 540, 20}, {}},
    BeamCase{"AntennaLeftOfTheSeam", 935, 925, 100, 8, 120, 2,
             {925, 100, 950, 120}, {-17, 100, 8, 120}},
    BeamCase{"AntennaRightOfTheSeam", 4, 925, 100, 14, 120, 2,
             {-17, 100, 14, 120}, {925, 100, 956, 120}},
    BeamCase{"AntennaOnColumn942", 942, 930, 100, 12, 120, 2,
             {930, 100, 954, 120}, {-12, 100, 12, 120}},
    BeamCase{"TouchingTheRightEdge", 935, 928, 100, 942, 120, 1, {928, 100, 942, 120}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace skymap
