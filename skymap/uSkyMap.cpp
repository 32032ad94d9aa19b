// The sky map window's accessors and its pixel mapping.

#include "skymap/uSkyMap.h"

#include "astro/uTime.h"
#include "mount/uMount.h"
#include "platform/Switches.h"

// Holds the sky map window's one instance, builds its controls and then binds their handlers, and
// keeps its plain accessors. The pixel conversions go through a ChartScale built afresh on each
// call, so they read the zero scales until FormCreate has set them. The antenna's RA and hour
// angle come from FAntRA; its DEC comes from the mount window's present azimuth and elevation.
TfrmSkyMap* frmSkyMap = nullptr;

TfrmSkyMap::TfrmSkyMap()
{
    // Runs first because bindHandlers dereferences swSearch and imgSkyMap, which are created here.
    buildControls();
    bindHandlers();
}

TfrmSkyMap::~TfrmSkyMap() = default;

skymap::ChartScale TfrmSkyMap::scale() const
{
    // The image's size is read at each call, the scales are FormCreate's.
    return {imgSkyMap->width(), imgSkyMap->height(), RAPixPerHour, DECPixPerDeg, DECDegPerPix};
}

void TfrmSkyMap::RAToPix(float RA, int& PixX)
{
    PixX = skymap::raToPix(scale(), RA);
}

void TfrmSkyMap::DECToPix(float DEC, int& PixY)
{
    PixY = skymap::decToPix(scale(), DEC);
}

void TfrmSkyMap::PicCoorToRealCoor(int px, int py, float& RA, float& DEC)
{
    skymap::picToReal(scale(), px, py, RA, DEC);
}

void TfrmSkyMap::setSearching(bool Value)
{
    FSearching = Value;
    swSearch->setChecked(Value);
}

bool TfrmSkyMap::getNewAntAvailable()
{
    // Reading clears the flag, so each left click is reported to one poll only.
    const bool pending = FNewAntAvailable;
    FNewAntAvailable = false;
    return pending;
}

void TfrmSkyMap::setStarRa(float Value)
{
    FStarRA = Value;
}

void TfrmSkyMap::setStarDEC(float Value)
{
    FStarDEC = Value;
}

float TfrmSkyMap::getStarAz()
{
    return FStarAz;
}

float TfrmSkyMap::getStarEl()
{
    return FStarEl;
}

float TfrmSkyMap::getAntHa()
{
    return RAToHa(FAntRA, frmMount->FLongitude);
}

float TfrmSkyMap::getAntRA()
{
    // The RA is FAntRA taken to an hour angle at the mount's longitude and back again.
    return HaToRA(getAntHa(), frmMount->FLongitude);
}

float TfrmSkyMap::getAntDEC()
{
    float RA, DEC;
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack()), static_cast<float>(frmMount->getElBlack()),
                frmMount->FLatitude, frmMount->FLongitude, RA, DEC);
    return DEC;
}

void TfrmSkyMap::btnCloseMapClick(QObject*)
{
    // Closing this window hides it, as its close box does.
    frmSkyMap->close();
}
