// The redraw's erase, which copies back only what the last strokes drew
// over, against the same chart drawn once from scratch: after every redraw
// the two must agree pixel for pixel. The picture is read without touching
// the erase, so each redraw erases what the one before it drew.
#include "TestCharts.h"
#include "SkyMapFixture.h"

#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class Erase : public SkyMapFixture {
protected:
    void SetUp() override
    {
        SkyMapFixture::SetUp();
        const QImage chart = patternedChart();
        w->imgTemp->setPicture(chart);
        w->imgSkyMap->setPicture(chart);
        // A second sky map, never erased in part, for the charts from
        // scratch; it reads the same mount window and clock.
        scratch = std::make_unique<TfrmSkyMap>();
        scratch->DoCreate();
        scratch->imgTemp->setPicture(chart);
    }
    void TearDown() override
    {
        scratch.reset();
        SkyMapFixture::TearDown();
    }

    // Draws the chart as the shown one's next erase finds it, the windows'
    // painting included.
    void redraw()
    {
        w->DrawSearchArea();
        QCoreApplication::processEvents();
    }

    // Where the shown chart differs from the one drawn from scratch for the
    // same state: empty when none.
    std::string differences()
    {
        scratch->setStarRa(w->StarRa());
        scratch->setStarDEC(w->StarDEC());
        scratch->imgSkyMap->Canvas()->Forget();
        scratch->DrawSearchArea();  // tracking draws nothing: left off here
        const QImage& want = scratch->imgSkyMap->Drawn();
        const QImage& got = w->imgSkyMap->Drawn();
        if (got == want) return {};
        int count = 0;
        QRect where;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x)
                if (got.pixel(x, y) != want.pixel(x, y)) {
                    ++count;
                    where |= QRect(x, y, 1, 1);
                }
        return std::to_string(count) + " pixels in x " + std::to_string(where.left()) + ".." +
               std::to_string(where.right()) + ", y " + std::to_string(where.top()) + ".." +
               std::to_string(where.bottom());
    }

    // Az/El of the celestial pole above the site's horizon.
    QPointF visiblePole() const
    {
        const float siteLat = m->FLatitude;
        return siteLat >= 0 ? QPointF(0, siteLat) : QPointF(180, -siteLat);
    }

    // Points the antenna at RA `ra` and some DEC whose point lies above the
    // horizon, if one of the tries does.
    void pointAtRa(float ra, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> dec(-60, 88);
        for (int tries = 0; tries < 50; ++tries) {
            float az, el;
            RaDecToAzEl(ra < 0 ? ra + 24 : ra, dec(rng), m->FLatitude, m->FLongitude, az, el);
            if (el > 1 && el < 89) return pointAntennaAt(az, el);
        }
    }

    void setDish(double metres, double megahertz)
    {
        m->nsDishDia->setValue(metres);
        m->nsOpFreq->setValue(megahertz);
    }

    std::unique_ptr<TfrmSkyMap> scratch;
};

// The bad inputs found by hand: a beam near each celestial pole, flat and
// many columns wide, then the antenna elsewhere.
struct PoleCase {
    const char* name;
    float siteLat;
    double dish;
    float dAz, dEl;  // off the pole
};

class BeamNearAPole : public Erase, public ::testing::WithParamInterface<PoleCase> {};

