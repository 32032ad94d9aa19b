// The status tick: in Run it sends the commanded angles and reads the motors
// back, in Sim it moves simulated motors; in every mode it then shows the
// actual position, the filter state and the move status, and redraws the
// sky map. Also the accessors through which the tick and homing reach the
// motors (the modules in Run, simulated counts otherwise).

#include "app/uAntenna.h"

#include "app/uSimMotion.h"
#include "motor/ServoNet.h"
#include "motor/rotor/Errors.h"
#include "mount/uMount.h"
#include "skymap/uSkyMap.h"

#include <QLabel>

namespace {

constexpr double ElPulsePerDeg = 1321.0;
constexpr double AzPulsePerDeg = 628.0;

// A command beyond the travel drives the motor only to the nearer end; the
// operator must see that the target is out of reach, not just "Move Done".
QString moveStatus(bool moving, double command)
{
    const auto driven = ServoNet::WithinTravel(command);
    if (!driven)
        return QStringLiteral("No valid command");
    if (*driven != command)
        return moving ? QStringLiteral("Beyond travel: moving") : QStringLiteral("Beyond travel: held");
    return moving ? QStringLiteral("Moving") : QStringLiteral("Move Done");
}

}  // namespace

void TfrmAntenna::tmrStatusTimer(QObject*)
{
    ledStatusTick->setChecked(!ledStatusTick->Checked());
    // In Off (a tick started by homing) neither axis counts as moving.
    bool AzMoving = false;
    bool ElMoving = false;

    if (FMode == antRun) {
        try {
            // Both commanded angles as they stand, every tick, elevation first.
            ServoNet::setElevationTrajectory(getElMotorRed());
            ServoNet::setAzimuthTrajectory(getAzMotorRed());
            gElMotor->setValue(getElMotorPosition() / ElPulsePerDeg);
            gAzMotor->setValue(getAzMotorPosition() / AzPulsePerDeg);
            // A pending sky-map click becomes the new target now and is
            // sent with the next tick.
            frmMount->getNewAntennaAzElAvailable();
            AzMoving = !getAzMoveDone();
            ElMoving = !getElMoveDone();
        } catch (const rotor::Error&) {
            // The line is gone or a module is silent: another tick would only
            // raise the same error again. Leave Run as a click on Off does;
            // the error then shows once.
            LeaveForOff();
            throw;
        }
    } else if (FMode == antSim) {
        // The simulated motors are driven as the real ones are: within the
        // travel, and not at all by a command that is not a number.
        if (const auto command = ServoNet::WithinTravel(getElMotorRed())) {
            const auto el = SimMotion::StepElevation(ElServoPosSimulation, gElMotor->Value(), *command);
            if (el.moving)
                gElMotor->setValue(el.shown);
            ElMoving = el.moving;
        }
        if (const auto command = ServoNet::WithinTravel(getAzMotorRed())) {
            const auto az = SimMotion::StepAzimuth(AzServoPosSimulation, gAzMotor->Value(), *command);
            if (az.moving)
                gAzMotor->setValue(az.shown);
            AzMoving = az.moving;
        }
    }

    const double A = gAzMotor->Value();
    if (const auto azimuth = SimMotion::ActualAzimuth(frmMount->Mount, frmMount->getAzStop(), A,
                                                      ndlAzYellow->Value()))
        ndlAzGreen->setValue(*azimuth);
    const double E = gElMotor->Value();
    ndlElGreen->setValue(SimMotion::ActualElevation(frmMount->getElStart(), E));

    neAzMotorPosition->setValue(A);
    neElMotorPosition->setValue(E);
    lblInOut->setText(getFilter() ? "IN" : "OUT");
    sbAntenna->setPanelText(CsbAzStatus, moveStatus(AzMoving, getAzMotorRed()));
    sbAntenna->setPanelText(CsbElStatus, moveStatus(ElMoving, getElMotorRed()));
    if (AzMoving || ElMoving) {
        ledHome->setCaption("Moving");
        ledHome->setColorIndex(3);
    } else {
        ledHome->setCaption("Go Home");
        ledHome->setColorIndex(4);
    }
    frmSkyMap->DrawSearchArea();
}

int32_t TfrmAntenna::getAzMotorPosition()
{
    if (FMode != antRun)
        return FAzMotorPositionSimulated;
    const int32_t counts = ServoNet::getAzMotorPosition();
    neAzMotorPosition->setValue(counts);
    return counts;
}

void TfrmAntenna::setAzMotorPosition(int32_t value)
{
    if (FMode != antRun) {
        FAzMotorPositionSimulated = value;
        return;
    }
    ServoNet::setAzMotorPosition(value);
    getAzMotorPosition();
}

int32_t TfrmAntenna::getElMotorPosition()
{
    if (FMode != antRun)
        return FElMotorPositionSimulated;
    const int32_t counts = ServoNet::getElMotorPosition();
    neElMotorPosition->setValue(counts);
    return counts;
}

void TfrmAntenna::setElMotorPosition(int32_t value)
{
    if (FMode != antRun) {
        FElMotorPositionSimulated = value;
        return;
    }
    ServoNet::setElMotorPosition(value);
    getElMotorPosition();
}

bool TfrmAntenna::getAzMoveDone()
{
    return ServoNet::getAzMoveDone();
}

bool TfrmAntenna::getElMoveDone()
{
    return ServoNet::getElMoveDone();
}
