// The mount window's zone, beam width, limits, site and mount type.

#include "MountFixture.h"

#include "app/uAntenna.h"
#include "skymap/uSkyMap.h"

#include "platform/Controls.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Switches.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Every test starts from a first-run window with the beep count at 0, so any beeps counted come
// only from that test's own steps.
class MountWindow : public MountFixture {
protected:
    void SetUp() override
    {
        createWindow();  // no key: the first-run defaults, limits 0 and 90
        desktop.beeps = 0;
    }
    // The centre is set through the zone hand and the width through its spin box, the two controls
    // the operator uses.
    void setZone(double centre, double width)
    {
        w->ndlZone->setValue(centre);
        w->nsZoneWidth->setValue(width);
    }
};

// azStart is the expected higher edge and azStop the lower one; shownCentre is the whole number
// the centre box shows.
struct ZoneEdgeCase {
    double centre, width;
    float azStart, azStop;
    int shownCentre;
};

// Each edge is the centre plus or minus half the width. The width is first rounded half to even
// and then halved with truncation: 9.5 rounds to 10, giving 185 and 175, and 5 halves to 2, giving
// 182 and 178. A negative width swaps the edges.
TEST_F(MountWindow, ZoneEdgesAreCentrePlusAndMinusHalfTheWholeWidth)
{
    const ZoneEdgeCase cases[] = {
        {180, 10, 185, 175, 180},
        {180, 5, 182, 178, 180},    // half of 5 truncates to 2
        {180, 0, 180, 180, 180},
        {180, 1, 180, 180, 180},
        {180, 9.5, 185, 175, 180},  // the width rounds half to even
        {180.7, 10, 185, 175, 180}, // the centre truncates
        {180, -10, 175, 185, 180},
        {358, 10, 363, 353, 358},   // not wrapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << " width " << c.width);
        setZone(c.centre, c.width);
        EXPECT_EQ(w->getAzStart(), c.azStart);
        EXPECT_EQ(w->getAzStop(), c.azStop);
        EXPECT_EQ(w->neZoneCenter->Value(), c.shownCentre);
        EXPECT_EQ(w->neZoneCenter->Text(), QString::number(c.shownCentre));
    }
}

// test is the azimuth checked, and dif is its offset from the whole-degree centre as InZone
// reports it.
struct InZoneCase {
    double centre, width;
    int test;
    bool inside;
    int dif;
};

// dif is the test azimuth minus the whole centre, reported even when the answer is no. Centre 358
// with width 10 has edges 363 and 353, so 3 is inside (3 + 360 = 363) and 4 is not. Centre 2 has
// edges 7 and -3, so 357 is inside (357 - 360 = -3). A negative width holds no azimuth.
TEST_F(MountWindow, InZoneTestsTheClosedIntervalAndReportsTheOffset)
{
    const InZoneCase cases[] = {
        {180, 10, 175, true, -5},
        {180, 10, 185, true, 5},
        {180, 10, 176, true, -4},
        {180, 10, 174, false, -6},
        {180, 10, 186, false, 6},
        {180, 10, 190, false, 10},
        {180, 0, 180, true, 0},
        {180, 0, 181, false, 1},
        {180, 1, 179, false, -1},
        {180.7, 10, 185, true, 5},
        {180, -10, 180, false, 0},
        {180, -10, 175, false, -5},
        // A zone past 360 also keeps out the azimuths just beyond north.
        {358, 10, 0, true, -358},
        {358, 10, 3, true, -355},
        {358, 10, 4, false, -354},
        {358, 10, 363, true, 5},
        {358, 10, 353, true, -5},
        {355, 10, 1, false, -354},  // upper edge exactly 360: nothing beyond
        // 360 is north: only the whole-degree centre decides, not the hand's fraction.
        {355, 10, 0, true, -355},
        {355.5, 10, 0, true, -355},
        {355.9, 10, 1, false, -354},
        {354.9, 10, 0, false, -354},
        // A zone below 0 also keeps out the azimuths just short of north.
        {2, 10, 357, true, 355},
        {2, 10, 358, true, 356},
        {2, 10, 359, true, 357},
        {2, 10, 360, true, 358},
        {2, 10, 356, false, 354},
        {2, 10, 0, true, -2},
        {2, 10, 7, true, 5},
        {2, 10, 8, false, 6},
        {-1, 10, 354, true, 355},   // a centre stepped down below 0
        {-1, 10, 353, false, 354},
        {6, 10, 359, false, 353},   // lower edge 1: nothing short of north
        // 0 is north too: a lower edge of exactly 0 keeps out 360.
        {5, 10, 360, true, 355},
        {5.9, 10, 360, true, 355},
        {4.9, 10, 359, true, 355},
        {4.9, 10, 358, false, 354},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << "/" << c.width << " at " << c.test);
        setZone(c.centre, c.width);
        // dif starts at 12345, which shows that InZone writes it in every case, inside or not.
        int dif = 12345;
        EXPECT_EQ(w->InZone(c.test, dif), c.inside);
        EXPECT_EQ(dif, c.dif);
    }
}