TEST_P(BeamNearAPole, LeavesNothingBehindWhenTheAntennaMovesOn)
{
    const PoleCase& c = GetParam();
    m->setLatitude(c.siteLat);
    setDish(c.dish, 1420);
    const QPointF pole = visiblePole();
    pointAntennaAt(std::fmod(float(pole.x()) + c.dAz + 360, 360.0f), float(pole.y()) + c.dEl);
    redraw();
    ASSERT_EQ(differences(), "");
    pointAntennaAt(pole.x() + 180, 30);
    for (int i = 0; i < 3; ++i) {
        redraw();
        EXPECT_EQ(differences(), "") << "redraw " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Poles, BeamNearAPole, ::testing::Values(
    PoleCase{"NorthThreeMetres", 52, 3, 0, -5},
    PoleCase{"NorthThreeMetresOffNorth", 52, 3, 6, -5},
    PoleCase{"NorthOneMetre", 52, 1, 0, -1},
    PoleCase{"NorthTenMetres", 52, 10, 0, -2},
    PoleCase{"SouthOneMetre", -35, 1, 0, -1},
    PoleCase{"SouthTenMetres", -35, 10, 0, -2}),
    [](const auto& info) { return std::string(info.param.name); });

// A random walk through every kind of change the chart follows, with a
// fixed seed so that a failure repeats.
TEST_F(Erase, EveryRedrawOfARandomWalkMatchesTheChartDrawnFromScratch)
{
    std::mt19937 rng(20240320);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const auto coin = [&] { return std::bernoulli_distribution(0.5)(rng); };
    const auto oneOf = [&](std::initializer_list<double> values) {
        return values.begin()[std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng)];
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const std::vector<Change> changes{
        {"antenna moves", [&] { pointAntennaAt(float(uniform(0, 360)), float(uniform(0, 90))); }},
        {"antenna near the pole",
         [&] {
             const QPointF pole = visiblePole();
             pointAntennaAt(float(std::fmod(pole.x() + uniform(-8, 8) + 360, 360)),
                            float(pole.y() + uniform(-6, 6)));
         }},
        {"antenna at an edge",
         [&] { pointAntennaAt(float(oneOf({0, 360, uniform(0, 360)})), float(oneOf({0, 90, uniform(0, 90)}))); }},
        {"beam across RA 0 h", [&] { pointAtRa(float(uniform(-0.2, 0.2)), rng); }},
        {"dish of 1 to 10 m", [&] { setDish(uniform(1, 10), 1420); }},
        {"wide beam", [&] { setDish(oneOf({1, 2}), uniform(60, 400)); }},
        {"elevation limits",
         [&] {
             m->nsElStart->setValue(oneOf({-1e7, uniform(-10, 45), 0}));
             m->nsElStop->setValue(oneOf({1e7, uniform(45, 90), 90}));
         }},
        {"zone",
         [&] {
             m->ndlZone->setValue(uniform(0, 360));
             m->nsZoneWidth->setValue(oneOf({uniform(0, 60), uniform(360, 1000), 1e7}));
         }},
        {"clock jumps",
         [&] {
             const double seconds = oneOf({-86400, uniform(1, 10800), uniform(-600, 0)});
             clock.set(clock.now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
         }},
        {"window hidden or shown", [&] { w->setVisible(!w->isVisible()); }},
        {"tracking and star",
         [&] {
             w->setSearching(coin());
             w->setStarRa(float(uniform(0, 24)));
             w->setStarDEC(float(oneOf({uniform(-90, 90), 89.9, -89.9})));
         }},
        {"site", [&] { m->setLatitude(float(uniform(-70, 70))); m->setLongitude(float(uniform(-180, 180))); }},
        {"drawn between redraws",
         [&] {
             const QPoint p(int(uniform(0, 941)), int(uniform(0, 484)));
             switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
             case 0: w->btnFindStarClick(nullptr); break;
             case 1: w->btnFindAntClick(nullptr); break;
             case 2: press(p, Qt::RightButton); break;
             default: press(p, Qt::LeftButton); break;
             }
         }},
    };
    std::vector<std::string> history;
    for (int step = 0; step < 1000; ++step) {
        const Change& change = changes[std::uniform_int_distribution<size_t>(0, changes.size() - 1)(rng)];
        change.apply();
        history.push_back(change.name);
        redraw();
        const std::string diff = differences();
        if (!diff.empty()) {
            std::string last;
            for (size_t i = history.size() > 5 ? history.size() - 5 : 0; i < history.size(); ++i)
                last += std::string(" / ") + history[i];
            FAIL() << "redraw " << step << ": " << diff << "; last changes" << last;
        }
    }
}

}  // namespace
