// The status tick: the Run traffic and move status, the simulated motors,
// the actual position derived from the motor angles, and a servo error in
// Run, which leaves Run once instead of raising on every tick.

#include "app/tests/MainWindowFixture.h"
#include "app/uSimMotion.h"
#include "motor/rotor/Errors.h"

#include <QLabel>
#include <cmath>

using Calls = std::vector<std::string>;

// ---- The arithmetic, without widgets.

TEST(ActualPosition, SideRulesAndTheirThresholds)
{
    // Each row gives the mount, the azimuth stop, the motor angle, the target and the expected
    // actual azimuth. The rows follow one rule per mount: for mtAzEl it is stop minus motor, for
    // mtDrift the motor angle, each plus 180 once the target is 180 or more, e.g. 350 - 10 + 180 =
    // 520.
    struct Case {
        TMount mount;
        double azStop, motor, target, expected;
    } cases[] = {
        {mtAzEl, 175, 179, 100, -4},   // not brought into 0..360
        {mtAzEl, 350, 10, 200, 520},
        {mtAzEl, 175, 1, 179.99, 174},
        {mtAzEl, 175, 1, 180, 354},    // exactly 180 is the far side
        {mtDrift, 175, 30, 179.99, 30},
        {mtDrift, 175, 30, 180, 210},
    };
    // Both mounts in the table must give a value, so has_value is asserted before the optional is
    // dereferenced.
    for (const auto& c : cases) {
        const auto az = SimMotion::ActualAzimuth(c.mount, c.azStop, c.motor, c.target);
        ASSERT_TRUE(az.has_value());
        EXPECT_DOUBLE_EQ(*az, c.expected) << c.mount << " " << c.target;
    }
    // With a bird bath mount the same kind of inputs give no azimuth at all.
    EXPECT_FALSE(SimMotion::ActualAzimuth(mtBirdBath, 175, 30, 100).has_value());

    // Rows are elevation start, motor angle and expected actual elevation. Below 90 the motor
    // angle adds to the start (9 + 85 = 94); from 90 up the far side counts back as 180 - motor -
    // start (180 - 90 - 9 = 81).
    struct ElCase {
        double start, motor, expected;
    } el[] = {{9, 85, 94}, {9, 90, 81}, {9, 89.9, 98.9}, {0, 90, 90}, {0, 89.99, 89.99}};
    for (const auto& c : el)
        EXPECT_NEAR(SimMotion::ActualElevation(c.start, c.motor), c.expected, 1e-9) << c.motor;
}

namespace {

// Steps a simulated axis until it stands still; the ticks it moved.
struct Settled {
    // Counts the ticks that reported movement; it stays 0 when the first step already finds the
    // axis still.
    int ticks = 0;
    double shown;
    float simulated;
};

// Steps with the same command until a step reports no movement or limit ticks pass, so ticks equal
// to limit means the axis never stopped.
Settled settle(bool elevation, float simulated, double shown, double command, int limit = 5000)
{
    Settled r{0, shown, simulated};
    for (; r.ticks < limit; ++r.ticks) {
        // The step advances r.simulated in place, which the checks on the simulated angle rely on;
        // shown is fed back clamped.
        const auto s = elevation ? SimMotion::StepElevation(r.simulated, r.shown, command)
                                 : SimMotion::StepAzimuth(r.simulated, r.shown, command);
        // The still step is not counted, so ticks is the number of moving steps.
        if (!s.moving) break;
        // The gauge holds the shown angle within 0..180.
        r.shown = std::clamp(s.shown, 0.0, 180.0);
    }
    return r;
}

}  // namespace