struct FarZoneCase {
    double centre, width;
    double azStart, azStop;  // the exact edges, as the float they round to
    int test;
    bool inside;
    int dif;
};

// Near the int ends, dif saturates instead of wrapping. For example, -5 minus (kMax + 1) comes out
// as the int minimum, and kMax minus kMin comes out as the int maximum. A width of 1e10 is held to
// the int maximum, so the half width is kMax / 2.
TEST_F(MountWindow, ZoneEdgesAndTheZoneTestNeverOverflow)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    const FarZoneCase cases[] = {
        {kMax, 20, kMax + 10, kMax - 10, 0, false, -std::numeric_limits<int>::max()},
        {kMax, 20, kMax + 10, kMax - 10, std::numeric_limits<int>::max(), true, 0},
        {kMax + 1, 20, kMax + 10, kMax - 10, -5, false, std::numeric_limits<int>::min()},  // a step past the end
        {kMin, 20, kMin + 10, kMin - 10, std::numeric_limits<int>::max(), false, std::numeric_limits<int>::max()},
        {180, 1e10, 180 + kMax / 2, 180 - kMax / 2, 0, true, -180},  // the width stops at the 32-bit end
        {kMax, -20, kMax - 10, kMax + 10, 0, false, -std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << "/" << c.width << " at " << c.test);
        setZone(c.centre, c.width);
        // The exact edges are truncated toward zero and then rounded to float, the form getAzStart
        // and getAzStop return.
        EXPECT_EQ(w->getAzStart(), static_cast<float>(std::trunc(c.azStart)));
        EXPECT_EQ(w->getAzStop(), static_cast<float>(std::trunc(c.azStop)));
        int dif = 12345;
        EXPECT_EQ(w->InZone(c.test, dif), c.inside);
        EXPECT_EQ(dif, c.dif);
    }
}

// The spin button steps the centre by one past 0 and 360 with no wrap: 0 steps to -1, giving edges
// 4 and -6, and 360 steps to 361, giving an upper edge of 366.
TEST_F(MountWindow, ZoneCentreStepsWithoutWrapOrClamp)
{
    setZone(0, 10);
    w->spinZoneCenter->ClickBottom();
    EXPECT_EQ(w->ndlZone->Value(), -1);
    EXPECT_EQ(w->neZoneCenter->Value(), -1);
    EXPECT_EQ(w->getAzStart(), 4);
    EXPECT_EQ(w->getAzStop(), -6);

    setZone(360, 10);
    w->spinZoneCenter->ClickTop();
    EXPECT_EQ(w->ndlZone->Value(), 361);
    EXPECT_EQ(w->neZoneCenter->Value(), 361);
    EXPECT_EQ(w->getAzStart(), 366);
}

TEST_F(MountWindow, ZoneWidthSetsTheHandsTipWidth)
{
    EXPECT_EQ(w->ndlZone->TipWidth, 15);
    w->nsZoneWidth->setValue(20);
    EXPECT_EQ(w->ndlZone->TipWidth, 25);
}

// shown is the label's text for the width, and width is the float getHPBW returns.
struct BeamCase {
    double freqMHz, diameter;
    const char* shown;
    float width;
};

