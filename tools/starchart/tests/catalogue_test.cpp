/*
 * Exercises the catalogue readers on in-memory text and the loader on the committed data folder.
 * Each reader takes a stream and a source name. On bad input it must throw std::runtime_error, and
 * the message must carry that name and the line number. The parameterised suite picks the reader
 * from the prefix of each case name, so a new case must start with Star, Line or Name, or it goes
 * to readMilkyWay.
 */
#include "sky_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

namespace starchart {
namespace {

TEST(ReadStars, SkipsCommentsAndBlankLinesAndKeepsTheColumns)
{
    // The comment header, a CRLF ending, an empty line and a whitespace-only line must all be
    // skipped. Only two stars remain, and the trailing \r must not stop -1.44 from being read.
    std::istringstream in("# ra_h,dec_deg,vmag\n6.7525,-16.7161,-1.44\r\n\n  \n18.6156,38.7837,0.03\n");
    const auto stars = readStars(in, "stars.csv");
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_DOUBLE_EQ(stars[0].pos.raHours, 6.7525);
    EXPECT_DOUBLE_EQ(stars[0].pos.decDeg, -16.7161);
    EXPECT_DOUBLE_EQ(stars[0].magnitude, -1.44);
    EXPECT_DOUBLE_EQ(stars[1].magnitude, 0.03);
}

TEST(ReadConstellationLines, TakesPairsAfterTheAbbreviation)
{
    // A trailing word after the coordinate pairs must make the reader throw rather than be
    // dropped.
    std::istringstream in("Ori 5.9195 7.4071  5.4189 6.3497\tUnused\n");
    EXPECT_THROW(readConstellationLines(in, "lines"), std::runtime_error);

    // Three RA/dec pairs after the abbreviation become three points, kept in file order.
    std::istringstream good("UMa 11.0307 61.7510 11.8972 53.6948 12.2571 57.0326\n");
    const auto lines = readConstellationLines(good, "lines");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].abbreviation, "UMa");
    ASSERT_EQ(lines[0].points.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0].points[2].decDeg, 57.0326);
}

struct BadRecord {
    const char* name;
    const char* text;
    const char* expect;  // part of the message
};

class MalformedData : public ::testing::TestWithParam<BadRecord> {};

TEST_P(MalformedData, IsRefusedWithItsSourceAndLine)
{
    const auto& c = GetParam();
    std::istringstream in(c.text);
    try {
        const std::string name = c.name;
        // The reader is chosen by the case name's prefix, and any other name falls through to
        // readMilkyWay.
        if (name.starts_with("Star"))
            readStars(in, "f");
        else if (name.starts_with("Line"))
            readConstellationLines(in, "f");
        else if (name.starts_with("Name"))
            readConstellationNames(in, "f");
        else
            readMilkyWay(in, "f");
        // This is reached only when the reader returns normally. FAIL() leaves the test there, so
        // the catch below only ever sees real refusals.
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
}

// "f:3:" shows that lines are counted from 1 and include comment lines. The 24 h case shows right
// ascension must stay below 24. "1.2mag" shows a field must parse whole.
INSTANTIATE_TEST_SUITE_P(Records, MalformedData, ::testing::Values(
    BadRecord{"StarMissingMagnitude", "# c\n1,2,3\n6.75,-16.7\n", "f:3:"},
    BadRecord{"StarRaPast24h", "24,0,1\n", "right ascension"},
    BadRecord{"StarNegativeRa", "-0.1,0,1\n", "right ascension"},
    BadRecord{"StarDecPastPole", "6,90.5,1\n", "declination"},
    BadRecord{"StarNotANumber", "6,x,1\n", "not a number"},
    BadRecord{"StarTrailingJunk", "6,1,1.2mag\n", "not a number"},
    BadRecord{"LineOnePoint", "Ori 5.9 7.4\n", "at least 2"},
    BadRecord{"NameNoPosition", "Ori\n", "expected abbr"},
    BadRecord{"RingLevelZero", "0 1 1 2 2 3 3\n", "level"},
    BadRecord{"RingTwoPoints", "1 1 1 2 2\n", "at least 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs STARCHART_DATA_DIR at build time. Every line's abbreviation must be one of the 88 named
// ones, and the rings must use exactly levels 1 to 5.
TEST(CommittedData, LoadsWholeAndStopsAtMagnitudeFiveAndAHalf)
{
    const SkyCatalogue c = loadCatalogue(STARCHART_DATA_DIR);
    EXPECT_GT(c.stars.size(), 2500u);
    EXPECT_TRUE(std::all_of(c.stars.begin(), c.stars.end(),
                            [](const Star& s) { return s.magnitude <= 5.5; }));

    std::set<std::string> named;
    for (const auto& n : c.names)
        named.insert(n.abbreviation);
    EXPECT_EQ(named.size(), 88u);
    for (const auto& line : c.lines)
        EXPECT_TRUE(named.count(line.abbreviation)) << line.abbreviation;

    std::set<int> levels;
    for (const auto& r : c.milkyWay)
        levels.insert(r.level);
    EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST(CommittedData, MissingFolderIsAnError)
{
    // A missing folder must throw rather than give back an empty catalogue.
    EXPECT_THROW(loadCatalogue("/nonexistent/starchart"), std::runtime_error);
}

} // namespace
} // namespace starchart
