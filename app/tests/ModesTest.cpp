// The mode switch's transitions, the motor search and the LNA filter.

#include "app/tests/MainWindowFixture.h"
#include "motor/rotor/Errors.h"

#include <QGroupBox>
#include <functional>

namespace {

// What a click on the switch may change.
struct State {
    TAntMode mode;
    int position;
    int interval;
    bool status, homing;
    int led;
    QString ledCaption, note;
    bool ready, lna, gauges;  // gauges: all four enabled
    bool operator==(const State&) const = default;
};

void PrintTo(const State& s, std::ostream* os)
{
    *os << "mode " << int(s.mode) << " switch " << s.position << " interval " << s.interval
        << " status " << s.status << " homing " << s.homing << " led " << s.led << " '"
        << s.ledCaption.toStdString() << "' note '" << s.note.toStdString() << "' ready " << s.ready
        << " lna " << s.lna << " gauges " << s.gauges;
}

State stateOf(const TfrmAntenna& w)
{
    return {w.FMode,
            w.swOnOff->Position(),
            w.tmrStatus->Interval(),
            w.tmrStatus->Enabled(),
            w.tmrHoming->Enabled(),
            w.ledHome->ColorIndex(),
            w.ledHome->Caption(),
            w.sbAntenna->PanelText(CsbNote),
            w.GetReady(),
            w.gbLNAControl->isEnabled(),
            w.gElMotor->isEnabled() && w.gAzMotor->isEnabled() && w.gElevation->isEnabled() &&
                w.gAzimuth->isEnabled()};
}

enum class Click { RunFound, RunNotFound, RunError, Off, Sim };

struct Row {
    const char* name;
    Click click;
    int position;
    std::function<State(State)> after;  // from the state before the click
    std::vector<std::string> libraryCalls;  // prefixes that must appear
    bool errorBox;
};

// What Off leaves, after a click on Off or an error of the line.
State offAfter(State s)
{
    return State{antOff, 1, s.interval, false, s.homing, 1, "Off", "Comm Port DIS Connected",
                 false, false, false};
}

const Row rows[] = {
    {"Run, found", Click::RunFound, 0,
     [](State s) {
         return State{antRun, 0, 150, false, true, 2, "Homing", "Searching for Motors",
                      s.ready, s.lna, s.gauges};
     },
     {"NetInit(", "ServoStopMotor(3,3)", "ServoStopMotor(2,3)", "IoBitDirOut(1,11)",
      "ServoLoadTraj(3,200,"},
     false},
    // Nothing runs on behind the switch at Off: the window as Off leaves it.
    {"Run, not found", Click::RunNotFound, 0,
     [](State s) {
         s = offAfter(s);
         s.note = "Rotor Motors NOT found";
         return s;
     },
     {"NetInit(", "NetShutdown("}, false},
    // Nothing searches any more: one box, and the window as Off leaves it.
    {"Run, library error", Click::RunError, 0, offAfter, {"NetShutdown("}, true},
    {"Off", Click::Off, 1, offAfter, {"NetShutdown("}, false},
    {"Sim", Click::Sim, 2,
     [](State s) {
         return State{antSim, 2, 5, true, s.homing, 4, "Ready", "Simulating.", true, true, true};
     },
     {}, false},
};

}  // namespace

class Modes : public MainWindow {
public:
    // The fixture's helpers for the priors below.
    void toOff() { clickSwitch(1); }
    void toSim() { clickSwitch(2); }
    // Homed, and the first tick has taken the motors under position control.
    void toRunHomed()
    {
        runAndHome();
        statusTick();
    }
    void toRunHoming() { clickSwitch(0); }
};

namespace {

// The hold of a homing drive that may still run, and what comes after it.
const std::vector<std::string> hold{"ServoStopMotor(3,1)", "ServoStopMotor(2,1)"};

std::vector<std::string> holdsIn(const std::vector<std::string>& calls)
{
    std::vector<std::string> h;
    for (const auto& c : calls)
        if (c == hold[0] || c == hold[1]) h.push_back(c);
    return h;
}

}  // namespace