// The width is inversely proportional to frequency times diameter: 1420 with 3.2 gives 3.78, and a
// 1.0 dish gives 3.2 times as much, 12.1. The label shows two significant digits.
TEST_F(MountWindow, BeamWidthFollowsFrequencyAndDiameterAtTheNextQuery)
{
    EXPECT_EQ(w->lblHPBW->text(), "HPBW:");
    const BeamCase cases[] = {
        {1420, 3.2, "3.8", 3.7801149f},
        {1420, 1.0, "12", 12.096367f},
        {10000, 3.2, "0.54", 0.53677636f},
        {0.1, 3.2, "5.4E04", 53677.633f},  // from 100 on in exponent form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        w->nsOpFreq->setValue(c.freqMHz);
        w->nsDishDia->setValue(c.diameter);
        EXPECT_FLOAT_EQ(w->getHPBW(), c.width);
        EXPECT_EQ(w->lblHPBW->text(), QString("HPBW: %1 deg.").arg(c.shown));
    }
}

// A zero diameter leaves getHPBW returning the last width, and a new diameter reaches the label
// only at the next getHPBW call.
TEST_F(MountWindow, ZeroDiameterKeepsTheLastBeamWidthAndLabel)
{
    const float before = w->getHPBW();
    w->nsDishDia->setValue(0);
    EXPECT_EQ(w->getHPBW(), before);
    EXPECT_EQ(w->lblHPBW->text(), "HPBW: 3.8 deg.");
    w->nsDishDia->setValue(1.0);
    EXPECT_EQ(w->lblHPBW->text(), "HPBW: 3.8 deg.");  // only the query updates it
    w->getHPBW();
    EXPECT_EQ(w->lblHPBW->text(), "HPBW: 12 deg.");
}

// start0 and stop0 are the limits before the step. entered goes into the upper box if enterStop is
// set and into the lower box otherwise. start, stop and beeps are what must follow.
struct LimitCase {
    const char* name;
    double start0, stop0;
    bool enterStop;
    double entered;
    double start, stop;
    int beeps;
};

