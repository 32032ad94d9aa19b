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
#include <cmath>
#include <memory>

const QString OruvanNetMountKey = QStringLiteral("\\SOFTWARE\\Oruvan Net\\Mount");

namespace {

// The registry object of a load or save under way.
std::unique_ptr<TRegistry> OruvanNetReg;

const QString GridSquareOfSite = QStringLiteral("DM12jw");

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
                throw ERegistryException("Invalid value for 'MountType'");
            Mount = static_cast<TMount>(mountType & 0xFF);
            rgMount->setItemIndex(mountType);
            ndlZone->setValue(reg->ReadInteger("ZoneCenter"));
            nsZoneWidth->setValue(reg->ReadInteger("ZoneWidth"));
            nsElStop->setValue(reg->ReadInteger("ElStop"));
            nsElStart->setValue(reg->ReadInteger("ElStart"));
            edGridSquare->setText(reg->ReadString("GridSquare"));
            nsLongitude->setValue(reg->ReadFloat("Longitude"));
            nsLatitude->setValue(reg->ReadFloat("Latitude"));
            loaded = true;
        } catch (const ERegistryException&) {
            reg->CloseKey();
            reg->DeleteKey(OruvanNetMountKey);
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