TEST(SimMotion, ReachesAFixedCommandWithinTheDeadBand)
{
    // The expected counts imply steps of 0.1 degree for elevation, 0.3 for azimuth and a dead band
    // of 0.15. Elevation 40 from rest takes 399 steps to 39.9, and azimuth 100 takes 333 steps to
    // 99.9.
    struct Case {
        const char* name;
        bool elevation;
        float simulated;
        double shown, command;
        int ticks;  // -1: not checked
        double shownAfter;
        bool negativeAfter;
    } cases[] = {
        {"elevation 40 from rest", true, 0, 0, 40, 399, 39.9, false},
        {"azimuth 100 from rest", false, 0, 0, 100, 333, 99.9, false},
        {"elevation within 0.15", true, 10, 10, 10.15, 0, 10, false},
        {"azimuth within 0.15", false, 10, 10, 9.85, 0, 10, false},
        // The distance is held as a 32-bit float: 0.2 exactly becomes a hair
        // more than the dead band, so the axis takes one step.
        {"elevation exactly 0.2 away", true, 0, 0, 0.2, 1, 0.1, false},
        {"azimuth exactly 0.2 away", false, 0, 0, 0.2, 1, 0.3, false},
        {"elevation -5 from 40", true, 40, 40, -5, -1, 5.1, false},
        {"elevation -5 from 2", true, 2, 2, -5, -1, 4.9, true},
        // Once negative, a command of 0 or more is still reached.
        {"negative, command below the shown angle", true, -4.9f, 4.9, 1, -1, 1.1, true},
        {"negative, command above the shown angle", true, -4.9f, 4.9, 10, -1, 9.8, true},
        {"negative, command 0", true, -4.9f, 4.9, 0, -1, 0.1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Settled r = settle(c.elevation, c.simulated, c.shown, c.command);
        if (c.ticks >= 0) {
            EXPECT_EQ(r.ticks, c.ticks);
        }
        // Checked even where ticks is not, since settle returns the limit when the axis never
        // stops.
        EXPECT_LT(r.ticks, 5000) << "never stopped";
        // The tolerance of 0.051 allows for float rounding around the expected shown angle.
        EXPECT_NEAR(r.shown, c.shownAfter, 0.051);
        // A negative command ends with the shown angle near its magnitude (-5 settles at 5.1 or
        // 4.9), hence the comparison with fabs.
        EXPECT_NEAR(r.shown, std::fabs(c.command), 0.2 + 1e-6);
        // The start decides the sign: from 2 a command of -5 drives the simulated angle negative,
        // while from 40 it stays positive.
        EXPECT_EQ(r.simulated < 0, c.negativeAfter);
    }
}

TEST(SimMotion, AzimuthBeyondTheGaugeKeepsMovingAndComesBackLate)
{
    // The limit is 100 ticks: the shown angle clamps at 180, so a command of 200 is never reached
    // and the axis keeps stepping.
    Settled r = settle(false, 179.7f, 179.7, 200, 100);
    EXPECT_EQ(r.ticks, 100) << "the shown 180 never reaches 200";
    EXPECT_DOUBLE_EQ(r.shown, 180);
    // The simulated angle runs on past the command at 0.3 per tick: 179.7 + 100 * 0.3 = 209.7.
    EXPECT_NEAR(r.simulated, 179.7 + 100 * 0.3, 0.01);
    // Back within range: the shown angle stays at 180 until the simulated
    // angle has stepped back below it.
    float simulated = r.simulated;
    int ticks = 0;
    double shown = 180;
    // Counts ticks until the clamped shown angle first drops below 180, capped at 1000 in case it
    // never does.
    while (shown >= 180 && ticks < 1000) {
        shown = std::clamp(SimMotion::StepAzimuth(simulated, shown, 100).shown, 0.0, 180.0);
        ++ticks;
    }
    // From 209.7 it takes 100 steps of 0.3 to fall back below 180, so the gauge comes back 100
    // ticks late.
    EXPECT_EQ(ticks, 100);
}

// ---- The tick in the window.

class Tick : public MainWindow {
protected:
    // Puts the window in Run with the given mount and homed; clearing calls leaves only what later
    // ticks send.
    void homedInRun(TMount mount = mtAzEl)
    {
        frmMount->Mount = mount;
        runAndHome();
        ASSERT_TRUE(w->GetReady());
        calls().clear();
    }
    void setPositions(int32_t el, int32_t az)
    {
        // Index 2 is the elevation module and index 3 the azimuth one, matching ServoGetPos(2) and
        // ServoGetPos(3) in the tick's traffic.
        recording::script().positions[2] = {el};
        recording::script().positions[3] = {az};
    }
    void setMoveDone(bool az, bool el)
    {
        // A status of 1 reports the axis's move done, and 0 reports it still moving.
        recording::script().status[3] = az ? 1 : 0;
        recording::script().status[2] = el ? 1 : 0;
    }
    QString panel(int i) const { return w->sbAntenna->PanelText(i); }
};

TEST_F(Tick, RunTrafficIsExactlyTheTicksSixRequestsInOrder)
{
    homedInRun();
    // The value 12.7 is truncated to 12 degrees and sent as 12 * 1321 = 15852 counts; azimuth 3.2
    // becomes 3 * 628 = 1884.
    w->ndlElMotorRed->setValue(12.7);
    w->ndlAzMotorRed->setValue(3.2);
    statusTick();
    // Both trajectories go first, elevation before azimuth. Then come the status and position of
    // each axis, then a no-op and a status query, azimuth before elevation.
    EXPECT_EQ(calls(), (Calls{"ServoLoadTraj(2,151,15852,100000,100,150)",
                              "ServoLoadTraj(3,151,1884,50000,100,75)", "NetReadStatus(2,1)",
                              "ServoGetPos(2)", "NetReadStatus(3,1)", "ServoGetPos(3)", "NetNoOp(3)",
                              "NetGetStat(3)", "NetNoOp(2)", "NetGetStat(2)"}));
}

TEST_F(Tick, RunMoveStatusShowsOnThePanelsAndTheHomeLed)
{
    // The cases run in turn on one window. The home LED reads Go Home with colour 4 only when both
    // axes report done; otherwise it reads Moving with colour 3.
    struct Case {
        bool azDone, elDone;
        const char *az, *el, *led;
        int colour;
    } cases[] = {{true, false, "Move Done", "Moving", "Moving", 3},
                 {false, true, "Moving", "Move Done", "Moving", 3},
                 {false, false, "Moving", "Moving", "Moving", 3},
                 {true, true, "Move Done", "Move Done", "Go Home", 4}};
    homedInRun();
    for (const auto& c : cases) {
        setMoveDone(c.azDone, c.elDone);
        statusTick();
        EXPECT_EQ(panel(CsbAzStatus), c.az);
        EXPECT_EQ(panel(CsbElStatus), c.el);
        EXPECT_EQ(w->ledHome->Caption(), c.led);
        EXPECT_EQ(w->ledHome->ColorIndex(), c.colour);
    }
}

TEST_F(Tick, ReadCountsShowAsMotorAnglesHeldWithinTheGauge)
{
    // Counts are 1321 per elevation degree and 628 per azimuth degree. The angles are held within
    // 0..180, so 200 degrees, or 180 degrees plus 5 counts, show 180, and -1 or -628 show 0.
    struct Case {
        int32_t el, az;
        double elAngle, azAngle;
    } cases[] = {{1321 * 45, 628 * 90, 45, 90},
                 {1321 * 180, 628 * 180, 180, 180},
                 {1321 * 200, 628 * 180 + 5, 180, 180},
                 {-1, -628, 0, 0},
                 // Divided as 64-bit floats: not a whole number of degrees.
                 {1321 * 45 + 1, 628 * 90 + 1, (1321 * 45 + 1) / 1321.0, (628 * 90 + 1) / 628.0}};
    homedInRun();
    // The green needles are checked against the pure functions, using the mount window's start and
    // stop and the current yellow azimuth target.
    const double start = frmMount->getElStart(), stop = frmMount->getAzStop();
    for (const auto& c : cases) {
        setPositions(c.el, c.az);
        statusTick();
        EXPECT_DOUBLE_EQ(w->gElMotor->Value(), c.elAngle);
        EXPECT_DOUBLE_EQ(w->gAzMotor->Value(), c.azAngle);
        EXPECT_DOUBLE_EQ(w->neElMotorPosition->Value(), c.elAngle);
        EXPECT_DOUBLE_EQ(w->neAzMotorPosition->Value(), c.azAngle);
        EXPECT_DOUBLE_EQ(w->ndlElGreen->Value(), SimMotion::ActualElevation(start, c.elAngle));
        EXPECT_DOUBLE_EQ(w->ndlAzGreen->Value(),
                         *SimMotion::ActualAzimuth(mtAzEl, stop, c.azAngle, w->ndlAzYellow->Value()));
    }
}

TEST_F(Tick, BirdBathNeverSetsTheActualAzimuth)
{
    homedInRun(mtBirdBath);
    // Preset so that an untouched needle can be told apart from one the tick wrote.
    w->ndlAzGreen->setValue(123);
    setPositions(0, 628 * 40);
    statusTick();
    EXPECT_EQ(w->ndlAzGreen->Value(), 123);
}

TEST_F(Tick, SimMovesTheMotorGaugesWithoutTheLibrary)
{
    // Switch position 2 drives the simulated motors, with no library traffic.
    clickSwitch(2);
    calls().clear();
    w->ndlElMotorRed->setValue(40);
    w->ndlAzMotorRed->setValue(100);
    int ticks = 0;
    do {
        statusTick();
        // Runs until the LED leaves Moving, capped at 1000 ticks.
        ++ticks;
    } while (w->ledHome->Caption() == "Moving" && ticks < 1000);
    // Elevation to 40 takes 399 steps of 0.1, while azimuth to 100 takes only 333 steps of 0.3, so
    // the longer elevation move decides the count.
    EXPECT_EQ(ticks, 400) << "399 moving ticks, then one that finds both still";
    EXPECT_NEAR(w->gElMotor->Value(), 39.9, 0.05);
    EXPECT_NEAR(w->gAzMotor->Value(), 99.9, 0.05);
    EXPECT_EQ(w->ledHome->ColorIndex(), 4);
    EXPECT_EQ(panel(CsbAzStatus), "Move Done");
    // No tick of the simulation calls the library.
    EXPECT_TRUE(calls().empty());
}

// The simulated motors are driven as the real ones: a command beyond the
// travel is held at the nearer end (the axis no longer runs off to 180 after
// a negative command), one that is not a number moves nothing, and the
// axis's panel says so while it lasts.
TEST_F(Tick, SimHoldsCommandsBeyondTheTravelAtTheNearerEnd)
{
    struct Case {
        const char* name;
        bool elevation;
        double from, command;
        double shownAfter;
        const char* status;
    } cases[] = {
        {"elevation -5 from 2", true, 2, -5, 0.1, "Beyond travel: held"},
        {"elevation -89.1 from 40", true, 40, -89.1, 0.1, "Beyond travel: held"},
        {"azimuth -1.57 from 3", false, 3, -1.57, 0, "Beyond travel: held"},
        {"azimuth 200 from 170", false, 170, 200, 180, "Beyond travel: held"},
        {"elevation not a number", true, 30, std::nan(""), 30, "No valid command"},
        {"azimuth infinite", false, 30, HUGE_VAL, 30, "No valid command"},
        {"elevation back within", true, 0.1, 1, 1, "Move Done"},
    };
    clickSwitch(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGaugeHand* command = c.elevation ? w->ndlElMotorRed : w->ndlAzMotorRed;
        TCustomGauge* gauge = c.elevation ? static_cast<TCustomGauge*>(w->gElMotor) : w->gAzMotor;
        const int status = c.elevation ? CsbElStatus : CsbAzStatus;
        (c.elevation ? w->ndlAzMotorRed : w->ndlElMotorRed)->setValue(0);
        command->setValue(c.from);
        // Moves to the start angle first; the first tick always runs so the LED reflects the new
        // command before the loop tests it.
        for (int i = 0; i < 3000 && (i == 0 || w->ledHome->Caption() == "Moving"); ++i) statusTick();
        command->setValue(c.command);
        int ticks = 0;
        for (; ticks < 3000 && (ticks == 0 || w->ledHome->Caption() == "Moving"); ++ticks) statusTick();
        EXPECT_LT(ticks, 3000) << "never stopped";
        // The tolerance of 0.21 covers the dead band and the last step. Held rows end at the end
        // of travel nearer the command: 0 for negative commands and 180 above.
        EXPECT_NEAR(gauge->Value(), c.shownAfter, 0.21);
        // The simulated angles stay within the travel, never below 0 and never past 180 by more
        // than 0.2.
        EXPECT_GE(w->ElServoPosSimulation, 0);
        EXPECT_LE(w->AzServoPosSimulation, 180.2);
        EXPECT_EQ(panel(status), c.status);
    }
    // None of these commands raises an error box.
    EXPECT_TRUE(desktop.errors.empty());
}

// In Run the same holds on the line: held at the nearer end, nothing sent
// for a command that is not a number, and no error box on any tick.
TEST_F(Tick, RunSendsCommandsBeyondTheTravelAsTheNearerEnd)
{
    // The expected prefixes carry the target counts. Held commands become 0 or 180 degrees, so 180
    // * 1321 = 237780 and 180 * 628 = 113040; azimuth 45 and elevation 10 go out as 28260 and
    // 13210.
    struct Case {
        double el, az;
        const char *elTraj, *azTraj;  // nullptr: nothing sent
        const char *elStatus, *azStatus;
    } cases[] = {
        {-89.1, -1.57, "ServoLoadTraj(2,151,0,", "ServoLoadTraj(3,151,0,", "Beyond travel: held",
         "Beyond travel: held"},
        {270.9, 180.5, "ServoLoadTraj(2,151,237780,", "ServoLoadTraj(3,151,113040,",
         "Beyond travel: held", "Beyond travel: held"},
        {std::nan(""), 45, nullptr, "ServoLoadTraj(3,151,28260,", "No valid command", "Move Done"},
        {10, -HUGE_VAL, "ServoLoadTraj(2,151,13210,", nullptr, "Move Done", "No valid command"},
    };
    homedInRun();
    // Both axes report done, so an axis with a valid command in range shows Move Done.
    setMoveDone(true, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.el);
        w->ndlElMotorRed->setValue(c.el);
        w->ndlAzMotorRed->setValue(c.az);
        // Three ticks, so each axis with a sendable command loads exactly three trajectories.
        for (int i = 0; i < 3; ++i) statusTick();
        const auto sent = takeCalls();
        // An invalid command sends nothing for its own axis, while the other axis still goes out.
        EXPECT_EQ(count(sent, "ServoLoadTraj(2,"), c.elTraj ? 3 : 0);
        EXPECT_EQ(count(sent, "ServoLoadTraj(3,"), c.azTraj ? 3 : 0);
        if (c.elTraj) {
            EXPECT_TRUE(has(sent, c.elTraj));
        }
        if (c.azTraj) {
            EXPECT_TRUE(has(sent, c.azTraj));
        }
        EXPECT_EQ(panel(CsbElStatus), c.elStatus);
        EXPECT_EQ(panel(CsbAzStatus), c.azStatus);
    }
    EXPECT_TRUE(desktop.errors.empty());
    // Held or invalid commands keep the window in Run.
    EXPECT_EQ(w->FMode, antRun);
}

