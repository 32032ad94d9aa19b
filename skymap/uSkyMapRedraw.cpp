// The redraw: erasing, star tracking, the read-outs and the overlays, on
// every status tick whether the window is shown or hidden.

#include "skymap/uSkyMap.h"

#include "app/uAntenna.h"
#include "astro/uTime.h"
#include "mount/uMount.h"
#include "platform/Controls.h"
#include "platform/Formats.h"
#include "platform/Switches.h"
#include "skymap/VectorState.h"

#include <cmath>

void TfrmSkyMap::DrawSearchArea()
{
    // The windows' painting since the last tick leaves the state dirty.
    skymap::clearUpperVectorState();
    Refresh();
    DrawL4L5();
    DrawStar();
    DrawAntenna();
    DrawSunrise(frmMount->getElStart());
    drawZoneClosing();
    drawZoneEdges();
    imgSkyMap->Changed();
}

void TfrmSkyMap::Refresh()
{
    canvas()->Draw(imgTemp->Picture());
    RaDecToAzEl(FStarRA, FStarDEC, frmMount->FLatitude, frmMount->FLongitude, FStarAz, FStarEl);
    if (FSearching) {
        track();
    } else {
        swSearch->setChecked(false);
        ledLocked->setColorOff(clSkySilver);
        ledLocked->setChecked(false);
    }
    writeReadOuts();
}

void TfrmSkyMap::track()
{
    const float tempAz = static_cast<float>(frmMount->getAzBlack());
    const float tempEl = static_cast<float>(frmMount->getElBlack());
    const float HalfHPBW = frmMount->getHPBW() / 2;
    // Exactly half a beam off is off; the azimuth difference is taken
    // plainly, not across north. The difference is exact in double, where
    // in float it could round a hair inside half a beam up to half a beam.
    const bool AzLock = std::fabs(double(tempAz) - FStarAz) < HalfHPBW;
    if (!AzLock)
        frmAntenna->SetAzYellow(FStarAz);
    const bool ElLock = std::fabs(double(tempEl) - FStarEl) < HalfHPBW;
    if (!ElLock)
        frmAntenna->SetElYellow(FStarEl);
    ledLocked->setColorOn(AzLock && ElLock ? clSkyLime : clSkyYellow);
    ledLocked->setChecked(true);
}

namespace {

// Fixed point with two decimals in six characters at least; magnitudes
// above 999999.99 or below 0.01 (but not 0) in the formatter's exponent
// form, a mantissa with two decimals and a signed two-digit exponent
// ("1.23E+06", "5.00E-03").
QString readOut(const char* prefix, double value)
{
    return QString::fromLatin1(prefix) + FormatData(value, 6, 2);
}

}  // namespace

void TfrmSkyMap::writeReadOuts()
{
    const float lon = frmMount->FLongitude;
    sbAnt->setPanelText(0, readOut("RA:  ", getAntRA()));
    sbAnt->setPanelText(1, readOut("DEC: ", getAntDEC()));
    sbAnt->setPanelText(2, readOut("AZ:  ", frmMount->FAzimuth));
    sbAnt->setPanelText(3, readOut("EL:  ", frmMount->FElevation));
    sbAnt->setPanelText(4, readOut("Hr:  ", getAntHa()));

    sbStar->setPanelText(0, readOut("RA:  ", FStarRA));
    sbStar->setPanelText(1, readOut("DEC: ", FStarDEC));
    RaDecToAzEl(FStarRA, FStarDEC, frmMount->FLatitude, lon, FStarAz, FStarEl);
    sbStar->setPanelText(2, readOut("AZ:  ", FStarAz));
    sbStar->setPanelText(3, readOut("EL:  ", FStarEl));
    sbStar->setPanelText(4, readOut("Hr:  ", RAToHa(FStarRA, lon)));
}