TEST_F(Modes, EveryClickRunsItsTransitionFromEveryPriorMode)
{
    const std::pair<const char*, void (Modes::*)()> priors[] = {
        {"start", nullptr},
        {"Off", &Modes::toOff},
        {"Sim", &Modes::toSim},
        {"Run homed", &Modes::toRunHomed},
        {"Run homing", &Modes::toRunHoming},
    };
    for (const auto& [priorName, reach] : priors) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(priorName) + " then " + row.name);
            restart();
            if (reach) (this->*reach)();
            if (row.click == Click::RunNotFound) recording::script().modules = 2;
            if (row.click == Click::RunError) {
                auto api = recording::api();
                api.NetInit = [](const char*, int32_t) -> int32_t {
                    throw rotor::PortError("Cannot open serial port /dev/ttyS0: No such file or directory");
                };
                ServoNet::setRotorApi(api);
            }
            // Tracking a star, its lamp lit by a redraw.
            frmSkyMap->setSearching(true);
            frmSkyMap->DrawSearchArea();
            ASSERT_TRUE(frmSkyMap->ledLocked->Checked());
            w->ledStatusTick->setChecked(true);
            const State before = stateOf(*w);
            const QString title = w->Caption();
            const int boxes = int(desktop.errors.size());
            calls().clear();

            clickSwitch(row.position);

            EXPECT_EQ(stateOf(*w), row.after(before));
            for (const auto& call : row.libraryCalls)
                EXPECT_TRUE(has(calls(), call)) << call;
            // Leaving Run while the homing drive may still run holds both
            // motors first, before the line closes; otherwise nothing is held.
            const bool driving = std::string(priorName) == "Run homing" && row.click != Click::RunFound;
            EXPECT_EQ(holdsIn(calls()), driving ? hold : std::vector<std::string>{});
            if (driving && has(calls(), "NetShutdown(")) {
                EXPECT_EQ(std::vector<std::string>(calls().end() - 3, calls().end()),
                          (std::vector<std::string>{hold[0], hold[1], "NetShutdown()"}));
            }
            if (row.click == Click::Sim) {
                EXPECT_EQ(calls(), driving ? hold : std::vector<std::string>{});
            }
            // Every click stops the tracking, or the tick that keeps it: no lamp
            // may claim a lock that nothing keeps.
            EXPECT_FALSE(frmSkyMap->Searching());
            EXPECT_FALSE(frmSkyMap->swSearch->Checked());
            EXPECT_FALSE(frmSkyMap->ledLocked->Checked());
            // Nor a tick lamp lit over a tick that does not run.
            if (!w->tmrStatus->Enabled())
                EXPECT_FALSE(w->ledStatusTick->Checked());
            EXPECT_EQ(int(desktop.errors.size()) - boxes, row.errorBox ? 1 : 0);
            EXPECT_EQ(w->Caption(),
                      row.click == Click::RunNotFound ? title + " - Rotors NOT connected" : title);
            // A search that raises leaves nothing found.
            EXPECT_EQ(w->MotorsFound, row.click == Click::RunFound ||
                                          ((row.click == Click::Off || row.click == Click::Sim) &&
                                           std::string(priorName).rfind("Run", 0) == 0));
        }
    }
}

TEST_F(Modes, AtStartTheModeIsRunWithTheSwitchAtOff)
{
    EXPECT_EQ(w->FMode, antRun);
    EXPECT_EQ(w->swOnOff->Position(), 1);
    EXPECT_FALSE(w->GetReady());
    EXPECT_FALSE(w->tmrStatus->Enabled());
    EXPECT_EQ(w->tmrStatus->Interval(), 250);
    clickSwitch(1);  // shuts down a library never opened
    EXPECT_EQ(calls(), std::vector<std::string>{"NetShutdown()"});
    EXPECT_EQ(w->FMode, antOff);
}

TEST_F(Modes, EachFailedSearchAppendsToTheTitleAgain)
{
    recording::script().modules = 4;
    const QString title = w->Caption();
    clickSwitch(0);
    clickSwitch(0);
    EXPECT_EQ(w->Caption(), title + " - Rotors NOT connected - Rotors NOT connected");
    EXPECT_EQ(w->FMode, antOff);
    EXPECT_EQ(w->swOnOff->Position(), 1);
}

// The switch at Off means Off: no simulation, no tick sending trajectories.
TEST_F(Modes, AFailedSearchStopsTheSimulationAndTheRunTick)
{
    for (void (Modes::*prior)() : {&Modes::toSim, &Modes::toRunHomed}) {
        restart();
        (this->*prior)();
        ASSERT_TRUE(w->tmrStatus->Enabled());
        recording::script().modules = 0;
        clickSwitch(0);
        EXPECT_EQ(w->FMode, antOff);
        EXPECT_FALSE(w->tmrStatus->Enabled());
        EXPECT_FALSE(w->GetReady());
        EXPECT_FALSE(w->gAzMotor->isEnabled());
        EXPECT_EQ(w->sbAntenna->PanelText(CsbNote), "Rotor Motors NOT found");
        EXPECT_EQ(calls().back(), "NetShutdown()") << "the line is closed";
    }
}

// A failure to hold the homing drive is shown once, after the window has
// left Run all the same.
TEST_F(Modes, AHoldThatFailsIsShownOnceAfterLeaving)
{
    for (int position : {1, 2}) {
        SCOPED_TRACE(position);
        restart();
        toRunHoming();
        recording::script().refusals.insert({"ServoStopMotor", 3});
        calls().clear();
        clickSwitch(position);
        ASSERT_EQ(desktop.errors.size(), 1);
        EXPECT_TRUE(desktop.errors[0].endsWith("|Module 3 refused the stop request."))
            << desktop.errors[0].toStdString();
        EXPECT_EQ(holdsIn(calls()), hold) << "the elevation is held all the same";
        EXPECT_EQ(w->FMode, position == 1 ? antOff : antSim);
        EXPECT_EQ(w->swOnOff->Position(), position);
        desktop.errors.clear();
    }
}

