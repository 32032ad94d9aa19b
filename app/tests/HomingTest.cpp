// Homing: the drive, the polls, and the home pose that every hand ends in.

#include "app/tests/MainWindowFixture.h"
#include "motor/rotor/Errors.h"

#include <QGroupBox>
#include <cmath>
#include <map>

using Calls = std::vector<std::string>;

// Homing tests on the main window. mount sets the zone and elevation limit the home pose uses.
// homeInRun starts Run and counts the beeps of the first homing tick. expectPose checks the six
// needles.
class Homing : public MainWindow {
protected:
    // The mount window's zone (centre 180) and lower elevation limit.
    void mount(TMount type, int zoneWidth, double elStart)
    {
        frmMount->Mount = type;
        frmMount->nsZoneWidth->setValue(zoneWidth);
        frmMount->nsElStart->setValue(elStart);
    }
    // Home found at the first poll in Run; the beeps of that poll.
    int homeInRun()
    {
        // Position 0 is Run; clicking it starts the homing drive, and the beeps are counted over
        // the following tick only.
        clickSwitch(0);
        const int before = desktop.beeps;
        homingTick();
        return desktop.beeps - before;
    }
    struct Pose {
        // Yellow needles are targets and red ones motor positions. The green pair is the pointing,
        // which in the first case equals the mount's FAzimuth and FElevation.
        double azYellow, azRed, elYellow, elRed, azGreen, elGreen;
    };
    void expectPose(const Pose& p)
    {
        EXPECT_NEAR(w->ndlAzYellow->Value(), p.azYellow, 1e-9);
        EXPECT_NEAR(w->ndlAzMotorRed->Value(), p.azRed, 1e-9);
        EXPECT_NEAR(w->ndlElYellow->Value(), p.elYellow, 1e-5);
        EXPECT_NEAR(w->ndlElMotorRed->Value(), p.elRed, 1e-5);
        EXPECT_NEAR(w->ndlAzGreen->Value(), p.azGreen, 1e-9);
        EXPECT_NEAR(w->ndlElGreen->Value(), p.elGreen, 1e-9);
    }
};

TEST_F(Homing, AzElMountEndsBesideTheZoneAndTheFirstTickSendsIt)
{
    mount(mtAzEl, 10, 9);
    frmSkyMap->setSearching(true);
    EXPECT_EQ(homeInRun(), 2) << "the elevation target snaps twice";
    EXPECT_FALSE(frmSkyMap->Searching()) << "star tracking is off at home";
    // Zone width 10 about centre 180 spans 175 to 185. Green ends at the lower edge, 175, and at
    // the elevation limit, 9. The azimuth target stands at 174, one below, and the elevation
    // target at 9.1, 0.1 above.
    expectPose({174, 1, 9.1, 0.1, 175, 9});
    EXPECT_FLOAT_EQ(frmMount->FAzimuth, 175);
    EXPECT_FLOAT_EQ(frmMount->FElevation, 9);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Found Rotor Motors");
    EXPECT_EQ(w->ledHome->Caption(), "Ready");
    EXPECT_EQ(w->ledHome->ColorIndex(), 4);
    EXPECT_TRUE(w->AtHome());
    EXPECT_TRUE(w->ledReady->Checked());
    EXPECT_TRUE(w->gAzMotor->isEnabled());
    EXPECT_FALSE(w->tmrHoming->Enabled());
    EXPECT_TRUE(w->tmrStatus->Enabled());
    EXPECT_EQ(w->tmrStatus->Interval(), 150);

    calls().clear();
    statusTick();
    ASSERT_GE(calls().size(), 2u);
    // Module 3 gets 628, the azimuth red needle's 1 degree at 628 counts per degree, as the
    // bird-bath case's 36 × 628 shows. Module 2 gets 0.
    EXPECT_EQ(calls()[0], "ServoLoadTraj(2,151,0,100000,100,150)");
    EXPECT_EQ(calls()[1], "ServoLoadTraj(3,151,628,50000,100,75)");
}

