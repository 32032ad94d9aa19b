// The mount window's settings: load at creation (or the first-run defaults),
// save when the operator closes the window, and the factory reset.

#include "mount/uMount.h"

#include "platform/Controls.h"
#include "platform/Finally.h"
#include "platform/Formats.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Registry.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

const QString OruvanNetMountKey = QStringLiteral("\\SOFTWARE\\Oruvan Net\\Mount");

namespace {

// The registry object of a load or save under way.
std::unique_ptr<TRegistry> OruvanNetReg;

const QString GridSquareOfSite = QStringLiteral("DM12jw");

ERegistryException invalidValue(const QString& name)
{
    return ERegistryException(QStringLiteral("Invalid value for '%1'").arg(name).toStdString());
}

// The site fields are 32-bit floats: a stored number they cannot hold (not
// finite, or beyond their range) is as unreadable as a missing one.
double readSiteAngle(const TRegistry& reg, const QString& name)
{
    const double v = reg.ReadFloat(name);
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw invalidValue(name);
    return v;
}

// The zone's edges, centre plus and minus half the width, are whole 32-bit
// numbers; a stored zone whose edges would pass the ends is unreadable.
void checkZone(int centre, int width)
{
    const long long half = width / 2;
    const long long lo = std::min(centre - half, centre + half);
    const long long hi = std::max(centre - half, centre + half);
    if (lo < std::numeric_limits<int>::min() || hi > std::numeric_limits<int>::max())
        throw invalidValue(QStringLiteral("ZoneCenter"));
}

}  // namespace

void TfrmMount::FormCreate(QObject*)
{
    loadSettings();
}

void TfrmMount::FormClose(QObject*, TCloseAction&)
{
    saveSettings();
}

void TfrmMount::loadSettings()
{
    OruvanNetReg = std::make_unique<TRegistry>();
    Finally freeRegistry{[] { OruvanNetReg.reset(); }};
    TRegistry* const reg = OruvanNetReg.get();
    bool loaded = false;
    // A key that exists but will not open gets the defaults as well, so the
    // window never shows a half-initialised state.
    if (reg->KeyExists(OruvanNetMountKey) && reg->OpenKey(OruvanNetMountKey, false)) {
        try {
            const int mountType = reg->ReadInteger("MountType");
            // Only an edited key holds another type; treat it as unreadable.
            if (mountType < mtDrift || mountType > mtAzEl)
                throw invalidValue(QStringLiteral("MountType"));
            Mount = static_cast<TMount>(mountType & 0xFF);
            rgMount->setItemIndex(mountType);
            const int zoneCentre = reg->ReadInteger("ZoneCenter");
            ndlZone->setValue(zoneCentre);
            const int zoneWidth = reg->ReadInteger("ZoneWidth");
            nsZoneWidth->setValue(zoneWidth);
            checkZone(zoneCentre, zoneWidth);
            nsElStop->setValue(reg->ReadInteger("ElStop"));
            nsElStart->setValue(reg->ReadInteger("ElStart"));
            edGridSquare->setText(reg->ReadString("GridSquare"));
            nsLongitude->setValue(readSiteAngle(*reg, "Longitude"));
            nsLatitude->setValue(readSiteAngle(*reg, "Latitude"));
            loaded = true;
        } catch (const ERegistryException& e) {
            ResetUnreadableKey(*reg, e);
        }
    }
    if (!loaded) {
        if (!reg->KeyExists(OruvanNetMountKey))
            reg->OpenKey(OruvanNetMountKey, true);
        reg->CloseKey();
        applyFirstRunDefaults();
    }
    standInStep();
}

void TfrmMount::applyFirstRunDefaults()
{
    setLongitude(static_cast<float>(CLongitude));
    setLatitude(static_cast<float>(CLatitude));
    ndlZone->setValue(180);
    nsZoneWidth->setValue(10);
    ndlElStop->setValue(90);
    ndlElStart->setValue(0);
    setAzimuth(180);
    setElevation(19.7f);
    Mount = mtAzEl;
    rgMount->setItemIndex(2);
    edGridSquare->setText(GridSquareOfSite);
}

// A loaded value equal to what its control showed raises no handler; bring
// the hands, the zone look and the site fields in line with the controls.
void TfrmMount::standInStep()
{
    ndlElStop->setValue(nsElStop->Value());
    ndlElStart->setValue(nsElStart->Value());
    nsZoneWidthValueChanged(nsZoneWidth);
    FLongitude = static_cast<float>(nsLongitude->Value());
    FLatitude = static_cast<float>(nsLatitude->Value());
}

void TfrmMount::saveSettings()
{
    OruvanNetReg = std::make_unique<TRegistry>();
    Finally freeRegistry{[] { OruvanNetReg.reset(); }};
    TRegistry* const reg = OruvanNetReg.get();
    reg->DeleteKey(OruvanNetMountKey);
    reg->OpenKey(OruvanNetMountKey, true);
    reg->WriteInteger("MountType", Mount);
    reg->WriteFloat("OpFreq", nsOpFreq->Value());
    reg->WriteFloat("Latitude", FLatitude);
    reg->WriteFloat("Longitude", FLongitude);
    reg->WriteFloat("Azimuth", FAzimuth);
    reg->WriteFloat("Elevation", FElevation);
    reg->WriteInteger("ElStart", RoundHalfEven(nsElStart->Value()));
    reg->WriteInteger("ElStop", RoundHalfEven(nsElStop->Value()));
    reg->WriteInteger("ZoneCenter", zoneCenter());
    reg->WriteInteger("ZoneWidth", RoundHalfEven(nsZoneWidth->Value()));
    reg->WriteString("GridSquare", edGridSquare->text());
    reg->CloseKey();
}

void TfrmMount::btnResetClick(QObject*)
{
    edGridSquare->setText(GridSquareOfSite);
    setLongitude(static_cast<float>(CLongitude));
    setLatitude(static_cast<float>(CLatitude));
    Mount = mtAzEl;
    nsElStart->setValue(9);
    nsElStop->setValue(90);
    rgMount->setItemIndex(2);
    setElevation(static_cast<float>(nsElStart->Value()));
    ndlZone->setValue(181);
    nsZoneWidth->setValue(2);
    nsOpFreq->setValue(1420);
    nsDishDia->setValue(3.2);
    gElMinMax->setValue(getElStart());
    // Transparent blue: visible only under the mouse.
    ndlZone->setColor(QColor(0, 0, 255, 0));
    ndlZone->setLength(0.8);
    ndlZone->setTailIndentSize(1.0);
    ndlZone->setTailLength(1.0);
    ndlZone->setTailWidth(0.01);
    ndlZone->setTipWidth(10);
    nsZoneWidthValueChanged(nsZoneWidth);
}
