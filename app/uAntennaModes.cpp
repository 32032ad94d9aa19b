// The mode switch (Run, Off, Sim), the motor search that precedes Run, the
// ready state and the LNA filter switch.

#include "app/uAntenna.h"

#include "motor/ServoNet.h"
#include "platform/Finally.h"
#include "skymap/uSkyMap.h"

#include <exception>
#include <initializer_list>

namespace {

constexpr int StatusIntervalRun = 150;  // ms
constexpr int StatusIntervalSim = 5;    // ms

// The switch's positions in the order of the modes.
int positionOf(TAntMode mode)
{
    return int(mode);
}

// Leaving Run while homing would leave both motors pushing into their stops
// with nobody watching. The caller finishes leaving, then raises a failure.
std::exception_ptr holdHomingDrive()
{
    try {
        ServoNet::stopHomingDrive();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}  // namespace

void TfrmAntenna::swOnOffClick(QObject*)
{
    switch (swOnOff->Position()) {
    case 0: {
        bool found = false;
        try {
            found = DLLTest();
            if (found)
                ChangeMode(antRun);
        } catch (...) {
            // Nothing searches and nothing runs on a line that failed: one
            // box, and the window as Off leaves it.
            LeaveForOff();
            throw;
        }
        if (found) {
            tmrStatus->setInterval(StatusIntervalRun);
            GoHome();
        } else {
            // Nothing may run on behind a switch at Off: the window as Off
            // leaves it, saying why.
            Finally note{[this] { sbAntenna->setPanelText(CsbNote, "Rotor Motors NOT found"); }};
            LeaveForOff();
        }
        break;
    }
    case 1:
        LeaveForOff();
        break;
    case 2: {
        const auto notHeld = holdHomingDrive();
        ChangeMode(antSim);
        // The simulated motors step every tick: 5 ms must mean 5 ms.
        tmrStatus->qtimer()->setTimerType(Qt::PreciseTimer);
        tmrStatus->setInterval(StatusIntervalSim);
        SetReady(true);
        if (notHeld)
            std::rethrow_exception(notHeld);
        break;
    }
    }
}

void TfrmAntenna::ChangeMode(TAntMode NewMode)
{
    setMode(NewMode);
    switch (NewMode) {
    case antRun:
        sbAntenna->setPanelText(CsbNote, "Searching for Motors");
        ledHome->setColorIndex(2);
        ledHome->setCaption("Home Req'd");
        ServoNet::setOn(true);
        tmrStatus->setEnabled(true);
        break;
    case antOff:
        StopStatusTick();
        ServoNet::setOn(false);
        ledHome->setCaption("Off");
        ledHome->setColorIndex(1);
        for (TCustomGauge* g : std::initializer_list<TCustomGauge*>{gElMotor, gAzMotor, gElevation, gAzimuth})
            g->setEnabled(false);
        sbAntenna->setPanelText(CsbNote, "Comm Port DIS Connected");
        // Homing, if under way, is left to end at its next tick.
        ServoNet::rotorApi().NetShutdown();
        break;
    case antSim:
        SetAtHome(true);
        sbAntenna->setPanelText(CsbNote, "Simulating.");
        AzServoPosSimulation = 0;
        ElServoPosSimulation = 0;
        tmrStatus->setEnabled(true);
        ledHome->setCaption("Ready");
        ledHome->setColorIndex(4);
        break;
    }
}

// The lamp blinks with the tick: lit on a stopped tick, it would claim one.
void TfrmAntenna::StopStatusTick()
{
    tmrStatus->setEnabled(false);
    ledStatusTick->setChecked(false);
}

void TfrmAntenna::LeaveForOff()
{
    // Before the line closes: once closed, it can tell the motors nothing.
    const auto notHeld = holdHomingDrive();
    ChangeMode(antOff);
    // Already Off, the mode change leaves the switch where it was turned.
    swOnOff->setPosition(positionOf(antOff));
    SetReady(false);
    // Nothing moves the dish any more: no lock may show that nothing keeps.
    frmSkyMap->setSearching(false);
    if (notHeld)
        std::rethrow_exception(notHeld);
}

void TfrmAntenna::setMode(TAntMode value)
{
    if (value != FMode)
        swOnOff->setPosition(positionOf(value));
    FMode = value;
}

bool TfrmAntenna::DLLTest()
{
    sbAntenna->setPanelText(CsbNote, "Searching for Rotor Motors");
    const QByteArray port = comPorts.GetPortName().toLocal8Bit();
    bool found;
    try {
        found = ServoNet::ServoNetInit(port.toStdString(), comPorts.BaudRate);
    } catch (...) {
        // A search that raises leaves no line open, whatever was open before.
        MotorsFound = false;
        throw;
    }
    if (found) {
        MotorsFound = true;
        sbAntenna->setPanelText(CsbNote, "Found Rotor Motors");
        setMode(antRun);
    } else {
        MotorsFound = false;
        setCaption(Caption() + " - Rotors NOT connected");
        sbAntenna->setPanelText(CsbNote, "Rotor Motors NOT found");
    }
    return MotorsFound;
}

void TfrmAntenna::SetReady(bool value)
{
    ledReady->setChecked(value);
    if (!value)
        setFilter(FilterOut);
    gbLNAControl->setEnabled(value);
    FReady = value;
}

bool TfrmAntenna::GetReady() const
{
    return FReady;
}

void TfrmAntenna::setFilter(bool value)
{
    // Only the modules can switch the filter, and only once homed.
    if (FMode != antRun || !GetReady())
        return;
    swFilter->setChecked(value);
    try {
        ServoNet::setFilter(value);
    } catch (...) {
        // The switch shows what the filter is, not what was asked of it.
        swFilter->setChecked(ServoNet::getFilter());
        throw;
    }
}

bool TfrmAntenna::getFilter() const
{
    return ServoNet::getFilter();
}

void TfrmAntenna::swFilterClick(QObject*)
{
    setFilter(swFilter->Checked());
}
