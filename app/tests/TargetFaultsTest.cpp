// Where the plain rules would point the dish away from its target, recurse
// without end, or leave the antenna behind the operator's arrow.

#include "app/tests/TargetsFixture.h"
#include "platform/Switches.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

struct ZoneCase {
    double centre, width;
};

// The status tick's actual azimuth is getAzStop - motor angle (+ 180 on the far
// side): the far-side command must undo it for every zone, not only for 180.
TEST_F(Targets, FarSideCommandIsWhatTheStatusTickTurnsBackIntoTheTarget)
{
    for (const ZoneCase z : {ZoneCase{180, 10}, ZoneCase{90, 20}, ZoneCase{300, 6}}) {
        setZone(z.centre, z.width);
        const double Z = m->getAzStop();
        for (double target : {60.0, 200.0, 270.0, 359.5}) {
            SCOPED_TRACE(testing::Message() << "zone " << z.centre << ", target " << target);
            w->SetAzYellow(target);
            const double actual = Z - w->getAzMotorRed() + (target < 180 ? 0 : 180);
            EXPECT_NEAR(actual, target, 1e-9);
        }
    }
}

struct CloseLimitsCase {
    float S, E;
    double az, target;
    double hand;
};

// Each snap lands in the other band; it is converted as it lies, after one beep.
TEST_F(Targets, LimitsAtMost0_1ApartSnapOnceInsteadOfWithoutEnd)
{
    const CloseLimitsCase cases[] = {
        {45, 45, 100, 30, 45.1},
        {45, 45, 100, 45, 45.1},
        {45, 45, 100, 60, 44.9},
        {45, 45, 200, 30, 45.1},
        {45, 45.1f, 100, 60, double(45.1f) - 0.1},
        {45, 45.05f, 100, 30, 45.1},
        {0, 0, 100, 0, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.S << ".." << c.E << ", az " << c.az << ", el " << c.target);
        setLimits(20, 90);
        stand(c.az, 50);
        setLimits(c.S, c.E);
        w->SetElYellow(c.target);
        const double axis = c.az < 180 ? c.hand : 180 - c.hand;
        EXPECT_NEAR(w->getElYellow(), c.hand, 1e-9);
        EXPECT_NEAR(w->neEl->Value(), c.hand, 1e-9);
        EXPECT_NEAR(w->getElMotorRed(), axis - c.S, 1e-9);
        EXPECT_EQ(beeps.beeps, 1);
        EXPECT_FALSE(w->ElSnapRunning);
    }
}

TEST_F(Targets, LimitsAtMost0_1ApartSnapOnceFromEveryEntry)
{
    const std::pair<const char*, std::function<void(TfrmAntenna&)>> entries[] = {
        {"elevation step", [](TfrmAntenna& a) { a.nsEl->ClickTop(); }},           // 31
        {"azimuth near side", [](TfrmAntenna& a) { a.ndlAzYellow->setValue(121); }},
        {"azimuth far side", [](TfrmAntenna& a) { a.ndlAzYellow->setValue(200); }},
    };
    for (const auto& [name, enter] : entries) {
        SCOPED_TRACE(name);
        stand(120, 30);
        setLimits(45, 45);
        enter(*w);
        EXPECT_NEAR(w->getElYellow(), 45.1, 1e-9);
        EXPECT_EQ(beeps.beeps, 1);
        setLimits(20, 90);
    }
}

struct AzStepCase {
    TMount mount;
    double from;
    bool up;
    double to;
    std::optional<double> azCmd;  // none: as it stood
};

// A step moves the target, so the antenna follows the arrow on either side.
TEST_F(Targets, AzimuthStepsMoveHandBoxAndCommandTogether)
{
    const AzStepCase cases[] = {
        {mtAzEl, 120, true, 121, 54},
        {mtAzEl, 120, false, 119, 56},
        {mtAzEl, 0, false, -1, 176},  // no wrap
        {mtAzEl, 174, true, 174, 1},  // 175 is in the zone
        {mtAzEl, 186, false, 186, 169},
        {mtAzEl, 200, true, 201, 154},
        {mtDrift, 120, true, 121, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mount) << ": " << c.from << (c.up ? " up" : " down"));
        m->Mount = mtAzEl;
        stand(c.from, 50);
        m->Mount = c.mount;
        const double before = w->getAzMotorRed();
        c.up ? w->sbAz->ClickTop() : w->sbAz->ClickBottom();
        const double elCmd = c.mount == mtAzEl && c.to >= 180 ? 110 : 30;
        expectPose({c.to, c.to, c.azCmd.value_or(before), 50, 50, elCmd});
        EXPECT_EQ(beeps.beeps, 0);
    }
}

// A drag of the elevation hand leaves the box behind; a step starts from the
// hand, so the dish follows the arrow from where the target stands.
TEST_F(Targets, ElevationStepsAfterADragStartFromTheHand)
{
    struct Case {
        double az;
        bool up;
        double to, elCmd;
    } cases[] = {{100, true, 45, 25}, {100, false, 43, 23}, {200, true, 45, 115}, {200, false, 43, 117}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.az << (c.up ? " up" : " down"));
        stand(c.az, 20.1);
        w->ndlElYellow->setValue(44);  // as a drag sets it
        ASSERT_EQ(w->neEl->Value(), 20.1);
        const Pose dragged = pose();
        c.up ? w->nsEl->ClickTop() : w->nsEl->ClickBottom();
        expectPose({dragged.azHand, dragged.azBox, dragged.azCmd, c.to, c.to, c.elCmd});
        EXPECT_EQ(beeps.beeps, 0);
    }
}

}  // namespace
