// The mount window's accessors and handlers.

#include "mount/uMount.h"

#include "app/uAntenna.h"
#include "platform/Controls.h"
#include "platform/Desktop.h"
#include "platform/Formats.h"
#include "platform/Angles.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "skymap/uSkyMap.h"

#include <QLabel>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Whole numbers of the zone beyond the 32-bit range stop at its ends.
int saturated(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

int TfrmMount::zoneCenter() const
{
    return saturated(std::trunc(ndlZone->Value()));
}

int TfrmMount::zoneHalfWidth() const
{
    // Integer division truncates toward zero, so a width of 5 gives 2.
    return nsZoneWidth->ValueAsInt() / 2;
}

// The edges are summed in 64 bits: a centre near the 32-bit ends has edges
// beyond them.
float TfrmMount::getAzStart()
{
    return static_cast<float>(static_cast<long long>(neZoneCenter->ValueAsInt()) + zoneHalfWidth());
}

float TfrmMount::getAzStop()
{
    return static_cast<float>(static_cast<long long>(neZoneCenter->ValueAsInt()) - zoneHalfWidth());
}

float TfrmMount::getElStart()
{
    return static_cast<float>(nsElStart->Value());
}

float TfrmMount::getElStop()
{
    return static_cast<float>(nsElStop->Value());
}

bool TfrmMount::InZone(int TestValue, int& Dif)
{
    const long long C = zoneCenter();
    const long long H = zoneHalfWidth();
    const long long test = TestValue;
    Dif = saturated(double(test - C));
    const auto inside = [&](long long t) { return C - H <= t && t <= C + H; };
    if (inside(test))
        return true;
    // A zone across north keeps out both ways round it: one reaching 360 on
    // the dial also the azimuths from 0 on, one reaching 0 also those up to
    // 360. Only the whole-degree centre counts, as in the test above: 0 and
    // 360 are both north.
    return (C + H >= 360 && inside(test + 360)) || (C - H <= 0 && inside(test - 360));
}

float TfrmMount::getHPBW()
{
    FOpFreq = static_cast<float>(nsOpFreq->Value() * 1e6);
    const double W = 299792458.0 / FOpFreq;
    const double diameter = nsDishDia->Value();
    if (diameter == 0)
        return FHPBW;  // no beam width for no dish: keep the last one
    const float width = static_cast<float>(W / diameter * kRadToDeg);
    if (!std::isfinite(width))
        return FHPBW;
    FHPBW = width;
    lblHPBW->setText("HPBW: " + FormatGeneral(FHPBW, 2) + " deg.");
    return FHPBW;
}

double TfrmMount::getAzBlack()
{
    return gZone->Value();
}

double TfrmMount::getElBlack()
{
    return gElMinMax->Value();
}

void TfrmMount::setAzimuth(float Value)
{
    FAzimuth = Value;
    gZone->setValue(Value);
}

void TfrmMount::setElevation(float Value)
{
    FElevation = Value;
    gElMinMax->setValue(Value);
}

void TfrmMount::setLongitude(float Value)
{
    FLongitude = Value;
    nsLongitude->setValue(Value);
}

void TfrmMount::setLatitude(float Value)
{
    FLatitude = Value;
    nsLatitude->setValue(Value);
}

bool TfrmMount::getNewAntennaAzElAvailable()
{
    if (!frmSkyMap->getNewAntAvailable())
        return false;
    frmAntenna->SetAzYellow(frmSkyMap->FMouseAz);
    frmAntenna->SetElYellow(frmSkyMap->FMouseEl);
    return true;
}

void TfrmMount::nsLongitudeValueChanged(QObject*)
{
    FLongitude = static_cast<float>(nsLongitude->Value());
}

void TfrmMount::nsLatitudeValueChanged(QObject*)
{
    FLatitude = static_cast<float>(nsLatitude->Value());
}

void TfrmMount::rgMountClick(QObject*)
{
    switch (rgMount->ItemIndex()) {
    case 0: Mount = mtDrift; break;
    case 1: Mount = mtBirdBath; break;
    case 2: Mount = mtAzEl; break;
    default: break;
    }
}

void TfrmMount::ndlZoneChange(TGaugeHand*, double, double, double)
{
    neZoneCenter->setValue(zoneCenter());
}

void TfrmMount::spinZoneCenterTopClick(QObject*)
{
    ndlZone->setValue(ndlZone->Value() + 1);
}

void TfrmMount::spinZoneCenterBottomClick(QObject*)
{
    ndlZone->setValue(ndlZone->Value() - 1);
}

void TfrmMount::nsZoneWidthValueChanged(QObject*)
{
    ndlZone->setTipWidth(static_cast<float>(nsZoneWidth->Value() + 5));
}

// The limits keep their order: a limit that would pass the other one is put
// 0.1 degree inside it; the hand's change handler writes that back into the
// box, whose nested check accepts it. A pair put in whole (loaded, defaults,
// factory reset) is in order already and passes.
void TfrmMount::nsElStartValueChanged(QObject*)
{
    const double v = nsElStart->Value();
    const float E = getElStop();
    if (FPuttingElLimits || E >= v) {
        ndlElStart->setValue(v);
        FElStart = static_cast<float>(v);
    } else {
        ndlElStart->setValue(double(E) - 0.1);
        MessageBeep(0);
    }
}

void TfrmMount::nsElStopValueChanged(QObject*)
{
    const double v = nsElStop->Value();
    const float S = getElStart();
    if (FPuttingElLimits || S <= v) {
        ndlElStop->setValue(v);
        FElStop = static_cast<float>(v);
    } else {
        ndlElStop->setValue(double(S) + 0.1);
        MessageBeep(0);
    }
}

void TfrmMount::ndlElStartChange(TGaugeHand*, double AValue, double, double)
{
    nsElStart->setValue(AValue);
}

void TfrmMount::ndlElStopChange(TGaugeHand*, double AValue, double, double)
{
    nsElStop->setValue(AValue);
}
