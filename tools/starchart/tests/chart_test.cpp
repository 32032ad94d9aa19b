// Checks the committed chart picture against the mapping.
#include "skymap/chart_mapping.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <algorithm>
#include <memory>

namespace starchart {
namespace {

// The PNG named by STARCHART_PNG is loaded once per suite into a static image, which every derived
// parameterised fixture reads.
class CommittedChart : public ::testing::Test {
protected:
    static void SetUpTestSuite() { chart = std::make_unique<QImage>(QStringLiteral(STARCHART_PNG)); }
    static void TearDownTestSuite() { chart.reset(); }

    static bool isGrey(QRgb c)
    {
        // A grid pixel is a neutral grey with all channels equal, between 64 and 140. Black sky,
        // bright stars and coloured pixels are not counted.
        return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 64 && qRed(c) <= 140;
    }
    static int gridColumn(int hour)
    {
        // Hour 0 maps to x 942, one past the last column, so the clamp moves it to 941. Hour 24
        // maps to 0.
        return std::clamp(pixelIndex(chartPos({double(hour), 0.0}).x), 0, kChartWidth - 1);
    }
    static int gridRow(int deg) { return pixelIndex(chartPos({0.0, double(deg)}).y); }
    static double greyShareOfColumn(int col)
    {
        int grey = 0;
        for (int y = 0; y < kChartHeight; ++y)
            grey += isGrey(chart->pixel(col, y));
        // This gives the fraction of the column's 485 pixels that are grid grey.
        return double(grey) / kChartHeight;
    }
    static double greyShareOfRow(int row)
    {
        int grey = 0;
        for (int x = 0; x < kChartWidth; ++x)
            grey += isGrey(chart->pixel(x, row));
        return double(grey) / kChartWidth;
    }

    static inline std::unique_ptr<QImage> chart;
};

TEST_F(CommittedChart, Is942By485In24BitColour)
{
    ASSERT_FALSE(chart->isNull()) << STARCHART_PNG;
    EXPECT_EQ(chart->width(), 942);
    EXPECT_EQ(chart->height(), 485);
    EXPECT_FALSE(chart->hasAlphaChannel());

    // PNG header: bit depth 8 and colour type 2, truecolour without alpha.
    QFile file(QStringLiteral(STARCHART_PNG));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The 26 bytes run through the 8-byte signature, the chunk length, the chunk type at offset
    // 12, the width and height, and then the bit depth at 24 and the colour type at 25.
    const QByteArray head = file.read(26);
    ASSERT_EQ(head.size(), 26);
    EXPECT_EQ(head.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(int(head[24]), 8);
    EXPECT_EQ(int(head[25]), 2);
}

struct BrightStar {
    const char* name;
    double raHours;  // J2000
    double decDeg;
};

class BrightStars : public CommittedChart, public ::testing::WithParamInterface<BrightStar> {};

TEST_P(BrightStars, ShineWhereTheMappingPutsThem)
{
    const auto& s = GetParam();
    const ChartPos at = chartPos({s.raHours, s.decDeg});
    const int cx = pixelIndex(at.x);
    const int cy = pixelIndex(at.y);
    int brightest = 0;
    // Searches a 5x5 window around the mapped pixel, so small rounding in the drawing does not
    // matter. valid() drops window pixels that fall off the image.
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            if (chart->valid(x, y))
                brightest = std::max(brightest, qGray(chart->pixel(x, y)));
    // 230 of 255 on qGray's luminance marks a star drawn bright at that place.
    EXPECT_GE(brightest, 230) << s.name << " near (" << cx << ", " << cy << ")";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BrightStars, ::testing::Values(
    BrightStar{"Sirius", 6.0 + 45.0 / 60 + 8.92 / 3600, -(16.0 + 42.0 / 60 + 58.0 / 3600)},
    BrightStar{"Canopus", 6.0 + 23.0 / 60 + 57.11 / 3600, -(52.0 + 41.0 / 60 + 44.4 / 3600)},
    BrightStar{"Vega", 18.0 + 36.0 / 60 + 56.34 / 3600, 38.0 + 47.0 / 60 + 1.3 / 3600},
    BrightStar{"Betelgeuse", 5.0 + 55.0 / 60 + 10.31 / 3600, 7.0 + 24.0 / 60 + 25.4 / 3600},
    BrightStar{"Polaris", 2.0 + 31.0 / 60 + 49.09 / 3600, 89.0 + 15.0 / 60 + 50.8 / 3600},
    BrightStar{"Antares", 16.0 + 29.0 / 60 + 24.46 / 3600, -(26.0 + 25.0 / 60 + 55.2 / 3600)}),
    [](const auto& info) { return std::string(info.param.name); });

class HourLines : public CommittedChart, public ::testing::WithParamInterface<int> {};

TEST_P(HourLines, StandGreyAtTheirColumn)
{
    const int col = gridColumn(GetParam());
    EXPECT_GE(greyShareOfColumn(col), 0.9) << "column " << col;
    // For hour 0 (column 941) and hour 24 (column 0), one neighbour falls off the image and is
    // skipped.
    for (int beside : {col - 2, col + 2}) {
        if (beside >= 0 && beside < kChartWidth) {
            EXPECT_LT(greyShareOfColumn(beside), 0.2) << "column " << beside;
        }
    }
}

// Range(0, 25, 2) gives hours 0, 2, … 24, which is thirteen lines including both edge columns.
INSTANTIATE_TEST_SUITE_P(EveryTwoHours, HourLines, ::testing::Range(0, 25, 2));

class DeclinationLines : public CommittedChart, public ::testing::WithParamInterface<int> {};

TEST_P(DeclinationLines, StandGreyAtTheirRow)
{
    const int row = gridRow(GetParam());
    EXPECT_GE(greyShareOfRow(row), 0.9) << "row " << row;
    // The rows for ±60 degrees lie well inside the image, so the neighbours need no bounds check
    // here.
    for (int beside : {row - 2, row + 2})
        EXPECT_LT(greyShareOfRow(beside), 0.2) << "row " << beside;
}

INSTANTIATE_TEST_SUITE_P(EveryThirtyDegrees, DeclinationLines, ::testing::Values(-60, -30, 0, 30, 60));

} // namespace
} // namespace starchart