TEST_F(Modes, SimUsesAPreciseTimer)
{
    clickSwitch(2);
    EXPECT_EQ(w->tmrStatus->qtimer()->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(w->tmrStatus->qtimer()->isActive());
    EXPECT_EQ(w->tmrStatus->qtimer()->interval(), 5);
}

TEST_F(Modes, TheSearchUsesThePortAndRateOfThePortList)
{
    w->comPorts.ComPortNo = 201;
    w->comPorts.BaudRate = 38400;
    clickSwitch(0);
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls().front(), "NetInit(" + w->comPorts.GetPortName().toStdString() + ",38400)");
}

// The filter switch acts only in Run while ready.
TEST_F(Modes, FilterRequestsAreCarriedOutOnlyInRunWhileReady)
{
    struct Case {
        const char* name;
        void (Modes::*reach)();
        bool sent;
    } cases[] = {{"start", nullptr, false},
                 {"Sim", &Modes::toSim, false},
                 {"Run homing", &Modes::toRunHoming, false},
                 {"Off after Run", nullptr, false},
                 {"Run homed", &Modes::toRunHomed, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.reach) (this->*c.reach)();
        if (std::string(c.name) == "Off after Run") {
            runAndHome();
            clickSwitch(1);
        }
        const bool filterBefore = w->getFilter();
        const bool switchBefore = w->swFilter->Checked();
        recording::script().pwmValue = 0x5A;
        calls().clear();
        clickFilter();
        EXPECT_EQ(w->swFilter->Checked(), !switchBefore) << "the rocker toggles itself";
        if (c.sent) {
            EXPECT_EQ(calls(), (std::vector<std::string>{"IoGetPWMVal(1,2)", "IoSetPWMVal(1,90,0)"}));
            EXPECT_FALSE(w->getFilter());
        } else {
            EXPECT_TRUE(calls().empty());
            EXPECT_EQ(w->getFilter(), filterBefore);
        }
    }
}

TEST_F(Modes, HomingInRunSwitchesTheFilterInAndOffKeepsIt)
{
    clickSwitch(0);
    calls().clear();
    homingTick();
    EXPECT_EQ(count(calls(), "IoSetPWMVal(1,0,255)"), 1);
    EXPECT_TRUE(w->getFilter());
    EXPECT_TRUE(w->swFilter->Checked());
    calls().clear();
    clickSwitch(1);
    EXPECT_FALSE(w->GetReady());
    EXPECT_TRUE(w->getFilter());
    EXPECT_TRUE(w->swFilter->Checked());
    EXPECT_FALSE(has(calls(), "IoSetPWMVal"));
}

TEST_F(Modes, RunFromSimStaysReadyWhileHoming)
{
    clickSwitch(2);
    clickSwitch(0);
    EXPECT_TRUE(w->GetReady());
    EXPECT_TRUE(w->gbLNAControl->isEnabled());
    calls().clear();
    clickFilter();
    EXPECT_EQ(count(calls(), "IoSetPWMVal"), 1);
}

TEST_F(Modes, SimFromSimSetsBothSimulatedAnglesBackToZero)
{
    clickSwitch(2);
    w->ndlElMotorRed->setValue(10);
    w->ndlAzMotorRed->setValue(10);
    for (int i = 0; i < 20; ++i) statusTick();
    ASSERT_GT(w->ElServoPosSimulation, 0);
    ASSERT_GT(w->AzServoPosSimulation, 0);
    clickSwitch(2);
    EXPECT_EQ(w->ElServoPosSimulation, 0);
    EXPECT_EQ(w->AzServoPosSimulation, 0);
}

// Closing neither stops the motors nor shuts the library down, except that
// a homing drive is not left pushing into the stops: it is held, once the
// window really goes. A hold that fails is shown, and the window goes.
TEST_F(Modes, ClosingTheWindowHoldsAHomingDriveOnly)
{
    struct Case {
        const char* name;
        void (Modes::*reach)();
        bool saveRefused, holdRefused;
        std::vector<std::string> calls;
        int boxes;
    } cases[] = {{"Run homing", &Modes::toRunHoming, false, false, hold, 0},
                 {"Run homed", &Modes::toRunHomed, false, false, {}, 0},
                 {"Sim", &Modes::toSim, false, false, {}, 0},
                 {"Run homing, the save refused", &Modes::toRunHoming, true, false, {}, 1},
                 {"Run homing, the hold refused", &Modes::toRunHoming, false, true, hold, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempConfigHome folder;
        restart();
        (this->*c.reach)();
        w->show();
        if (c.saveRefused) {
            ASSERT_TRUE(folder.blockSettingsFolder());
        }
        if (c.holdRefused) recording::script().refusals.insert({"ServoStopMotor", 2});
        const TAntMode mode = w->FMode;
        desktop.errors.clear();
        calls().clear();
        EXPECT_EQ(w->close(), !c.saveRefused);
        EXPECT_EQ(holdsIn(calls()), c.calls);
        EXPECT_FALSE(has(calls(), "NetShutdown"));
        ASSERT_EQ(int(desktop.errors.size()), c.boxes);
        if (c.holdRefused) {
            EXPECT_TRUE(desktop.errors[0].endsWith("|Module 2 refused the stop request."));
        }
        EXPECT_EQ(w->FMode, mode);
    }
}
