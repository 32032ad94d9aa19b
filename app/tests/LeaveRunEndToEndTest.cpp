// Leaving Run on the emulated line: no motor is left in its homing drive,
// a failed search leaves nothing running, and a module's refusal is an error.

#include "app/tests/RunEndToEndFixture.h"
#include "motor/rotor/Protocol.h"

#include <chrono>
#include <thread>

using rotor::emu::Fault;

class LeaveRun : public RunEndToEnd {
protected:
    // Fresh windows on a fresh line whose home stops lie out of reach, so
    // the homing drive runs until something stops it.
    void homingForEver()
    {
        Application->DestroyForms();
        ServoNet::AzOpenLoop = ServoNet::ElOpenLoop = false;
        startEmulator(3, 1e9);
        CreateAntennaWindows();
        w = frmAntenna;
        usePort();
        desktop.errors.clear();
        clickSwitch(0);
        ASSERT_EQ(w->ledHome->Caption(), "Homing");
        ASSERT_TRUE(waitFor([&] { return station->counter(3) < -1000 && station->counter(2) < -1000; }));
    }
    // Real time passes, simulated time with it, and no timer of the window
    // runs: whatever moves now, nothing of the program moves it.
    static void letTimePass() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
    bool standing(uint8_t addr, int32_t at) const
    {
        return station->counter(addr) == at && station->moveDone(addr) && !station->stalled(addr);
    }
};

TEST_F(LeaveRun, LeavingWhileHomingHoldsBothMotorsWhereTheyStand)
{
    // Discovery with a module silent ends on two time-outs.
    rotor::setReplyTimeout(std::chrono::milliseconds(250));
    struct Case {
        const char* name;
        std::function<void()> leave;
        TAntMode mode;
        bool lineOpen;
    } cases[] = {
        {"Off", [this] { clickSwitch(1); }, antOff, false},
        {"Sim", [this] { clickSwitch(2); }, antSim, true},
        {"close", [this] { EXPECT_TRUE(w->close()); }, antRun, true},
        {"failed search",
         [this] {
             station->setFault(1, Fault::Silent);
             clickSwitch(0);
             station->setFault(1, Fault::None);
         },
         antOff, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        homingForEver();
        c.leave();
        const int32_t az = station->counter(3), el = station->counter(2);
        letTimePass();
        EXPECT_TRUE(standing(3, az)) << station->counter(3) << " from " << az;
        EXPECT_TRUE(standing(2, el)) << station->counter(2) << " from " << el;
        EXPECT_EQ(w->FMode, c.mode);
        EXPECT_EQ(NetNoOp(3), c.lineOpen);
        if (c.lineOpen) {
            const uint8_t held = rotor::proto::kServoOn | rotor::proto::kAmpEnabled;
            EXPECT_EQ(NetGetStat(3) & held, held) << "held with the servo on, not left free";
        }
        EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.join("\n").toStdString();
    }
}

// A module that does not answer cannot be told to stop: the others are held
// all the same, and the box says which one may still drive.
TEST_F(LeaveRun, AFailedSearchHoldsTheMotorsThatStillAnswer)
{
    rotor::setReplyTimeout(std::chrono::milliseconds(250));
    homingForEver();
    station->setFault(3, Fault::Silent);
    clickSwitch(0);
    const int32_t el = station->counter(2);
    letTimePass();
    EXPECT_TRUE(standing(2, el));
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].contains("Module 3 on")) << desktop.errors[0].toStdString();
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Rotor Motors NOT found");
}

// After a failed search the switch at Off is the truth: no tick goes on
// sending, no simulation runs, the line is closed.
TEST_F(LeaveRun, AFailedSearchLeavesNothingRunning)
{
    rotor::setReplyTimeout(std::chrono::milliseconds(250));
    for (int prior : {0, 2}) {
        SCOPED_TRACE(prior);
        clickSwitch(prior);
        if (prior == 0) {
            ASSERT_TRUE(waitFor([&] { return homed() && station->counter(3) == 628; }));
        }
        const QString title = w->Caption();
        station->setFault(3, Fault::Silent);
        clickSwitch(0);
        station->setFault(3, Fault::None);
        EXPECT_EQ(w->FMode, antOff);
        EXPECT_EQ(w->swOnOff->Position(), 1);
        EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Rotor Motors NOT found");
        EXPECT_EQ(w->Caption(), title + " - Rotors NOT connected");
        EXPECT_FALSE(w->GetReady());
        EXPECT_FALSE(w->gAzimuth->isEnabled());
        const uint64_t requests = station->requestsHandled();
        const bool tick = w->ledStatusTick->Checked();
        waitFor([] { return false; }, 1);
        EXPECT_EQ(station->requestsHandled(), requests);
        EXPECT_EQ(w->ledStatusTick->Checked(), tick) << "the status tick has stopped";
        EXPECT_FALSE(NetNoOp(3)) << "the line is closed";
        EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.join("\n").toStdString();
    }
}

// A homing drive refused by one module: one box, Off, and the other motor,
// which took its drive, held where it stands.
TEST_F(LeaveRun, ARefusedHomingDriveShowsOneBoxAndHoldsTheOtherMotor)
{
    station->setFault(2, Fault::Refuse, -1, rotor::proto::kLoadTraj);
    clickSwitch(0);
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].endsWith("|Module 2 refused the homing drive request."))
        << desktop.errors[0].toStdString();
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_EQ(w->ledHome->Caption(), "Off");
    const int32_t az = station->counter(3);
    letTimePass();
    EXPECT_TRUE(standing(3, az));
    EXPECT_EQ(station->counter(2), 0) << "the elevation never moved";
}

// A filter request refused: one box, the switch and the label show the
// filter as it is, and Run goes on.
TEST_F(LeaveRun, ARefusedFilterRequestLeavesTheSwitchAtTheFiltersState)
{
    clickSwitch(0);
    ASSERT_TRUE(waitFor([&] { return homed(); }));
    ASSERT_EQ(station->pwm(2), 255);
    station->setFault(1, Fault::Refuse, -1, rotor::proto::kIoSetPwm);
    clickFilter();
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].endsWith("|Module 1 refused the filter request."))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(w->swFilter->Checked());
    EXPECT_TRUE(w->getFilter());
    ASSERT_TRUE(waitFor([&] { return w->lblInOut->text() == "IN"; }));
    EXPECT_EQ(station->pwm(2), 255);
    EXPECT_EQ(w->FMode, antRun);
}
