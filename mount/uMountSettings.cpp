// The mount window's settings: load at creation (or the first-run defaults),
// save when the operator closes the window and, when changed, at the
// program's end; and the factory reset.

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
#include <optional>

const QString OruvanNetMountKey = QStringLiteral("\\SOFTWARE\\Oruvan Net\\Mount");

namespace {

// The registry object of a load or save under way.
std::unique_ptr<TRegistry> OruvanNetReg;

const QString GridSquareOfSite = QStringLiteral("DM12jw");

ERegistryException invalidValue(const QString& name)
{
    return ERegistryException(QStringLiteral("Invalid value for '%1'").arg(name).toStdString());
}

// The site and frequency fields are 32-bit floats: a stored number they
// cannot hold (not finite, or beyond their range) is as unreadable as a
// missing one. The diameter is held to the same rule.
double readNumber(const TRegistry& reg, const QString& name)
{
    const double v = reg.ReadFloat(name);
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw invalidValue(name);
    return v;
}

// A value that older saves did not write, or a hand-made key lacks: none
// when missing; when present it must read.
std::optional<double> readOptionalNumber(const TRegistry& reg, const QString& name)
{
    return reg.ValueExists(name) ? std::optional<double>(readNumber(reg, name)) : std::nullopt;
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
            const int elStop = reg->ReadInteger("ElStop");
            const int elStart = reg->ReadInteger("ElStart");
            // Only an edited key holds limits out of order.
            if (elStart > elStop)
                throw invalidValue(QStringLiteral("ElStart"));
            putElLimits(elStart, elStop);
            edGridSquare->setText(reg->ReadString("GridSquare"));
            nsLongitude->setValue(readNumber(*reg, "Longitude"));
            nsLatitude->setValue(readNumber(*reg, "Latitude"));
            // Both read before either is applied: a failure leaves neither.
            const std::optional<double> opFreq = readOptionalNumber(*reg, "OpFreq");
            const std::optional<double> diameter = readOptionalNumber(*reg, "DishDiameter");
            if (opFreq)
                nsOpFreq->setValue(*opFreq);
            if (diameter)
                nsDishDia->setValue(*diameter);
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
    FStoredSettings = settingsValues(false);
}

void TfrmMount::applyFirstRunDefaults()
{
    setLongitude(static_cast<float>(CLongitude));
    setLatitude(static_cast<float>(CLatitude));
    ndlZone->setValue(180);
    nsZoneWidth->setValue(10);
    putElLimits(0, 90);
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

// A stored or default pair is in order. Set one at a time through the
// cross-check, a limit would be measured against the other's old value and
// moved, so the check lets both pass. The hands and fields follow, also
// where a box held its value already.
void TfrmMount::putElLimits(double start, double stop)
{
    FPuttingElLimits = true;
    Finally checkAgain{[this] { FPuttingElLimits = false; }};
    nsElStop->setValue(stop);
    nsElStart->setValue(start);
    ndlElStop->setValue(stop);
    ndlElStart->setValue(start);
    FElStop = static_cast<float>(stop);
    FElStart = static_cast<float>(start);
}

TRegValues TfrmMount::settingsValues(bool withPosition) const
{
    TRegValues key;
    key.WriteInteger("MountType", Mount);
    key.WriteFloat("OpFreq", nsOpFreq->Value());
    key.WriteFloat("Latitude", FLatitude);
    key.WriteFloat("Longitude", FLongitude);
    // The antenna's position is kept for the record and never read back.
    if (withPosition) {
        key.WriteFloat("Azimuth", FAzimuth);
        key.WriteFloat("Elevation", FElevation);
    }
    key.WriteInteger("ElStart", RoundHalfEven(nsElStart->Value()));
    key.WriteInteger("ElStop", RoundHalfEven(nsElStop->Value()));
    key.WriteInteger("ZoneCenter", zoneCenter());
    key.WriteInteger("ZoneWidth", RoundHalfEven(nsZoneWidth->Value()));
    key.WriteString("GridSquare", edGridSquare->text());
    key.WriteFloat("DishDiameter", nsDishDia->Value());
    return key;
}

// One write of the whole key: a save that fails leaves the old key in force.
void TfrmMount::saveSettings()
{
    OruvanNetReg = std::make_unique<TRegistry>();
    Finally freeRegistry{[] { OruvanNetReg.reset(); }};
    OruvanNetReg->ReplaceKey(OruvanNetMountKey, settingsValues(true));
    FStoredSettings = settingsValues(false);
}

// A copy of the program whose operator changed nothing does not undo what
// another copy saved meanwhile.
void TfrmMount::SaveSettingsIfChanged()
{
    if (settingsValues(false) != FStoredSettings)
        saveSettings();
}

void TfrmMount::btnResetClick(QObject*)
{
    edGridSquare->setText(GridSquareOfSite);
    setLongitude(static_cast<float>(CLongitude));
    setLatitude(static_cast<float>(CLatitude));
    Mount = mtAzEl;
    putElLimits(9, 90);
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
