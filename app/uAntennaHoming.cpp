// Homing: both axes driven open loop into their stops, polled until both
// stand still, then zeroed; and the home pose of every hand.

#include "app/uAntenna.h"

#include "motor/ServoNet.h"
#include "mount/uMount.h"
#include "skymap/uSkyMap.h"

#include <initializer_list>

namespace {

void enableGauges(TfrmAntenna& w, bool on)
{
    for (TCustomGauge* g : std::initializer_list<TCustomGauge*>{w.gElMotor, w.gAzMotor, w.gElevation, w.gAzimuth})
        g->setEnabled(on);
}

}  // namespace

// Without motors found there is nothing to home: a homing begun would poll
// a line with no modules on it, showing "Homing" for ever.
void TfrmAntenna::RefuseHoming()
{
    tmrHoming->setEnabled(false);
    ledHome->setCaption("Home Req'd");
    ledHome->setColorIndex(2);
    sbAntenna->setPanelText(CsbNote, "Rotor Motors NOT found - no homing");
}

void TfrmAntenna::GoHome()
{
    if (FMode == antRun && !MotorsFound) {
        RefuseHoming();
        return;
    }
    ledHoming->setChecked(false);
    StopStatusTick();
    try {
        if (FMode == antRun) {
            // Homing in Run ends with tracking off; off from its start, no
            // lamp shows a lock while the dish drives into its stops.
            frmSkyMap->setSearching(false);
            ServoNet::setHome();
        }
        gAzMotor->setValue(0);
        gElMotor->setValue(0);
        setElMotorPosition(0);
        setAzMotorPosition(0);
    } catch (...) {
        // As an error in a Run tick: one box, and Off.
        LeaveForOff();
        throw;
    }
    ledHome->setCaption("Homing");
    ledHome->setColorIndex(2);
    tmrHoming->setEnabled(true);
}

void TfrmAntenna::ledHomeClick(QObject*)
{
    GoHome();
}

void TfrmAntenna::tmrHomingTimer(QObject*)
{
    ledHoming->setChecked(!ledHoming->Checked());
    if (FMode == antRun) {
        tmrHoming->setEnabled(false);
        // A search that failed while homing ran leaves no modules to poll.
        if (!MotorsFound) {
            RefuseHoming();
            return;
        }
        bool home = false;
        try {
            home = ServoNet::getHome();
            if (home) {
                FAtHome = true;
                sbAntenna->setPanelText(CsbNote, "Found Rotor Motors");
                SetReady(true);
                ledHoming->setChecked(false);
                SetAtHome(true);
            }
        } catch (...) {
            // As an error in a Run tick: one box, and Off; polling on would
            // only raise again.
            LeaveForOff();
            throw;
        }
        if (home) {
            ledHome->setCaption("Ready");
            ledHome->setColorIndex(4);
            tmrHoming->setEnabled(false);
            tmrStatus->setEnabled(true);
        } else {
            tmrHoming->setEnabled(true);
            ledHome->setCaption("Homing");
            ledHome->setColorIndex(2);
            FAtHome = false;
        }
    } else {
        FAtHome = true;
        tmrHoming->setEnabled(false);
        tmrStatus->setEnabled(true);
        ledHome->setCaption("Ready");
        ledHome->setColorIndex(4);
    }
}

void TfrmAntenna::SetAtHome(bool)
{
    // Each assignment runs its hand's or box's chain before the next step,
    // so the order decides where the targets end.
    const double S = frmMount->getElStart();
    enableGauges(*this, false);
    setElMotorPosition(0);
    setElMotorRed(S);
    gElMotor->setValue(0);
    SetElYellow(S);
    ndlElGreen->setValue(S);
    neEl->setValue(S);
    neAz->setValue(0);
    setAzMotorPosition(0);
    switch (frmMount->Mount) {
    case mtAzEl:
        ndlAzYellow->setValue(double(frmMount->getAzStop()) - 1);
        ndlAzMotorRed->setValue(0);
        break;
    case mtDrift:
        ndlAzYellow->setValue(frmMount->getAzStart());
        setAzMotorRed(frmMount->getAzStart());
        break;
    case mtBirdBath:
        ndlAzYellow->setValue(frmMount->getAzStart());
        break;
    }
    gAzMotor->setValue(0);
    ndlAzGreen->setValue(frmMount->getAzStop());
    ndlAzYellow->setValue(frmMount->getAzStop());
    setFilter(FilterIn);
    enableGauges(*this, true);
    frmSkyMap->setSearching(false);
    swFilter->setChecked(true);
}
