// The main window's targets: hands, boxes and spin buttons into commanded
// motor angles, the keep-out zone, the elevation limits, and the actual
// position handed to the mount window.

#include "app/tests/TargetsFixture.h"
#include "app/uTargetMath.h"
#include "platform/Switches.h"
#include "platform/tests/widgets/WidgetEvents.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

// ---- The chains as the operator and the other windows run them ---------------

struct ChainCase {
    const char* name;
    double azFrom, elFrom;
    std::function<void(TfrmAntenna&)> act;
    Pose end;
    Log log;
    int beeps;
};

TEST_F(Targets, ChainsEndWithHandBoxAndCommandAgreeingInTheirOrder)
{
    const Log snapInside = {"az box 178", "az box 174", "az cmd 1", "az cmd 1", "el cmd 30",
                            "az cmd 1",   "az cmd 1",   "el cmd 30"};
    Log setAfterSnap = snapInside;
    for (const char* e : {"az box 178", "az cmd 1", "az cmd 1", "el cmd 30"}) setAfterSnap.push_back(e);

    const ChainCase cases[] = {
        {"A: drag 100 to 120", 100, 50, [](TfrmAntenna& a) { a.ndlAzYellow->setValue(120); },
         {120, 120, 55, 50, 50, 30}, {"az box 120", "az cmd 55", "az cmd 55", "el cmd 30"}, 0},
        // Far side: 175 + 180 - 200, which the status tick turns back into 200.
        {"B: set 200", 100, 50, [](TfrmAntenna& a) { a.SetAzYellow(200); },
         {200, 200, 155, 50, 50, 110}, {"az box 200", "az cmd 155", "az cmd 155", "el cmd 110"}, 0},
        {"C: drag 170 into the zone at 178", 170, 50, [](TfrmAntenna& a) { a.ndlAzYellow->setValue(178); },
         {174, 174, 1, 50, 50, 30}, snapInside, 0},
        {"D: set 178 from 170", 170, 50, [](TfrmAntenna& a) { a.SetAzYellow(178); },
         {174, 174, 1, 50, 50, 30}, setAfterSnap, 0},
        {"E: step the elevation down from 20.1", 100, 20.1, [](TfrmAntenna& a) { a.nsEl->ClickBottom(); },
         // The step starts from the hand, whose snap runs before the box moves.
         {100, 100, 75, 20.1, 20.1, 0.1}, {"el cmd 0.1", "beep"}, 1},
    };
    recordChain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stand(c.azFrom, c.elFrom);
        c.act(*w);
        expectPose(c.end);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(beeps.beeps, c.beeps);
        // The boxes show where the chain ended.
        EXPECT_EQ(w->neAz->Text(), QString::number(c.end.azBox, 'f', 1));
        EXPECT_EQ(w->neEl->Text(), QString::number(c.end.elBox, 'f', 1));
    }
}

// ---- Azimuth: side and zone ---------------------------------------------------

struct AzCase {
    double centre, width, target;
    double hand, azCmd, elCmd;
};

TEST_F(Targets, AzimuthTargetsTakeTheirSideAndLeaveTheZoneOnTheirSideOfTheCentre)
{
    const AzCase cases[] = {
        {180, 10, 174.5, 174.5, 0.5, 30},  // whole degree 174 (halves to even): outside
        {180, 10, 174.6, 174, 1, 30},      // 175: inside, below the centre
        {180, 10, 176, 174, 1, 30},
        {180, 10, 180, 186, 169, 110},     // the centre goes up, to the far side
        {180, 10, 185.4, 186, 169, 110},
        {180, 10, 185.5, 185.5, 169.5, 110},  // 186: outside
        {90, 10, 180, 180, 85, 110},       // exactly 180 is far: 85 + 180 - 180
        {90, 10, 179.5, 179.5, -94.5, 30},
        {90, 10, 88, 84, 1, 30},
        // Zones across north: the side of the centre is counted the short way
        // round, and the target leaves by that side's edge.
        {2, 10, 358, -4, 1, 30},           // zone -3 to 7: 358 lies below the centre
        {2, 10, 0, -4, 1, 30},
        {2, 10, 6, 8, -11, 30},
        {358, 10, 2, 364, 169, 110},       // zone 353 to 363: 2 lies above the centre
        {358, 10, 356, 352, 181, 110},
        {355, 10, 0, 361, 169, 110},       // zone 350 to 360
        {5, 10, 360, -1, 1, 30},           // zone 0 to 10
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zone " << c.centre << "/" << c.width << ", target " << c.target);
        setZone(c.centre, c.width);
        stand(100, 50);
        w->SetAzYellow(c.target);
        expectPose({c.hand, c.hand, c.azCmd, 50, 50, c.elCmd});
        EXPECT_EQ(beeps.beeps, 0);
    }
}

