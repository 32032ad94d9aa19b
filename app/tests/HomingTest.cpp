// Homing: the drive, the polls, and the home pose that every hand ends in.

#include "app/tests/MainWindowFixture.h"
#include "motor/rotor/Errors.h"

#include <QGroupBox>
#include <cmath>

using Calls = std::vector<std::string>;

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
        clickSwitch(0);
        const int before = desktop.beeps;
        homingTick();
        return desktop.beeps - before;
    }
    struct Pose {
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
        w->ndlAzYellow->setValue(c.azTargetBefore);
        w->ndlAzMotorRed->setValue(36);
        homeInRun();
        expectPose(c.pose);
        if (c.type == mtBirdBath) {
            calls().clear();
            statusTick();
            ASSERT_GE(calls().size(), 2u);
            EXPECT_EQ(calls()[1], "ServoLoadTraj(3,151," + std::to_string(36 * 628) + ",50000,100,75)");
        }
    }
}

TEST_F(Homing, ThePollZeroesNothingUntilBothAxesStandStill)
{
    clickSwitch(0);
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
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_FALSE(w->GetReady());
}

TEST_F(Homing, EnteringSimAppliesThePoseButSwitchesNoFilter)
{
    mount(mtAzEl, 10, 9);
    clickSwitch(2);
    expectPose({174, 1, 9.1, 0.1, 175, 9});
    EXPECT_TRUE(w->swFilter->Checked());
    EXPECT_FALSE(w->getFilter());
    EXPECT_TRUE(calls().empty());
}

TEST_F(Homing, AFailedDriveLeavesNothingRunning)
{
    recording::script().failDrive = true;
    clickSwitch(0);
    EXPECT_EQ(desktop.errors.size(), 1);
    EXPECT_FALSE(w->tmrStatus->Enabled());
    EXPECT_FALSE(w->tmrHoming->Enabled());
}

// Before any successful search no line is open: nothing can be homed.
TEST_F(Homing, BeforeAnySearchTheHomeLedNeverClaimsHome)
{
    enum class Before { Nothing, FailedSearch, SearchRaisedWhileHoming };
    struct Case {
        const char* name;
        Before before;
        int position;  // the switch, where the search left it
    } cases[] = {{"first click", Before::Nothing, 1},
                 {"after a failed search", Before::FailedSearch, 1},
                 // Found before, then a search that raised: it closed the line.
                 {"after a search that raised", Before::SearchRaisedWhileHoming, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.before == Before::FailedSearch) {
            recording::script().modules = 2;
            clickSwitch(0);
        }
        if (c.before == Before::SearchRaisedWhileHoming) {
            clickSwitch(0);
            auto api = recording::api();
            api.NetInit = [](const char*, int32_t) -> int32_t {
                throw rotor::PortError("Cannot open serial port /dev/ttyUSB0: No such device");
            };
            ServoNet::setRotorApi(api);
            clickSwitch(0);
            ServoNet::setRotorApi(recording::api());
            ASSERT_EQ(desktop.errors.size(), 1);
        }
        ASSERT_EQ(w->FMode, antRun);
        ASSERT_EQ(w->swOnOff->Position(), c.position);
        clickHome();
        for (int i = 0; i < 5; ++i) homingTick();
        EXPECT_TRUE(w->tmrHoming->Enabled());
        EXPECT_FALSE(w->tmrStatus->Enabled());
        EXPECT_EQ(w->ledHome->Caption(), "Homing");
        EXPECT_EQ(w->ledHome->ColorIndex(), 2);
        EXPECT_NE(w->sbAntenna->PanelText(CsbNote), "Found Rotor Motors");
        EXPECT_FALSE(w->ledReady->Checked());
        EXPECT_FALSE(w->gbLNAControl->isEnabled());
        EXPECT_FALSE(w->AtHome());
        // Turning the switch ends it at the next poll.
        clickSwitch(1);
        homingTick();
        EXPECT_FALSE(w->tmrHoming->Enabled());
        EXPECT_TRUE(w->tmrStatus->Enabled());
        EXPECT_EQ(w->ledHome->Caption(), "Ready");
        EXPECT_FALSE(w->GetReady());
    }
}
