// Targets into commanded motor angles: the keep-out zone, the elevation
// limits, near and far side, the spin steps, and the actual position handed
// on to the mount window.
//
// Every target, whoever sets it, runs the same chain of change events nested
// inside the setting call. After each nested call the values are read again
// from the controls, never from copies taken before it, and the mount
// window's type, zone and limits are read anew at every conversion.

#include "app/uAntenna.h"

#include "app/uTargetMath.h"
#include "mount/uMount.h"
#include "platform/Desktop.h"
#include "platform/Finally.h"

// ---- The target properties ---------------------------------------------------

double TfrmAntenna::getAzYellow() const
{
    return ndlAzYellow->Value();
}

void TfrmAntenna::SetAzYellow(double Value)
{
    ndlAzYellow->setValue(Value);
    neAz->setValue(Value);
}

double TfrmAntenna::getElYellow() const
{
    return ndlElYellow->Value();
}

void TfrmAntenna::SetElYellow(double Value)
{
    ndlElYellow->setValue(Value);
    // The hand's chain may have snapped the target; the box shows where it ended.
    neEl->setValue(ndlElYellow->Value());
}

double TfrmAntenna::getAzMotorRed() const
{
    return ndlAzMotorRed->Value();
}

// The side is the target hand's, not Value's: the chain converts the box's
// value and the hand's in turn while the hand stands where it is.
void TfrmAntenna::setAzMotorRed(double Value)
{
    const auto angle = targets::AzMotorAngle(frmMount->Mount, targets::NearSide(ndlAzYellow->Value()),
                                             Value, frmMount->getAzStop());
    if (angle) ndlAzMotorRed->setValue(*angle);
}

double TfrmAntenna::getElMotorRed() const
{
    return ndlElMotorRed->Value();
}

void TfrmAntenna::setElMotorRed(double Value)
{
    ndlElMotorRed->setValue(targets::ElMotorAngle(Value, frmMount->getElStart()));
}

// ---- Azimuth -------------------------------------------------------------------

void TfrmAntenna::ndlAzYellowChange(TGaugeHand*, double AValue, double, double)
{
    neAz->setValue(AValue);
}

void TfrmAntenna::neAzValueChanged(QObject*)
{
    // Drift Scan and Bird Bath: a new azimuth target moves the hand and the box only.
    if (frmMount->Mount != mtAzEl) return;

    int Dif = 0;
    if (!FLeavingZone && frmMount->InZone(neAz->ValueAsInt(), Dif)) {
        // Runs this whole handler again, nested, with the new target. That
        // target is not moved again: past a zone of a turn or more no azimuth
        // lies outside, and the two edges would hand it back and forth.
        FLeavingZone = true;
        Finally done{[this] { FLeavingZone = false; }};
        ndlAzYellow->setValue(targets::ZoneExit(Dif, frmMount->getAzStart(), frmMount->getAzStop()));
    }
    setAzMotorRed(neAz->Value());
    if (targets::NearSide(ndlAzYellow->Value())) {
        setAzMotorRed(ndlAzYellow->Value());
        ndlElYellow->setValue(ndlElYellow->Value());
    } else {
        ndlAzYellow->setValue(neAz->Value());
        setAzMotorRed(ndlAzYellow->Value());
        ndlElYellowChange(ndlElYellow, ndlElYellow->Value(), 0, 0);
    }
}

// A step moves the target hand, whose chain brings the box and the commanded
// angle along: on either side of the vertical the antenna follows the arrow.
void TfrmAntenna::sbAzTopClick(QObject*)
{
    ndlAzYellow->setValue(neAz->Value() + 1);
}

void TfrmAntenna::sbAzBottomClick(QObject*)
{
    ndlAzYellow->setValue(neAz->Value() - 1);
}

// ---- Elevation -----------------------------------------------------------------

void TfrmAntenna::ndlElYellowChange(TGaugeHand*, double AValue, double, double)
{
    const double S = frmMount->getElStart();
    const double E = frmMount->getElStop();
    if (!ElSnapRunning) {
        if (const auto snapped = targets::ElSnapped(AValue, S, E)) {
            {
                // With limits 0.1 apart or closer the snapped target lies in
                // the other band; snapping it back would never end.
                ElSnapRunning = true;
                Finally done{[this] { ElSnapRunning = false; }};
                SetElYellow(*snapped);
            }
            MessageBeep(0);
            return;
        }
    }
    const bool nearSide = targets::NearSide(ndlAzYellow->Value());
    setElMotorRed(targets::ElAxisValue(nearSide, AValue));
}

// The near-side value stands only until the hand's conversion replaces it.
void TfrmAntenna::neElValueChanged(QObject*)
{
    setElMotorRed(neEl->Value());
    SetElYellow(neEl->Value());
}

// A step starts from the target hand, not the box, which a drag of the hand
// leaves behind: the target, the box and the commanded angle all move one
// degree the arrow's way.
void TfrmAntenna::nsElTopClick(QObject*)
{
    SetElYellow(ndlElYellow->Value() + 1);
}

void TfrmAntenna::nsElBottomClick(QObject*)
{
    SetElYellow(ndlElYellow->Value() - 1);
}

// ---- Commanded and actual hands -----------------------------------------------

// A commanded hand dragged by the operator keeps its value until the next
// conversion.
void TfrmAntenna::ndlAzMotorRedChange(TGaugeHand*, double, double, double) {}
void TfrmAntenna::ndlElMotorRedChange(TGaugeHand*, double, double, double) {}

void TfrmAntenna::ndlAzGreenChange(TGaugeHand*, double AValue, double, double)
{
    frmMount->setAzimuth(static_cast<float>(AValue));
}

void TfrmAntenna::ndlElGreenChange(TGaugeHand*, double AValue, double, double)
{
    frmMount->setElevation(static_cast<float>(AValue));
}