TEST_F(Tick, HomingInSimZeroesTheGaugesButNotTheSimulatedAngles)
{
    clickSwitch(2);
    w->ndlElMotorRed->setValue(0);
    w->ndlAzMotorRed->setValue(10);
    // Ten ticks of 0.3 leave the simulated azimuth near 3 degrees.
    for (int i = 0; i < 10; ++i) statusTick();
    const float az = w->AzServoPosSimulation;
    // Home sets the azimuth gauge to 0 at once.
    clickHome();
    EXPECT_EQ(w->gAzMotor->Value(), 0);
    // After the homing tick the status timer runs again.
    homingTick();
    EXPECT_TRUE(w->tmrStatus->Enabled());
    statusTick();
    // The tick resumes from the kept simulated angle, not from the zeroed gauge.
    EXPECT_NEAR(w->gAzMotor->Value(), az + 0.3, 1e-5) << "the old simulated angle, one step on";
}

TEST_F(Tick, FilterLabelFollowsTheSwitchedStateNotTheRocker)
{
    clickSwitch(2);
    statusTick();
    // In the simulation the filter switch is on, yet the label reads OUT.
    EXPECT_TRUE(w->swFilter->Checked());
    EXPECT_EQ(w->lblInOut->text(), "OUT");
    restart();
    runAndHome();
    statusTick();
    EXPECT_EQ(w->lblInOut->text(), "IN");
    clickSwitch(1);
    clickSwitch(2);
    statusTick();
    // After Off and back to the simulation the label still reads IN, the state Run last switched,
    // whatever the switch widget shows.
    EXPECT_EQ(w->lblInOut->text(), "IN") << "an earlier Run left the filter in";
}

