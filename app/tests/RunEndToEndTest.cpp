// The program on the emulated line: the mode switch, homing, the status tick
// and the filter as the operator meets them.

#include "app/tests/RunEndToEndFixture.h"

TEST_F(RunEndToEnd, RunHomesPointsSwitchesTheFilterAndOffShutsTheLine)
{
    clickSwitch(0);
    EXPECT_EQ(w->swOnOff->Position(), 0);
    EXPECT_EQ(w->ledHome->Caption(), "Homing");
    ASSERT_TRUE(waitFor([&] { return homed(); })) << w->ledHome->Caption().toStdString();
    EXPECT_TRUE(station->stalled(2));
    EXPECT_TRUE(station->stalled(3));
    EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Found Rotor Motors");
    // The home pose, with the first-run zone 175..185 and lower limit 0.
    EXPECT_EQ(w->getAzYellow(), 174);
    EXPECT_DOUBLE_EQ(w->getAzMotorRed(), 1);
    EXPECT_NEAR(w->getElYellow(), 0.1, 1e-5);
    EXPECT_EQ(station->pwm(2), 255) << "homing switches the filter in";
    EXPECT_TRUE(w->gbLNAControl->isEnabled());

    // The status tick drives the servos to the home pose's commanded angles.
    ASSERT_TRUE(waitFor([&] { return station->counter(3) == 628 && station->moveDone(3); }));

    // Targets dragged by the operator arrive as whole-degree counts.
    w->ndlAzYellow->setValue(100);
    w->ndlElYellow->setValue(30);
    EXPECT_DOUBLE_EQ(w->getAzMotorRed(), 75);
    EXPECT_NEAR(w->getElMotorRed(), 30, 1e-9);
    // A tick reads the positions before the move-done bits, so one tick can
    // show "Go Home" with a position read a moment before the motor stopped:
    // wait for the tick that reads the stopped motor too.
    ASSERT_TRUE(waitFor([&] {
        return station->counter(3) == 75 * 628 && station->counter(2) == 30 * 1321 &&
               w->ledHome->Caption() == "Go Home" && w->gAzMotor->Value() == 75;
    })) << station->counter(3) << " " << station->counter(2) << " " << w->gAzMotor->Value();
    EXPECT_DOUBLE_EQ(w->ndlAzGreen->Value(), 100);
    EXPECT_DOUBLE_EQ(w->ndlElGreen->Value(), 30);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbAzStatus), "Move Done");
    EXPECT_EQ(w->lblInOut->text(), "IN");

    clickFilter();
    EXPECT_EQ(station->pwm(2), 0);
    ASSERT_TRUE(waitFor([&] { return w->lblInOut->text() == "OUT"; }));
    clickFilter();
    EXPECT_EQ(station->pwm(2), 255);

    const uint64_t requests = station->requestsHandled();
    clickSwitch(1);
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Comm Port DIS Connected");
    EXPECT_FALSE(NetNoOp(3)) << "the line is shut";
    waitFor([] { return false; }, 1);
    EXPECT_EQ(station->requestsHandled(), requests) << "nothing is sent after Off";
    EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.join("\n").toStdString();
}

// A line pulled in Run: one error box naming the port, and Off.
TEST_F(RunEndToEnd, ALineLostInRunShowsOneBoxAndTurnsOff)
{
    clickSwitch(0);
    ASSERT_TRUE(waitFor([&] { return homed(); }));
    const std::string port = server->devicePath();
    server->hangUp();
    ASSERT_TRUE(waitFor([&] { return w->FMode == antOff; }));
    // Several intervals later there is still only the one box.
    waitFor([] { return false; }, 1);
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].contains(QString::fromStdString(port)))
        << desktop.errors[0].toStdString();
    EXPECT_TRUE(desktop.errors[0].contains("lost")) << desktop.errors[0].toStdString();
    EXPECT_EQ(w->swOnOff->Position(), 1);
    EXPECT_FALSE(w->tmrStatus->Enabled());
    EXPECT_FALSE(w->GetReady());
    EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Comm Port DIS Connected");

    // The line is back: Run again.
    startEmulator(3);
    usePort();
    clickSwitch(0);
    ASSERT_TRUE(waitFor([&] { return homed(); }));
    EXPECT_EQ(desktop.errors.size(), 1);
}

TEST_F(RunEndToEnd, AFailedSearchLeavesTheSwitchAtOff)
{
    // Discovery ends on two time-outs of the first missing address.
    rotor::setReplyTimeout(std::chrono::milliseconds(250));
    for (int modules : {2, 4, 0}) {
        SCOPED_TRACE(modules);
        startEmulator(modules);
        usePort();
        clickSwitch(0);
        EXPECT_EQ(w->swOnOff->Position(), 1);
        EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Rotor Motors NOT found");
        EXPECT_FALSE(w->tmrHoming->Enabled());
        EXPECT_FALSE(w->MotorsFound);
    }
    EXPECT_TRUE(desktop.errors.empty());
}

