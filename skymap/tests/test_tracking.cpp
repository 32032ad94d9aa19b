// Star tracking's three states, the lock LED and the targets it sets, and
// the read-outs of each redraw.
#include "SkyMapFixture.h"

#include "platform/Controls.h"
#include "platform/Formats.h"
#include "platform/Switches.h"

#include <iterator>

namespace {

class Tracking : public SkyMapFixture {
protected:
    void SetUp() override
    {
        SkyMapFixture::SetUp();
        setBeamWidth(4.0f);
    }

    // A dish diameter that makes the beam exactly `hpbw` wide, so that half
    // a beam is a whole number of degrees.
    void setBeamWidth(float hpbw)
    {
        double lo = 1, hi = 10;  // the beam narrows as the dish grows
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            m->nsDishDia->setValue(mid);
            const float got = m->getHPBW();
            if (got == hpbw) return;
            (got > hpbw ? lo : hi) = mid;
        }
        FAIL() << "no dish gives a beam of " << hpbw;
    }

    // Chooses the star standing at about (az, el) and returns where the
    // redraw puts it.
    void chooseStarNear(float az, float el)
    {
        float ra, dec;
        AzElToRaDec(az, el, lat, lon, ra, dec);
        w->setStarRa(ra);
        w->setStarDEC(dec);
        w->DrawSearchArea();
        starAz = w->getStarAz();
        starEl = w->getStarEl();
    }

    // Targets a redraw can be seen to overwrite.
    void markTargets()
    {
        frmAntenna->SetAzYellow(markAz);
        frmAntenna->SetElYellow(markEl);
    }

    static constexpr double markAz = 10, markEl = 80;
    float starAz = 0, starEl = 0;
};

struct TrackCase {
    const char* name;
    bool searching;
    float dAz, dEl;  // the antenna off the star
    bool checked;
    QColor colour;   // the LED's on colour when checked, else its off colour
    bool azSet, elSet;
};

class TrackingStates : public Tracking, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackingStates, LightTheLedAndSetTheTargetsOfTheAxesOffTheStar)
{
    const TrackCase& c = GetParam();
    chooseStarNear(150, 40);
    const float antAz = starAz + c.dAz, antEl = starEl + c.dEl;
    ASSERT_EQ(antAz - starAz, c.dAz) << "an exact difference";
    ASSERT_EQ(antEl - starEl, c.dEl);
    pointAntennaAt(antAz, antEl);
    w->setSearching(c.searching);
    markTargets();
    ASSERT_FALSE(w->isVisible()) << "tracking runs with the window hidden";

    w->DrawSearchArea();