TEST_F(Tick, ATickInOffCountsBothAxesStillAndCallsNothing)
{
    // Chooses Off, then Home and one homing tick, which leaves the status timer running.
    clickSwitch(1);
    clickHome();
    homingTick();
    ASSERT_TRUE(w->tmrStatus->Enabled());
    calls().clear();
    statusTick();
    // In Off the tick calls nothing, and both axes count as still.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(panel(CsbAzStatus), "Move Done");
    EXPECT_EQ(panel(CsbElStatus), "Move Done");
    EXPECT_EQ(w->ledHome->Caption(), "Go Home");
    // With a motor angle of 0 the actual elevation is the mount's start angle.
    EXPECT_DOUBLE_EQ(w->ndlElGreen->Value(), frmMount->getElStart());
}

// A servo error in a Run tick shows once and leaves Run as a click on Off;
// so does a trajectory that the module refuses.
TEST_F(Tick, AServoErrorInRunShowsOnceAndTurnsOff)
{
    enum class Fault { LineLost, Silent, Refused };
    struct Case {
        const char* name;
        Fault fault;
        const char* message;
    } cases[] = {{"line lost", Fault::LineLost, "/dev/ttyUSB0"},
                 {"module silent", Fault::Silent, "/dev/ttyUSB0"},
                 {"module refuses", Fault::Refused, "|Module 2 refused the trajectory request."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        homedInRun();
        desktop.errors.clear();
        auto api = recording::api();
        // A lambda without captures can read a static local, so the fault kind reaches the
        // replacement ServoLoadTraj through it; it is reset for each case.
        static bool lost;
        lost = c.fault == Fault::LineLost;
        // For Refused, the scripted module 2 refuses ServoLoadTraj; the other faults throw from a
        // replaced ServoLoadTraj instead.
        if (c.fault == Fault::Refused)
            recording::script().refusals.insert({"ServoLoadTraj", 2});
        else
            api.ServoLoadTraj = [](uint8_t, uint8_t, int32_t, int32_t, int32_t, uint8_t) -> bool {
                // Both the line-lost error and the timeout carry the port name that the expected
                // message looks for.
                if (lost) throw rotor::LineLostError("The serial line /dev/ttyUSB0 was lost: device removed");
                throw rotor::TimeoutError("Module 2 on /dev/ttyUSB0 did not answer");
            };
        // NetShutdown is recorded so that leaving Run shows up in the calls.
        api.NetShutdown = [] { recording::script().calls.push_back("NetShutdown()"); };
        ServoNet::setRotorApi(api);
        // At most three ticks, stopping as soon as the error turns the timer off; a second error
        // box would fail the size check below.
        for (int i = 0; i < 3 && w->tmrStatus->Enabled(); ++i) statusTick();

        // Exactly one error box, even though up to three ticks may run.
        ASSERT_EQ(desktop.errors.size(), 1);
        EXPECT_TRUE(desktop.errors[0].contains(c.message)) << desktop.errors[0].toStdString();
        EXPECT_EQ(w->FMode, antOff);
        // The window ends as a click on Off would leave it: switch at position 1, timer stopped,
        // not ready, the port note shown and the LED reading Off.
        EXPECT_EQ(w->swOnOff->Position(), 1);
        EXPECT_FALSE(w->tmrStatus->Enabled());
        EXPECT_FALSE(w->GetReady());
        EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Comm Port DIS Connected");
        EXPECT_EQ(w->ledHome->Caption(), "Off");
        EXPECT_TRUE(has(calls(), "NetShutdown()"));

        // With the line back, Run can be chosen again.
        recording::script().refusals.clear();
        ServoNet::setRotorApi(recording::api());
        runAndHome();
        EXPECT_EQ(w->FMode, antRun);
        EXPECT_TRUE(w->GetReady());
        EXPECT_TRUE(w->tmrStatus->Enabled());
    }
}

// A click on the sky map between two ticks is taken over after the tick's
// sends: its target is sent one tick later, while the same tick's actual
// azimuth already uses the new target's side.
TEST_F(Tick, ASkyMapClickIsTakenOverAfterTheSendsAndSentNextTick)
{
    homedInRun();
    // Sets the sky map's click fields directly, as a click between two ticks would.
    frmSkyMap->FMouseAz = 200;
    frmSkyMap->FMouseEl = 50;
    frmSkyMap->FNewAntAvailable = true;
    const double stop = frmMount->getAzStop(), start = frmMount->getElStart();
    statusTick();
    // The tick's sends still carry the previous commands: 0 counts for elevation and 628, one
    // degree, for azimuth.
    EXPECT_EQ(calls()[0], "ServoLoadTraj(2,151,0,100000,100,150)");
    EXPECT_EQ(calls()[1], "ServoLoadTraj(3,151,628,50000,100,75)");
    // The yellow targets take the click in that same tick, after the sends.
    EXPECT_EQ(w->getAzYellow(), 200);
    EXPECT_EQ(w->getElYellow(), 50);
    // Azimuth 200 is 180 or more, so the actual azimuth follows the far-side rule: stop - 0 + 180.
    EXPECT_DOUBLE_EQ(w->ndlAzGreen->Value(), stop - 0 + 180) << "far-side rule on the new target";
    const double azRed = w->getAzMotorRed(), elRed = w->getElMotorRed();
    // The far side also turns elevation 50 into a motor command of 180 - 50 - start.
    EXPECT_DOUBLE_EQ(elRed, 180 - 50 - start);
    calls().clear();
    statusTick();
    // The next tick sends the new commands, truncated to whole degrees and multiplied by the
    // counts per degree.
    EXPECT_EQ(calls()[0], "ServoLoadTraj(2,151," + std::to_string(int(elRed) * 1321) + ",100000,100,150)");
    EXPECT_EQ(calls()[1], "ServoLoadTraj(3,151," + std::to_string(int(azRed) * 628) + ",50000,100,75)");
}