// A lower limit entered above the upper one snaps to 0.1 below it, and an upper limit entered
// below the lower one snaps to 0.1 above it, each with one beep. So 95 against 90 becomes 89.9,
// and 10 against 20 becomes 20.1. Equal limits pass without a beep.
TEST_F(MountWindow, LimitCrossCheckKeepsTheLimitsInOrder)
{
    const LimitCase cases[] = {
        {"lower above upper", 0, 90, false, 95, 89.9, 90, 1},
        {"upper below lower", 20, 90, true, 10, 20, 20.1, 1},
        {"equal, upper entered", 45, 90, true, 45, 45, 45, 0},
        {"equal, lower entered", 0, 45, false, 45, 45, 45, 0},
        {"ordinary lower", 0, 90, false, 10, 10, 90, 0},
        // The other limit is compared as a 32-bit float: 45.3f lies below
        // 45.3, so an equal lower limit is snapped; an equal upper one passes.
        {"lower equal to an upper a float cannot hold", 0, 45.3, false, 45.3,
         double(45.3f) - 0.1, 45.3, 1},
        {"upper equal to a lower a float cannot hold", 20.3, 90, true, 20.3, 20.3, 20.3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The upper limit is set first and then the lower one, so each case's starting pair is
        // placed without being snapped; the beeps are zeroed afterwards.
        w->nsElStop->setValue(c.stop0);
        w->nsElStart->setValue(c.start0);
        desktop.beeps = 0;
        (c.enterStop ? w->nsElStop : w->nsElStart)->setValue(c.entered);
        // The 0.1 is applied before the snapped limit is stored as a double.
        EXPECT_DOUBLE_EQ(w->nsElStart->Value(), c.start);
        EXPECT_DOUBLE_EQ(w->nsElStop->Value(), c.stop);
        EXPECT_DOUBLE_EQ(w->ndlElStart->Value(), c.start);
        EXPECT_DOUBLE_EQ(w->ndlElStop->Value(), c.stop);
        // getElStart and getElStop hold the limits as floats cast from the boxes' doubles.
        EXPECT_EQ(w->getElStart(), static_cast<float>(w->nsElStart->Value()));
        EXPECT_EQ(w->getElStop(), static_cast<float>(w->nsElStop->Value()));
        EXPECT_EQ(desktop.beeps, c.beeps);
    }
}

// Dragging the lower hand to 95 snaps both the hand and the box to 89.9, with a beep on every
// move. Dragging the upper hand to 30 snaps it back to 89.9 + 0.1, which is only near 90 because
// the sum passes through float.
TEST_F(MountWindow, DraggedLowerHandPastTheUpperSnapsBackWithABeepEachMove)
{
    ASSERT_EQ(w->nsElStop->Value(), 90);
    for (int move = 1; move <= 2; ++move) {
        w->ndlElStart->setValue(95);  // as a drag sets it
        EXPECT_NEAR(w->ndlElStart->Value(), 89.9, 1e-9);
        EXPECT_NEAR(w->nsElStart->Value(), 89.9, 1e-9);
        EXPECT_EQ(w->nsElStart->Text(), "89.9");
        EXPECT_EQ(desktop.beeps, move);
    }
    w->ndlElStop->setValue(30);  // and the upper hand below the lower
    EXPECT_NEAR(w->nsElStop->Value(), 90.0, 1e-5);
    EXPECT_EQ(desktop.beeps, 3);
}

// FAzimuth and FElevation keep 400 and -5 exactly as pushed, while the black hands show them
// clamped to 360 and 0.
TEST_F(MountWindow, PositionFieldsKeepThePushedValueWhileTheGaugesClamp)
{
    w->setAzimuth(400);
    EXPECT_EQ(w->FAzimuth, 400);
    EXPECT_EQ(w->getAzBlack(), 360);
    w->setElevation(-5);
    EXPECT_EQ(w->FElevation, -5);
    EXPECT_EQ(w->getElBlack(), 0);
    w->setAzimuth(123.25f);
    w->setElevation(33.5f);
    EXPECT_EQ(w->getAzBlack(), 123.25);
    EXPECT_EQ(w->getElBlack(), 33.5);
}

TEST_F(MountWindow, SiteFieldsFollowTheirSpinBoxes)
{
    // The setters write the field before the spin box raises its event.
    float lonSeen = 0, latSeen = 0;
    // Each spin box's own handler is kept and wrapped, so the wrapper reads the field at the
    // moment the event fires, before that handler runs.
    auto lonOwn = w->nsLongitude->OnValueChanged, latOwn = w->nsLatitude->OnValueChanged;
    w->nsLongitude->OnValueChanged = [&](QObject* s) { lonSeen = w->FLongitude; lonOwn(s); };
    w->nsLatitude->OnValueChanged = [&](QObject* s) { latSeen = w->FLatitude; latOwn(s); };
    w->setLongitude(12.5f);
    w->setLatitude(-33.25f);
    EXPECT_EQ(lonSeen, 12.5f);
    EXPECT_EQ(latSeen, -33.25f);
    EXPECT_EQ(w->nsLongitude->Value(), 12.5);
    EXPECT_EQ(w->nsLatitude->Value(), -33.25);
    w->nsLongitude->setValue(7.75);
    w->nsLatitude->setValue(51.5);
    EXPECT_EQ(w->FLongitude, 7.75f);
    EXPECT_EQ(w->FLatitude, 51.5f);
}

// Items 0, 1 and 2 give Drift Scan, Bird Bath and Az El, the same order the stored MountType
// values follow.
TEST_F(MountWindow, ChoosingATypeSetsTheMount)
{
    const std::pair<int, TMount> cases[] = {{0, mtDrift}, {1, mtBirdBath}, {2, mtAzEl}};
    EXPECT_EQ(w->rgMount->Items(), QStringList({"Drift Scan", "Bird Bath", "Az El"}));
    for (const auto& [item, mount] : cases) {
        w->rgMount->ClickItem(item);
        EXPECT_EQ(w->Mount, mount);
    }
}

// The window starts hidden, and its close only hides it, leaving frmMount pointing at the same
// object.
TEST_F(MountWindow, IsCreatedHiddenAndHidesOnClose)
{
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->Caption(), "Mount Pointing Angles");
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(frmMount, w);  // hidden, not destroyed
}

// The boxes the operator types numbers into.
std::vector<std::pair<const char*, TNumSpin*>> typedBoxes(TfrmMount* w)
{
    return {{"Lon", w->nsLongitude}, {"Lat", w->nsLatitude},    {"Freq", w->nsOpFreq},
            {"DishDia", w->nsDishDia}, {"Width", w->nsZoneWidth}, {"El Start", w->nsElStart},
            {"El Stop", w->nsElStop}};
}