// Past a zone of a turn or more no azimuth lies outside: a target in it is
// moved once, to an edge, and stays there.
TEST_F(Targets, AZoneOfATurnOrMoreMovesATargetOnceAndLetsItStand)
{
    for (const double width : {358.0, 359.0, 360.0, 361.0, 362.0, 720.0, 1e7}) {
        for (const double centre : {0.0, 2.0, 180.0, 358.0}) {
            setZone(centre, width);
            const double up = m->getAzStart() + 1, down = m->getAzStop() - 1;
            for (const double target : {0.0, 1.0, 90.0, 180.0, 270.0, 359.0}) {
                SCOPED_TRACE(testing::Message() << "zone " << centre << "/" << width << ", target " << target);
                stand(100, 50);
                w->SetAzYellow(target);
                const double hand = w->ndlAzYellow->Value();
                EXPECT_TRUE(hand == target || hand == up || hand == down) << hand;
                EXPECT_EQ(w->neAz->Value(), hand);
            }
        }
    }
}

TEST_F(Targets, TheCommandedAzimuthTakesItsSideFromTheTargetHandNotFromItsArgument)
{
    w->setAzMotorRed(200);  // hand at 100: near side
    EXPECT_EQ(w->getAzMotorRed(), 175 - 200);
    stand(200, 50);
    w->setAzMotorRed(100);
    EXPECT_EQ(w->getAzMotorRed(), 175 + 180 - 100);
    EXPECT_EQ(w->getAzYellow(), 200);
    EXPECT_EQ(w->getElYellow(), 50);
}

TEST_F(Targets, AChangeTooFineForTheBoxTextConvertsNoAzimuth)
{
    stand(120, 50);
    w->SetAzYellow(120.001);
    expectPose({120.001, 120.001, 55, 50, 50, 30});
    EXPECT_EQ(w->neAz->Text(), "120.0");
}

TEST_F(Targets, DriftScanAndBirdBathConvertNoAzimuthYetTurnTheElevationOnTheFarSide)
{
    for (TMount mount : {mtDrift, mtBirdBath}) {
        SCOPED_TRACE(int(mount));
        m->Mount = mtAzEl;
        stand(120, 50);  // commanded azimuth 55
        m->Mount = mount;
        w->SetAzYellow(180);  // no zone test either
        w->SetElYellow(40);
        expectPose({180, 180, 55, 40, 40, 180 - 40 - 20});
    }
}

// ---- Elevation: limits and side -------------------------------------------------

struct ElCase {
    double az, target;
    double hand, elCmd;
    int beeps;
};

TEST_F(Targets, ElevationTargetsInALimitBandMoveInsideWithOneBeep)
{
    setLimits(20, 80);
    const ElCase cases[] = {
        {100, 20, 20.1, 0.1, 1},
        {100, 0, 20.1, 0.1, 1},
        {100, 80, 79.9, 59.9, 1},
        {100, 90, 79.9, 59.9, 1},
        {100, 50, 50, 30, 0},
        {100, -0.5, -0.5, -20.5, 0},  // outside both bands: converted as it is
        {100, 90.5, 90.5, 70.5, 0},
        {200, 20, 20.1, 180 - 20.1 - 20, 1},
        {200, 50, 50, 110, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "az " << c.az << ", el " << c.target);
        stand(c.az, 50);
        w->SetElYellow(c.target);
        EXPECT_NEAR(w->ndlElYellow->Value(), c.hand, 1e-9);
        EXPECT_NEAR(w->neEl->Value(), c.hand, 1e-9);
        EXPECT_NEAR(w->getElMotorRed(), c.elCmd, 1e-9);
        EXPECT_EQ(beeps.beeps, c.beeps);
    }
}

struct ElStepCase {
    double S, E, from;
    bool up;
    double to, elCmd;
};

TEST_F(Targets, ElevationStepsPastTheScaleEndsConvertWithoutASnap)
{
    const ElStepCase cases[] = {
        {20, 90, 89.9, true, 90.9, 70.9},
        {0, 90, 0.1, false, -0.9, -0.9},
        {20, 90, 50, true, 51, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.up ? " up" : " down"));
        setLimits(c.S, c.E);
        stand(100, c.from);
        c.up ? w->nsEl->ClickTop() : w->nsEl->ClickBottom();
        EXPECT_NEAR(w->ndlElYellow->Value(), c.to, 1e-9);
        EXPECT_NEAR(w->neEl->Value(), c.to, 1e-9);
        EXPECT_NEAR(w->getElMotorRed(), c.elCmd, 1e-9);
        EXPECT_EQ(beeps.beeps, 0);
    }
}