// Nothing searches a port that cannot be opened: one box, the window as Off
// leaves it, and Run works once the port is there.
TEST_F(RunEndToEnd, AnAbsentPortShowsOneBoxAndOffThenRunsWhenPresent)
{
    server.reset();
    qputenv("ANTENNA_EXTRA_PORTS", "/tmp/no-such-rotor-line");
    usePort();
    clickSwitch(0);
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].contains("/tmp/no-such-rotor-line")) << desktop.errors[0].toStdString();
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_EQ(w->swOnOff->Position(), 1);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Comm Port DIS Connected");
    EXPECT_EQ(w->ledHome->Caption(), "Off");
    EXPECT_FALSE(w->tmrHoming->Enabled());
    EXPECT_FALSE(w->tmrStatus->Enabled());

    startEmulator(3);
    usePort();
    clickSwitch(0);
    ASSERT_TRUE(waitFor([&] { return homed(); }));
    EXPECT_EQ(desktop.errors.size(), 1);
}

// Targets whose conversions give motor angles beyond the travel: the far side
// near 360 with the default zone and with a zone at 90, the near side below
// that zone, a star below the horizon, a command that is not a number. No
// request on the line leaves 0..180 degrees, no box, and the panels say so.
TEST_F(RunEndToEnd, NoCommandOnTheLineLeavesTheTravel)
{
    clickSwitch(0);
    ASSERT_TRUE(waitFor([&] { return homed(); }));
    const auto ticks = [&](int n) {
        const uint64_t r = station->requestsHandled();
        ASSERT_TRUE(waitFor([&] { return station->requestsHandled() >= r + 6 * uint64_t(n); }));
    };
    w->SetElYellow(30);
    w->SetAzYellow(356.57);  // 175 + 180 - 356.57 = -1.57
    EXPECT_NEAR(w->getAzMotorRed(), -1.57, 1e-9) << "the hand keeps the conversion's value";
    ticks(3);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbAzStatus).left(13), "Beyond travel");
    frmMount->ndlZone->setValue(90);
    w->SetAzYellow(299.6);  // 85 + 180 - 299.6 = -34.6
    ticks(3);
    w->SetAzYellow(150);  // 85 - 150 = -65
    ticks(3);
    w->SetElYellow(-80.1);  // a star below the horizon: no snap
    EXPECT_LT(w->getElMotorRed(), 0);
    ticks(3);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbElStatus).left(13), "Beyond travel");
    w->ndlAzMotorRed->setValue(std::nan(""));
    ticks(3);
    EXPECT_EQ(w->sbAntenna->PanelText(CsbAzStatus), "No valid command");

    for (uint8_t addr : {uint8_t{2}, uint8_t{3}}) {
        const auto range = station->trajectoryRange(addr);
        ASSERT_TRUE(range.has_value());
        EXPECT_GE(range->first, 0) << int(addr);
        EXPECT_LE(range->second, 180 * (addr == 3 ? 628 : 1321)) << int(addr);
    }
    EXPECT_EQ(station->counter(3), 0) << "held at the home end";
    EXPECT_TRUE(desktop.errors.empty()) << desktop.errors.join("\n").toStdString();
    EXPECT_EQ(w->FMode, antRun);
}

// A filter request that fails leaves the switch showing the filter's state.
TEST_F(RunEndToEnd, AFailedFilterRequestLeavesTheSwitchAtTheFiltersState)
{
    clickSwitch(0);
    ASSERT_TRUE(waitFor([&] { return homed(); }));
    ASSERT_EQ(station->pwm(2), 255);
    station->setFault(1, rotor::emu::Fault::Silent);
    clickFilter();
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].contains("Module 1")) << desktop.errors[0].toStdString();
    EXPECT_TRUE(w->swFilter->Checked()) << "the filter is still in";
    EXPECT_EQ(station->pwm(2), 255);
    ASSERT_TRUE(waitFor([&] { return w->lblInOut->text() == "IN"; }));
    EXPECT_EQ(w->FMode, antRun) << "the motors go on";
    station->setFault(1, rotor::emu::Fault::None);
    clickFilter();
    EXPECT_FALSE(w->swFilter->Checked());
    EXPECT_EQ(station->pwm(2), 0);
}

TEST_F(RunEndToEnd, SimRunsWithoutTheLine)
{
    clickSwitch(2);
    w->ndlAzYellow->setValue(150);
    const uint64_t requests = station->requestsHandled();
    ASSERT_TRUE(waitFor([&] { return std::abs(w->ndlAzGreen->Value() - 150) < 0.35 &&
                                     w->ledHome->Caption() == "Go Home"; }));
    EXPECT_EQ(station->requestsHandled(), requests);
}