TEST_F(Homing, HomePoseByMountType)
{
    struct Case {
        const char* name;
        TMount type;
        int zoneWidth;
        double azTargetBefore;  // where the azimuth target stood before homing
        Pose pose;
    } cases[] = {
        // Zone width 0 or 1: the final target lies on the centre and goes up,
        // to the far side.
        {"Az El, width 0", mtAzEl, 0, 70, {181, 179, 9.1, 161.9, 180, 9}},
        {"Az El, width 1", mtAzEl, 1, 70, {181, 179, 9.1, 161.9, 180, 9}},
        {"Drift Scan, target near", mtDrift, 10, 70, {175, 175, 9.1, 0.1, 175, 9}},
        // The elevation is converted before the azimuth target moves.
        {"Drift Scan, target far", mtDrift, 10, 200, {175, 175, 9.1, 161.9, 175, 9}},
        {"Bird Bath", mtBirdBath, 10, 70, {175, 36, 9.1, 0.1, 175, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        mount(c.type, c.zoneWidth, 9);
        // The pose depends on these two starting values. Bird bath keeps the azimuth motor at 36,
        // and drift scan with the target at 200 sends the elevation motor to 161.9 instead of 0.1.
        w->ndlAzYellow->setValue(c.azTargetBefore);
        w->ndlAzMotorRed->setValue(36);
        homeInRun();
        expectPose(c.pose);
        if (c.type == mtBirdBath) {
            calls().clear();
            statusTick();
            ASSERT_GE(calls().size(), 2u);
            // 36 × 628 = 22608: in a bird-bath mount the azimuth motor stays at 36 degrees.
            EXPECT_EQ(calls()[1], "ServoLoadTraj(3,151," + std::to_string(36 * 628) + ",50000,100,75)");
        }
    }
}

TEST_F(Homing, ThePollZeroesNothingUntilBothAxesStandStill)
{
    clickSwitch(0);
    // Clicking Run sends both modules their homing drive and moves the polling from the status
    // timer to the homing timer.
    EXPECT_TRUE(has(calls(), "ServoLoadTraj(3,200,0,0,0,75)"));
    EXPECT_TRUE(has(calls(), "ServoLoadTraj(2,200,0,0,0,150)"));
    EXPECT_EQ(w->ledHome->Caption(), "Homing");
    EXPECT_FALSE(w->tmrStatus->Enabled());
    EXPECT_TRUE(w->tmrHoming->Enabled());

    // The elevation stands still, the azimuth still moves between two reads.
    recording::script().positions[3] = {500, 480, 470, 470};
    calls().clear();
    homingTick();
    EXPECT_FALSE(has(calls(), "ServoSetPos"));
    EXPECT_FALSE(has(calls(), "ServoResetPos"));
    EXPECT_FALSE(w->AtHome());
    EXPECT_EQ(w->ledHome->Caption(), "Homing");
    // In these tests colour index 2 goes with Homing, 4 with Ready and 1 with Off.
    EXPECT_EQ(w->ledHome->ColorIndex(), 2);
    EXPECT_TRUE(w->tmrHoming->Enabled());
    EXPECT_FALSE(w->GetReady());

    homingTick();
    EXPECT_TRUE(w->AtHome());
    EXPECT_TRUE(has(calls(), "ServoResetPos(3)"));
    EXPECT_TRUE(has(calls(), "ServoResetPos(2)"));
    EXPECT_TRUE(w->GetReady());
}

TEST_F(Homing, OutsideRunHomeIsDeclaredAtTheNextTickWithoutThePose)
{
    struct Case {
        const char* name;
        int position;  // the switch before the click on the home LED
        int interval;
    } cases[] = {{"Sim", 2, 5}, {"Off after Run", 1, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        runAndHome();
        clickSwitch(c.position);
        w->ndlAzYellow->setValue(100);
        calls().clear();
        clickHome();
        EXPECT_EQ(w->gAzMotor->Value(), 0);
        EXPECT_EQ(w->gElMotor->Value(), 0);
        EXPECT_FALSE(w->tmrStatus->Enabled());
        EXPECT_EQ(w->ledHome->Caption(), "Homing");
        homingTick();
        EXPECT_TRUE(calls().empty()) << "no drive, no poll";
        EXPECT_EQ(w->ndlAzYellow->Value(), 100) << "no home pose";
        EXPECT_TRUE(w->AtHome());
        EXPECT_FALSE(w->tmrHoming->Enabled());
        EXPECT_TRUE(w->tmrStatus->Enabled());
        EXPECT_EQ(w->tmrStatus->Interval(), c.interval);
        EXPECT_EQ(w->ledHome->Caption(), "Ready");
        EXPECT_EQ(w->ledHome->ColorIndex(), 4);
    }
}

TEST_F(Homing, OffWhileHomingInRunEndsItAtTheNextTick)
{
    clickSwitch(0);
    clickSwitch(1);
    EXPECT_TRUE(w->tmrHoming->Enabled()) << "Off leaves homing running";
    calls().clear();
    homingTick();
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(w->tmrStatus->Enabled());
    // Homing started in Run ends at the next tick once the switch is at Off: nothing is sent, and
    // the status timer is back while the window stays Off.
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_FALSE(w->GetReady());
}

TEST_F(Homing, EnteringSimAppliesThePoseButSwitchesNoFilter)
{
    mount(mtAzEl, 10, 9);
    clickSwitch(2);
    expectPose({174, 1, 9.1, 0.1, 175, 9});
    // The switch shows checked while getFilter reads false, and no call reaches the line: Sim
    // switches no filter.
    EXPECT_TRUE(w->swFilter->Checked());
    EXPECT_FALSE(w->getFilter());
    EXPECT_TRUE(calls().empty());
}

// An error of the line during homing, or a request that a module refuses:
// one box, and the window as Off leaves it, as an error in a Run tick does;
// nothing polls on, and the motors are held before the line closes.
TEST_F(Homing, AnErrorWhileHomingShowsOneBoxAndLeavesAsOff)
{
    enum class Fault { Drive, Poll, Filter, DriveRefused, ResetRefused, FilterRefused };
    const std::map<Fault, std::pair<std::string, int>> refusals{
        {Fault::DriveRefused, {"ServoLoadTraj", 2}},
        {Fault::ResetRefused, {"ServoResetPos", 3}},
        {Fault::FilterRefused, {"IoSetPWMVal", 1}}};
    const std::map<Fault, QString> messages{
        {Fault::DriveRefused, "|Module 2 refused the homing drive request."},
        {Fault::ResetRefused, "|Module 3 refused the reset position request."},
        {Fault::FilterRefused, "|Module 1 refused the filter request."}};
    for (Fault fault : {Fault::Drive, Fault::Poll, Fault::Filter, Fault::DriveRefused,
                        Fault::ResetRefused, Fault::FilterRefused}) {
        SCOPED_TRACE(int(fault));
        restart();
        if (refusals.count(fault)) recording::script().refusals.insert(refusals.at(fault));
        // Static so the lambda, which captures nothing, can write it.
        static int homingTimerAtThePoll;  // -1: no poll
        homingTimerAtThePoll = -1;
        // This copy is installed only after the click on Run, so the drive sent during the click
        // uses the unchanged API and only the ticks meet the thrown faults. The drive faults come
        // from the script, set before the click.
        auto api = recording::api();
        if (fault == Fault::Drive) recording::script().failDrive = true;
        if (fault == Fault::Poll)
            api.NetReadStatus = [](uint8_t, uint8_t) -> bool {
                homingTimerAtThePoll = frmAntenna->tmrHoming->Enabled();
                throw rotor::TimeoutError("Module 2 on /dev/ttyUSB0 did not answer");
            };
        if (fault == Fault::Filter)
            api.IoSetPWMVal = [](uint8_t, uint8_t, uint8_t) -> int32_t {
                throw rotor::TimeoutError("Module 1 on /dev/ttyUSB0 did not answer");
            };
        const auto boxes = desktop.errors.size();
        clickSwitch(0);
        ServoNet::setRotorApi(api);
        const bool atTheDrive = fault == Fault::Drive || fault == Fault::DriveRefused;
        // For the drive faults the click itself has already failed, so no tick is run.
        if (!atTheDrive) HandleEvent([&] { homingTick(); });
        if (fault == Fault::Poll) {
            EXPECT_EQ(homingTimerAtThePoll, 0) << "the homing timer stops before the poll";
        }
        ASSERT_EQ(desktop.errors.size() - boxes, 1u);
        if (messages.count(fault)) {
            EXPECT_TRUE(desktop.errors.back().endsWith(messages.at(fault)))
                << desktop.errors.back().toStdString();
        }
        ASSERT_GE(calls().size(), 3u);
        // Whatever the fault, the last three calls hold module 3, then module 2, and only then
        // close the line.
        EXPECT_EQ(Calls(calls().end() - 3, calls().end()),
                  (Calls{"ServoStopMotor(3,1)", "ServoStopMotor(2,1)", "NetShutdown()"}));
        EXPECT_EQ(w->FMode, antOff);
        EXPECT_EQ(w->swOnOff->Position(), 1);
        EXPECT_FALSE(w->tmrStatus->Enabled());
        EXPECT_FALSE(w->tmrHoming->Enabled());
        EXPECT_EQ(w->ledHome->Caption(), "Off");
        EXPECT_EQ(w->ledHome->ColorIndex(), 1);
        EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Comm Port DIS Connected");
        EXPECT_FALSE(w->GetReady());
        EXPECT_FALSE(w->swFilter->Checked()) << "the filter was never switched in";
    }
}

// Until the first count is replaced by degrees, the position boxes show the
// counts that the modules read back after being zeroed.
TEST_F(Homing, InRunThePositionBoxesShowTheCountsReadBack)
{
    clickSwitch(0);
    // The reads end at 13 for module 2 and 7 for module 3. The boxes show those counts, with
    // module 2 in the elevation box and module 3 in the azimuth box.
    recording::script().positions[2] = {-40, -40, 13};
    recording::script().positions[3] = {17, 17, 7};
    homingTick();
    ASSERT_TRUE(w->AtHome());
    EXPECT_EQ(w->neElMotorPosition->Value(), 13);
    EXPECT_EQ(w->neAzMotorPosition->Value(), 7);
}

// With no motors found there is nothing to home, and nothing goes on the
// line: before any search homing does not start, and the note says why;
// after a failed search the window is Off, where homing only declares home.
TEST_F(Homing, WithoutMotorsFoundNothingHomesOnTheLine)
{
    enum class Before { Nothing, FailedSearch, FoundThenFailed, FailedWhileHoming };
    for (Before before : {Before::Nothing, Before::FailedSearch, Before::FoundThenFailed,
                          Before::FailedWhileHoming}) {
        SCOPED_TRACE(int(before));
        restart();
        if (before == Before::FoundThenFailed) runAndHome();
        if (before == Before::FailedWhileHoming) clickSwitch(0);
        if (before != Before::Nothing) {
            // Two modules in the script make the next search fail, as the MotorsFound assertion
            // below requires.
            recording::script().modules = 2;
            clickSwitch(0);
        }
        ASSERT_EQ(w->FMode, before == Before::Nothing ? antRun : antOff);
        ASSERT_FALSE(w->MotorsFound);
        calls().clear();
        // FailedWhileHoming skips the home click: homing was started before the failed search, and
        // the tick alone must end it with nothing sent.
        if (before != Before::FailedWhileHoming) clickHome();
        if (before != Before::Nothing) homingTick();
        EXPECT_TRUE(calls().empty());
        EXPECT_FALSE(w->tmrHoming->Enabled());
        if (before == Before::Nothing) {
            EXPECT_EQ(w->ledHome->Caption(), "Home Req'd");
            EXPECT_EQ(w->ledHome->ColorIndex(), 2);
            EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Rotor Motors NOT found - no homing");
        } else {
            EXPECT_EQ(w->ledHome->Caption(), "Ready");
            EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Rotor Motors NOT found");
        }
        EXPECT_TRUE(desktop.errors.empty());
    }
}