TEST_F(Targets, LimitsMovedUnderAStandingTargetTakeEffectAtTheNextConversion)
{
    const std::pair<const char*, std::function<void(TfrmAntenna&)>> triggers[] = {
        {"azimuth drag", [](TfrmAntenna& a) { a.ndlAzYellow->setValue(121); }},
        {"azimuth far side", [](TfrmAntenna& a) { a.SetAzYellow(200); }},
        {"elevation set", [](TfrmAntenna& a) { a.SetElYellow(a.getElYellow()); }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        setLimits(20, 90);
        stand(120, 50);
        setLimits(20, 40);
        EXPECT_EQ(w->getElMotorRed(), 30);  // nothing converted yet
        trigger(*w);
        EXPECT_NEAR(w->getElYellow(), 39.9, 1e-6);
        EXPECT_NEAR(w->neEl->Value(), 39.9, 1e-6);
        EXPECT_EQ(beeps.beeps, 1);
    }
}

TEST_F(Targets, ACommandedHandKeepsADraggedValueUntilTheNextConversion)
{
    w->ndlElMotorRed->setValue(99);
    w->ndlAzMotorRed->setValue(98);
    expectPose({100, 100, 98, 50, 50, 99});
    w->SetElYellow(50);  // the same target still converts
    expectPose({100, 100, 98, 50, 50, 30});
}

TEST_F(Targets, TheActualPositionReachesTheMountWindowAs32BitFloats)
{
    const double az = 123.456789012345, el = 45.987654321098;
    w->ndlAzGreen->setValue(az);
    w->ndlElGreen->setValue(el);
    EXPECT_EQ(m->FAzimuth, static_cast<float>(az));
    EXPECT_EQ(m->getAzBlack(), double(static_cast<float>(az)));
    EXPECT_EQ(m->FElevation, static_cast<float>(el));
    EXPECT_EQ(m->getElBlack(), double(static_cast<float>(el)));
    EXPECT_NE(m->getAzBlack(), az);
}

// Once the dish has arrived its actual hands cover the targets; the operator
// still takes the target, on the dial and on the bar.
TEST_F(Targets, APressWhereTheActualHandCoversTheTargetTakesTheTarget)
{
    using namespace widgets_test;
    w->ndlAzGreen->setValue(100);
    w->ndlElGreen->setValue(50);

    TAngularGauge* dial = w->gAzimuth;
    auto onDial = [dial](double az) { return polar(dial->Centre(), 90 + az, dial->Radius() * 0.6); };
    press(dial, onDial(100));
    EXPECT_EQ(dial->SelectedHand(), w->ndlAzYellow);
    drag(dial, onDial(120));
    release(dial, onDial(120));
    EXPECT_NEAR(w->getAzYellow(), 120, 1e-6);
    EXPECT_NEAR(w->neAz->Value(), 120, 1e-6);
    EXPECT_EQ(w->ndlAzGreen->Value(), 100);

    TLinearGauge* bar = w->gElevation;
    auto onBar = [bar](double el) {
        return QPointF(bar->Track().right() + 8, bar->ScaleBottom() - el / 90 * (bar->ScaleBottom() - bar->ScaleTop()));
    };
    press(bar, onBar(50));
    EXPECT_EQ(bar->SelectedHand(), w->ndlElYellow);
    drag(bar, onBar(60));
    release(bar, onBar(60));
    EXPECT_NEAR(w->getElYellow(), 60, 1e-6);
    EXPECT_EQ(w->ndlElGreen->Value(), 50);
}

// ---- The arithmetic alone ------------------------------------------------------

TEST(TargetMath, CommandedAzimuthPerMountAndSide)
{
    using targets::AzMotorAngle;
    EXPECT_EQ(AzMotorAngle(mtAzEl, true, 120, 175), 55);
    EXPECT_EQ(AzMotorAngle(mtAzEl, false, 200, 175), 155);
    EXPECT_EQ(AzMotorAngle(mtDrift, true, 120, 175), 120);
    EXPECT_EQ(AzMotorAngle(mtDrift, false, 200, 175), 160);
    EXPECT_EQ(AzMotorAngle(mtBirdBath, true, 120, 175), std::nullopt);
    EXPECT_EQ(AzMotorAngle(mtBirdBath, false, 200, 175), std::nullopt);
    EXPECT_TRUE(targets::NearSide(179.999));
    EXPECT_FALSE(targets::NearSide(180));
}

TEST(TargetMath, ElevationBandsIncludeTheirEndsAndTheLowerComesFirst)
{
    struct Case {
        double el, S, E;
        std::optional<double> snapped;
    };
    const Case cases[] = {
        {0, 20, 80, 20.1},  {20, 20, 80, 20.1}, {20.01, 20, 80, std::nullopt},
        {80, 20, 80, 79.9}, {90, 20, 80, 79.9}, {-0.01, 20, 80, std::nullopt},
        {90.01, 20, 80, std::nullopt}, {45, 45, 45, 45.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.el << " in " << c.S << ".." << c.E);
        EXPECT_EQ(targets::ElSnapped(c.el, c.S, c.E), c.snapped);
    }
}

}  // namespace