    EXPECT_EQ(w->ledLocked->Checked(), c.checked);
    EXPECT_EQ(c.checked ? w->ledLocked->ColorOn : w->ledLocked->ColorOff, c.colour);
    EXPECT_EQ(w->swSearch->Checked(), c.searching);
    EXPECT_NEAR(frmAntenna->getAzYellow(), c.azSet ? starAz : markAz, 1e-3);
    EXPECT_NEAR(frmAntenna->getElYellow(), c.elSet ? starEl : markEl, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(States, TrackingStates, ::testing::Values(
    TrackCase{"Off", false, 5, 5, false, clSkySilver, false, false},
    TrackCase{"Locked", true, 1.5f, -1.5f, true, clSkyLime, false, false},
    TrackCase{"AzimuthExactlyHalfABeamOff", true, 2, 0, true, clSkyYellow, true, false},
    TrackCase{"ElevationExactlyHalfABeamOff", true, 0, -2, true, clSkyYellow, false, true},
    TrackCase{"BothOff", true, -4, 3, true, clSkyYellow, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tracking, AnAxisAHairInsideHalfABeamIsOnTheStar)
{
    // A star low in the sky whose elevation s, as a float, puts the antenna
    // at float(s + 2) a hair under two degrees above it: exactly 2 - 2^-24,
    // which a float difference would round up to the two degrees of half
    // the beam.
    float ra = 0, dec = 0, az = 0, el = 0;
    bool found = false;
    for (int i = 0; i < 20000 && !found; ++i) {
        dec = -40.0f + i * 0.004f;
        ra = 6.0f;
        RaDecToAzEl(ra, dec, lat, lon, az, el);
        found = el >= 0.5f && el < 1.0f && static_cast<long>(std::ldexp(el, 24)) % 4 == 1;
    }
    ASSERT_TRUE(found);
    w->setStarRa(ra);
    w->setStarDEC(dec);
    w->DrawSearchArea();
    ASSERT_EQ(w->getStarEl(), el);
    const float above = el + 2.0f;
    ASSERT_EQ(double(above) - el, 2.0 - std::ldexp(1.0, -24));
    ASSERT_EQ(above - el, 2.0f) << "as a float the hair is lost";
    pointAntennaAt(w->getStarAz(), above);
    w->setSearching(true);
    markTargets();
    w->DrawSearchArea();
    EXPECT_EQ(w->ledLocked->ColorOn, clSkyLime);
    EXPECT_EQ(frmAntenna->getElYellow(), markEl) << "no target for an axis on the star";
}

TEST_F(Tracking, AzimuthsEitherSideOfNorthCountAsFarApartAndTheTargetIsSetOnEveryRedraw)
{
    chooseStarNear(0.5f, 40);
    ASSERT_NEAR(starAz, 0.5f, 1e-3);
    pointAntennaAt(359.5f, starEl);
    w->setSearching(true);
    for (int redraw = 0; redraw < 2; ++redraw) {
        markTargets();
        w->DrawSearchArea();
        EXPECT_NEAR(frmAntenna->getAzYellow(), starAz, 1e-3) << redraw;
        EXPECT_EQ(w->ledLocked->ColorOn, clSkyYellow);
    }
}

TEST_F(Tracking, OffAgainUnchecksTheLedWhateverItShowed)
{
    chooseStarNear(150, 40);
    pointAntennaAt(starAz, starEl);
    w->setSearching(true);
    w->DrawSearchArea();
    ASSERT_TRUE(w->ledLocked->Checked());
    w->setSearching(false);
    markTargets();
    w->DrawSearchArea();
    EXPECT_FALSE(w->ledLocked->Checked());
    EXPECT_EQ(w->ledLocked->ColorOff, clSkySilver);
    EXPECT_FALSE(w->swSearch->Checked());
    EXPECT_EQ(frmAntenna->getAzYellow(), markAz);
}

// Switched off, by the operator or from code, the lamp goes dark at once:
// with the status tick stopped no redraw would come to clear it.
TEST_F(Tracking, SwitchedOffTheLampGoesDarkWithoutARedraw)
{
    for (bool byTheOperator : {true, false}) {
        SCOPED_TRACE(byTheOperator);
        chooseStarNear(150, 40);
        pointAntennaAt(starAz, starEl);
        w->setSearching(true);
        w->DrawSearchArea();
        ASSERT_TRUE(w->ledLocked->Checked());
        ASSERT_EQ(w->ledLocked->ColorOn, clSkyLime);
        if (byTheOperator)
            w->swSearch->Click();
        else
            w->setSearching(false);
        EXPECT_FALSE(w->Searching());
        EXPECT_FALSE(w->ledLocked->Checked());
        EXPECT_EQ(w->ledLocked->ColorOff, clSkySilver);
    }
}

TEST_F(Tracking, BeforeAnyStarIsChosenItFollowsRaZeroDecZero)
{
    w->setSearching(true);
    w->DrawSearchArea();
    float az, el;
    RaDecToAzEl(0, 0, lat, lon, az, el);
    EXPECT_NEAR(frmAntenna->getAzYellow(), az, 1e-3);
    EXPECT_NEAR(frmAntenna->getElYellow(), el, 1e-3);
}

QString readOut(const char* prefix, double value)
{
    return QString(prefix) + FormatData(value, 6, 2);
}

TEST_F(Tracking, ReadOutsShowTheAntennaAsLastDrawnAndTheStarInFieldsOfSix)
{
    EXPECT_EQ(w->sbAnt->PanelText(0), "RA:") << "as laid out until the first redraw";
    pointAntennaAt(200, 30);
    w->setStarRa(6.5f);
    w->setStarDEC(-12.25f);
    w->DrawSearchArea();
    // The antenna's RA and hour angle are of the symbol drawn before: none
    // yet, so RA 0 h, whose hour angle is the sidereal time.
    EXPECT_EQ(w->sbAnt->PanelText(0), "RA:    0.00");
    EXPECT_EQ(w->sbAnt->PanelText(4), readOut("Hr:  ", GetLSiderealTime(lon)));
    EXPECT_EQ(w->sbAnt->PanelText(2), "AZ:  200.00");
    EXPECT_EQ(w->sbAnt->PanelText(3), "EL:   30.00");
    float ra, dec;
    AzElToRaDec(200, 30, lat, lon, ra, dec);
    EXPECT_EQ(w->sbAnt->PanelText(1), readOut("DEC: ", dec));

    float az, el;
    RaDecToAzEl(6.5f, -12.25f, lat, lon, az, el);
    const QStringList star{"RA:    6.50", "DEC: -12.25", readOut("AZ:  ", az), readOut("EL:  ", el),
                           readOut("Hr:  ", RAToHa(6.5f, lon))};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->sbStar->PanelText(i), star[i]) << i;

    w->DrawSearchArea();
    EXPECT_EQ(w->sbAnt->PanelText(0), readOut("RA:  ", ra)) << "the antenna drawn at the first redraw";
}

struct ReadOut {
    const char* name;
    TStatusBar* TfrmSkyMap::*bar;
    int panel;
    bool followsTheClock;
};

TEST_F(Tracking, ReadOutsFollowTheClockWhileNothingMoves)
{
    const ReadOut readOuts[] = {
        {"antenna RA, of the symbol drawn before", &TfrmSkyMap::sbAnt, 0, false},
        {"antenna DEC, from its azimuth and elevation", &TfrmSkyMap::sbAnt, 1, false},
        {"antenna AZ", &TfrmSkyMap::sbAnt, 2, false},
        {"antenna EL", &TfrmSkyMap::sbAnt, 3, false},
        {"antenna hour angle", &TfrmSkyMap::sbAnt, 4, true},
        {"star RA", &TfrmSkyMap::sbStar, 0, false},
        {"star DEC", &TfrmSkyMap::sbStar, 1, false},
        {"star AZ", &TfrmSkyMap::sbStar, 2, true},
        {"star EL", &TfrmSkyMap::sbStar, 3, true},
        {"star hour angle", &TfrmSkyMap::sbStar, 4, true},
    };
    pointAntennaAt(200, 30);
    w->setStarRa(6.5f);
    w->setStarDEC(-12.25f);
    // Twice, so that the antenna's RA read-out is of a symbol drawn at this
    // time too.
    w->DrawSearchArea();
    w->DrawSearchArea();
    QStringList before;
    for (const ReadOut& r : readOuts) before << (w->*r.bar)->PanelText(r.panel);
    clock.set(astro::makeUtc(2024, 3, 20, 21, 40, 0));  // ten minutes on
    w->DrawSearchArea();
    for (int i = 0; i < int(std::size(readOuts)); ++i) {
        const ReadOut& r = readOuts[i];
        EXPECT_EQ((w->*r.bar)->PanelText(r.panel) != before[i], r.followsTheClock)
            << r.name << ": " << before[i].toStdString();
    }
}

}  // namespace