// Typing into the editor and committing the text runs the box's own parsing and range check, as an
// operator's entry would.
void type(TNumSpin* box, const char* text)
{
    box->editor()->setText(text);
    box->commitTyped();
}

// Every box refuses values beyond the float range and values that are not finite: the held value
// and text stay, the tip width stays 15, and no error is raised. The save and reload then show
// that the 10.5 typed first survives.
TEST_F(MountWindow, ANumberBeyondTheFloatRangeIsRefusedByEveryBoxAndLosesNoSetting)
{
    type(w->nsLatitude, "10.5");
    for (const auto& [name, box] : typedBoxes(w)) {
        for (const char* typed : {"1e39", "-1e308", "3.5e38", "-3.5e38", "inf", "nan"}) {
            SCOPED_TRACE(std::string(name) + " " + typed);
            const double held = box->Value();
            const QString shown = box->Text();
            type(box, typed);
            EXPECT_EQ(box->Value(), held);
            EXPECT_EQ(box->Text(), shown);
        }
    }
    EXPECT_EQ(w->ndlZone->TipWidth, 15);
    EXPECT_TRUE(desktop.errors.isEmpty());

    w->show();
    w->close();  // saves
    destroyWindow();
    createWindow();
    EXPECT_EQ(w->FLatitude, 10.5f);  // the saved settings, not the first-run ones
}

// Every box takes the float maximum, its negative and 0 in turn. The main window's timer ticks
// three times, and each window is grabbed to force a paint, which must report no error.
TEST_F(MountWindow, TheLargestNumbersTheBoxesTakeDrawEverywhere)
{
    w->show();
    frmSkyMap->show();
    frmAntenna->swOnOff->ClickAt(2);  // Sim: every tick converts and redraws
    for (const char* typed : {"3.4e38", "-3.4e38", "0"}) {
        SCOPED_TRACE(typed);
        for (const auto& [name, box] : typedBoxes(w))
            type(box, typed);
        frmAntenna->SetAzYellow(100);
        frmAntenna->SetElYellow(45);
        for (int tick = 0; tick < 3; ++tick)
            frmAntenna->tmrStatus->Fire();
        for (QWidget* window : {static_cast<QWidget*>(w), static_cast<QWidget*>(frmSkyMap),
                                static_cast<QWidget*>(frmAntenna)})
            (void)window->grab();
    }
    EXPECT_TRUE(desktop.errors.isEmpty());
}

// Records the order in which the main window's target hands are set,
// passing each setting on to the main window's own handler.
void recordSettings(TGaugeHand* hand, std::string name, std::vector<std::string>& log)
{
    // The existing handler is copied into the wrapper before it is replaced, so it still runs. log
    // is held by reference and must outlive the hands' use of the wrapper.
    auto own = hand->OnChange;
    hand->OnChange = [own, name, &log](TGaugeHand* s, double v, double lo, double hi) {
        log.push_back(name);
        if (own)
            own(s, v, lo, hi);
    };
}

// getNewAntennaAzElAvailable relays a sky-map click once. It returns false with no new point and
// sets nothing. After FNewAntAvailable is set, it returns true and sets azimuth before elevation,
// to 100 and 45. On the next call it returns false and sets nothing more.
TEST_F(MountWindow, ChartClickIsRelayedOnceAsTheNewTarget)
{
    std::vector<std::string> log;
    recordSettings(frmAntenna->ndlAzYellow, "az", log);
    recordSettings(frmAntenna->ndlElYellow, "el", log);
    frmSkyMap->FMouseAz = 100;
    frmSkyMap->FMouseEl = 45;
    const double az0 = frmAntenna->getAzYellow(), el0 = frmAntenna->getElYellow();

    EXPECT_FALSE(w->getNewAntennaAzElAvailable());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frmAntenna->getAzYellow(), az0);
    EXPECT_EQ(frmAntenna->getElYellow(), el0);

    frmSkyMap->FNewAntAvailable = true;
    EXPECT_TRUE(w->getNewAntennaAzElAvailable());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "az");
    EXPECT_EQ(log.back(), "el");
    EXPECT_EQ(frmAntenna->getAzYellow(), 100);
    EXPECT_EQ(frmAntenna->getElYellow(), 45);

    log.clear();
    EXPECT_FALSE(w->getNewAntennaAzElAvailable());
    EXPECT_TRUE(log.empty());
}

}  // namespace
