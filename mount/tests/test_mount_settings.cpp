// The mount window's settings: load or first-run defaults, save on close,
// and the factory reset.

#include "MountSettingsFixture.h"

#include "platform/Controls.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Registry.h"
#include "platform/testing/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

// With no key stored, storedValues() reports -1 before the window exists, and creating the window
// must give the first-run values with no beep and no reported error.
TEST_F(MountSettings, NoKeyAppliesTheFirstRunDefaultsAndLeavesAnEmptyKey)
{
    ASSERT_EQ(storedValues(), -1);
    createWindow();
    expectFirstRunDefaults();
    EXPECT_EQ(desktop.beeps, 0);
    EXPECT_TRUE(desktop.errors.isEmpty());
}

// writeKey() stores a complete key of 12 values, and each one must reach both its spin box and its
// gauge hand. The position fields stay 0 and the black hands keep 275 and 45, whatever position
// the key holds.
TEST_F(MountSettings, CompleteKeyIsLoadedAndThePositionStaysAsLaidOut)
{
    writeKey();
    createWindow();
    EXPECT_EQ(w->Mount, mtDrift);
    EXPECT_EQ(w->rgMount->ItemIndex(), 0);
    EXPECT_EQ(w->ndlZone->Value(), 90);
    EXPECT_EQ(w->neZoneCenter->Value(), 90);
    EXPECT_EQ(w->nsZoneWidth->Value(), 20);
    // The hand's tip width is the zone width plus 5 in every case shown here: width 20 gives 25,
    // and width 10 gives 15.
    EXPECT_EQ(w->ndlZone->TipWidth, 25);
    EXPECT_EQ(w->nsElStart->Value(), 5);
    EXPECT_EQ(w->nsElStop->Value(), 80);
    EXPECT_EQ(w->ndlElStart->Value(), 5);
    EXPECT_EQ(w->ndlElStop->Value(), 80);
    EXPECT_EQ(w->edGridSquare->text(), "FN31pr");
    EXPECT_EQ(w->FLongitude, -100.25f);
    EXPECT_EQ(w->FLatitude, 45.5f);
    EXPECT_EQ(w->nsOpFreq->Value(), 2000);
    EXPECT_EQ(w->nsDishDia->Value(), 5);
    // The position is not read back.
    EXPECT_EQ(w->FAzimuth, 0);
    EXPECT_EQ(w->FElevation, 0);
    EXPECT_EQ(w->getAzBlack(), 275);
    EXPECT_EQ(w->getElBlack(), 45);
    EXPECT_EQ(storedValues(), 12);
    EXPECT_EQ(desktop.beeps, 0);
}

// The callback rewrites ZoneWidth to 10. The expected tip width 15 (10 + 5) only comes out if
// loading applies the zone look itself rather than relying on the spin box's event.
TEST_F(MountSettings, LoadedValuesEqualToTheLaidOutOnesStillSetTheZoneLook)
{
    // A width equal to the laid-out 10 raises no value-changed event.
    writeKeyWith("ZoneWidth", [](TRegistry& r) { r.WriteInteger("ZoneWidth", 10); });
    createWindow();
    EXPECT_EQ(w->nsZoneWidth->Value(), 10);
    EXPECT_EQ(w->ndlZone->TipWidth, 15);
    EXPECT_EQ(w->Mount, mtDrift);  // loaded, not the defaults
}

// Leaving out GridSquare does not spoil the key: the other values load, the box is blank and
// storedValues() drops to 11. A missing ZoneWidth, by contrast, throws the whole key away.
TEST_F(MountSettings, MissingGridSquareReadsAsEmpty)
{
    writeKey({"GridSquare"});
    createWindow();
    EXPECT_EQ(w->edGridSquare->text(), "");
    EXPECT_EQ(w->Mount, mtDrift);
    EXPECT_EQ(w->nsElStop->Value(), 80);
    EXPECT_EQ(w->FLatitude, 45.5f);
    EXPECT_EQ(storedValues(), 11);
}

// One way of spoiling a stored key; in every case the window must drop the key whole and show the
// first-run defaults.
struct BadKeyCase {
    const char* name;
    const char* value;  // the value left out or rewritten; none: an empty key
    std::function<void(TRegistry&)> rewrite;  // none: the value is missing
};

// Nothing is deleted without a copy: the file as it was is kept as the
// backup, and standard error names the value that could not be read.
TEST_F(MountSettings, UnreadableKeyIsDeletedAndTheDefaultsApply)
{
    // The cases cover a missing value, a wrong registry type, a wrong data size, a MountType
    // outside the three items, and numbers that overflow the 32-bit fields. For example, centre
    // 0x7fffffff plus half of 20 passes the int maximum.
    const BadKeyCase cases[] = {
        {"empty key, as after a first run", nullptr, {}},
        {"no ZoneWidth", "ZoneWidth", {}},
        {"Latitude as an integer", "Latitude",
         [](TRegistry& r) { r.WriteInteger("Latitude", 45); }},
        {"Latitude of 4 bytes", "Latitude",
         [](TRegistry& r) { r.WriteBinaryData("Latitude", QByteArray(4, 0)); }},
        {"ElStop as 4 bytes of binary data", "ElStop",
         [](TRegistry& r) { r.WriteBinaryData("ElStop", QByteArray(4, 0x50)); }},
        {"GridSquare as an integer", "GridSquare",
         [](TRegistry& r) { r.WriteInteger("GridSquare", 7); }},
        {"MountType 7", "MountType", [](TRegistry& r) { r.WriteInteger("MountType", 7); }},
        // Numbers the 32-bit site fields cannot hold.
        {"Latitude not a number", "Latitude",
         [](TRegistry& r) { r.WriteFloat("Latitude", std::numeric_limits<double>::quiet_NaN()); }},
        {"Latitude infinite", "Latitude",
         [](TRegistry& r) { r.WriteFloat("Latitude", std::numeric_limits<double>::infinity()); }},
        {"Longitude minus infinity", "Longitude",
         [](TRegistry& r) { r.WriteFloat("Longitude", -std::numeric_limits<double>::infinity()); }},
        {"Latitude 1e300", "Latitude", [](TRegistry& r) { r.WriteFloat("Latitude", 1e300); }},
        // Zone edges (centre and half of the width 20) beyond 32 bits.
        {"ZoneCenter 0x7fffffff", "ZoneCenter",
         [](TRegistry& r) { r.WriteInteger("ZoneCenter", 0x7fffffff); }},
        {"ZoneCenter -0x80000000", "ZoneCenter",
         [](TRegistry& r) { r.WriteInteger("ZoneCenter", std::numeric_limits<int>::min()); }},
        {"OpFreq as an integer", "OpFreq", [](TRegistry& r) { r.WriteInteger("OpFreq", 1420); }},
        {"DishDiameter not a number", "DishDiameter",
         [](TRegistry& r) { r.WriteFloat("DishDiameter", std::numeric_limits<double>::quiet_NaN()); }},
        // Only an edited key holds the limits out of order (the upper one is 80).
        {"ElStart above ElStop", "ElStart", [](TRegistry& r) { r.WriteInteger("ElStart", 81); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With no value named, only an empty key is opened with create set, as a first run may
        // leave it.
        if (!c.value)
            TRegistry().OpenKey(OruvanNetMountKey, true);
        else
            writeKeyWith(c.value, [&](TRegistry& r) {
                if (c.rewrite)
                    c.rewrite(r);
                // The callback also checks its own setup: a case without a rewrite must have left
                // the value out, and a case with one must have stored it.
                EXPECT_EQ(r.ValueExists(c.value), bool(c.rewrite));
            });
        // The file's bytes are taken before the window opens, so the backup can be compared byte
        // for byte with the file as it was.
        const QByteArray before = fileBytes(TRegistry::FilePath());
        // Removing any earlier backup ensures that the .bak checked below comes from this case
        // alone.
        QFile::remove(TRegistry::FilePath() + ".bak");
        desktop.beeps = 0;
        // Standard error is captured around createWindow only, so the single line counted below is
        // the load's own message.
        testing::internal::CaptureStderr();
        createWindow();
        const std::string said = testing::internal::GetCapturedStderr();
        expectFirstRunDefaults();
        EXPECT_TRUE(desktop.errors.isEmpty());
        EXPECT_EQ(desktop.beeps, 0);
        if (!c.value) {
            // A first run's empty key holds nothing to keep.
            EXPECT_EQ(said, "");
            EXPECT_FALSE(QFile::exists(TRegistry::FilePath() + ".bak"));
        } else {
            EXPECT_EQ(fileBytes(TRegistry::FilePath() + ".bak"), before);
            // Exactly one line: it names the bad value in quotes and names the backup file.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("'" + std::string(c.value) + "'"), std::string::npos) << said;
            EXPECT_NE(said.find("registry.reg.bak"), std::string::npos) << said;
        }
        // Destroying the window and deleting the key make the next case start from no key at all.
        destroyWindow();
        TRegistry().DeleteKey(OruvanNetMountKey);
    }
}

// Centre 0x7fffffff - 10 with width 20 puts the edges at exactly the int maximum and the maximum
// minus 20. The key therefore still fits 32 bits and loads, unlike the 0x7fffffff case rejected
// above.
TEST_F(MountSettings, AZoneWhoseEdgesReachThe32BitEndsLoads)
{
    writeKeyWith("ZoneCenter", [](TRegistry& r) { r.WriteInteger("ZoneCenter", 0x7fffffff - 10); });
    createWindow();
    EXPECT_EQ(w->Mount, mtDrift);  // loaded, not the defaults
    EXPECT_EQ(w->neZoneCenter->Value(), 0x7fffffff - 10);
    EXPECT_EQ(w->getAzStart(), static_cast<float>(0x7fffffff));
    EXPECT_EQ(w->getAzStop(), static_cast<float>(0x7fffffff - 20));
}

// A file in the form the registry editor exports is written straight to the settings path.
// MountType 1 must read as Bird Bath, and OpFreq and DishDiameter, absent from the text, keep the
// laid-out 1420 and 3.2.
TEST_F(MountSettings, AKeyExportedByTheRegistryEditorInUtf16Loads)
{
    const QString text = "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\r\n"
                         "\"MountType\"=dword:00000001\r\n"
                         "\"Latitude\"=hex:00,00,00,00,00,c0,46,40\r\n"
                         "\"Longitude\"=hex:00,00,00,00,00,10,59,c0\r\n"
                         "\"ElStart\"=dword:00000005\r\n"
                         "\"ElStop\"=dword:00000050\r\n"
                         "\"ZoneCenter\"=dword:0000005a\r\n"
                         "\"ZoneWidth\"=dword:00000014\r\n"
                         "\"GridSquare\"=\"FN31pr\"\r\n";
    const QByteArray bytes = platform::testing::RegistryEditorExport(text);
    // The folder is made first because the file is written with QFile rather than through
    // TRegistry.
    QDir().mkpath(QFileInfo(TRegistry::FilePath()).absolutePath());
    QFile f(TRegistry::FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    createWindow();
    EXPECT_EQ(w->Mount, mtBirdBath);
    EXPECT_EQ(w->neZoneCenter->Value(), 90);
    EXPECT_EQ(w->nsZoneWidth->Value(), 20);
    EXPECT_EQ(w->nsElStart->Value(), 5);
    EXPECT_EQ(w->nsElStop->Value(), 80);
    EXPECT_EQ(w->edGridSquare->text(), "FN31pr");
    EXPECT_EQ(w->FLatitude, 45.5f);
    EXPECT_EQ(w->FLongitude, -100.25f);
    EXPECT_EQ(w->nsOpFreq->Value(), 1420);
    EXPECT_EQ(w->nsDishDia->Value(), 3.2);
}

TEST_F(MountSettings, ASettingsFileThatCannotBeReadIsNeverReplaced)
{
    writeKey();
    {
        // A second key, under AntennaKey, goes into the same file, so the locked file holds the
        // main window's key as well as the mount window's.
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(AntennaKey, true));
        r.WriteInteger("Port", 7);
    }
    // These bytes, read before the lock, are compared at the end to prove that neither failed save
    // rewrote the file.
    const QByteArray before = [] {
        QFile f(TRegistry::FilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        // Read access is removed only for this scope. Where the platform still lets the file be
        // read, the test is skipped rather than passing for the wrong reason.
        platform::testing::NoReadPermission locked(TRegistry::FilePath());
        if (!locked.works())
            GTEST_SKIP() << "the file still reads";
        createWindow();
        // The main window's key exists but will not open: nothing read, no
        // defaults. The mount window shows its first-run values, saving none.
        EXPECT_EQ(frmAntenna->comPorts.ComPortNo, 3);
        EXPECT_EQ(frmAntenna->comPorts.BaudRate, 9600);
        EXPECT_EQ(w->Mount, mtAzEl);
        EXPECT_EQ(w->edGridSquare->text(), "DM12jw");
        EXPECT_EQ(w->neZoneCenter->Value(), 180);

        // Both closes must fail after their saves fail: the mount window stays visible and the
        // main window's close returns false.
        closeWindow();
        EXPECT_TRUE(w->isVisible());
        frmAntenna->show();
        EXPECT_FALSE(frmAntenna->close());
    }
    // There are two errors under the Antenna caption: one names MountType, the first value the
    // mount key holds, and the other names AzMotorPosition.
    EXPECT_EQ(desktop.errors, (QStringList{"Antenna|Failed to set data for 'MountType'.",
                                           "Antenna|Failed to set data for 'AzMotorPosition'."}));
    QFile f(TRegistry::FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Every field is changed through its control, and the close saves all 12 values and hides the
// window. A fresh window must then read each one back.
TEST_F(MountSettings, SettingsSurviveACloseAndTheNextStart)
{
    createWindow();
    w->rgMount->ClickItem(1);
    w->ndlZone->setValue(200);
    w->nsZoneWidth->setValue(14);
    w->nsElStart->setValue(-10);
    w->nsElStop->setValue(-5);
    w->edGridSquare->setText("IO91wm");
    w->setLongitude(-0.5f);
    w->setLatitude(51.25f);
    w->nsOpFreq->setValue(2000);
    w->nsDishDia->setValue(5);
    // The beam width is taken before the close, so the reloaded window must compute the same float
    // from frequency 2000 and diameter 5.
    const float beam = w->getHPBW();
    closeWindow();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(storedValues(), 12);
    destroyWindow();
    // Beeps are zeroed so that the check after reloading counts only the load. Limits -10 and -5
    // must arrive without the cross-check beeping.
    desktop.beeps = 0;

    createWindow();
    EXPECT_EQ(w->Mount, mtBirdBath);
    EXPECT_EQ(w->rgMount->ItemIndex(), 1);
    EXPECT_EQ(w->neZoneCenter->Value(), 200);
    EXPECT_EQ(w->nsZoneWidth->Value(), 14);
    EXPECT_EQ(w->ndlZone->TipWidth, 19);
    EXPECT_EQ(w->nsElStart->Value(), -10);
    EXPECT_EQ(w->nsElStop->Value(), -5);
    EXPECT_EQ(w->ndlElStart->Value(), -10);
    EXPECT_EQ(w->ndlElStop->Value(), -5);
    EXPECT_EQ(desktop.beeps, 0);
    EXPECT_EQ(w->edGridSquare->text(), "IO91wm");
    EXPECT_EQ(w->FLongitude, -0.5f);
    EXPECT_EQ(w->FLatitude, 51.25f);
    EXPECT_EQ(w->nsOpFreq->Value(), 2000);
    EXPECT_EQ(w->nsDishDia->Value(), 5);
    EXPECT_EQ(w->getHPBW(), beam);
    // The getHPBW query above refreshed the label, which shows the width to two significant
    // digits.
    EXPECT_EQ(w->lblHPBW->text(), "HPBW: 1.7 deg.");
}

// A first-run window closed at once writes the key, and each value's registry type is checked
// through the matching Read call.
TEST_F(MountSettings, SaveWritesTheDocumentedTypes)
{
    createWindow();  // first run: azimuth 180, elevation 19.7
    closeWindow();
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(OruvanNetMountKey, false));
    EXPECT_EQ(r.ReadInteger("MountType"), 2);
    EXPECT_EQ(r.ReadFloat("OpFreq"), 1420);
    // The site passes through float before it is stored, so the expected value is CLatitude
    // rounded to float and widened back to double.
    EXPECT_EQ(r.ReadFloat("Latitude"), static_cast<double>(static_cast<float>(CLatitude)));
    EXPECT_EQ(r.ReadFloat("Longitude"), static_cast<double>(static_cast<float>(CLongitude)));
    EXPECT_EQ(r.ReadFloat("Azimuth"), 180);
    // Elevation 19.7 is held as a float and stored as an 8-byte double, hence 19.700000762939453
    // rather than 19.7.
    EXPECT_EQ(r.ReadFloat("Elevation"), 19.700000762939453);
    EXPECT_EQ(r.GetDataSize("Elevation"), 8);
    EXPECT_EQ(r.ReadInteger("ElStart"), 0);
    EXPECT_EQ(r.ReadInteger("ElStop"), 90);
    EXPECT_EQ(r.ReadInteger("ZoneCenter"), 180);
    EXPECT_EQ(r.ReadInteger("ZoneWidth"), 10);
    EXPECT_EQ(r.GetDataType("GridSquare"), TRegDataType::rdString);
    EXPECT_EQ(r.ReadString("GridSquare"), "DM12jw");
    EXPECT_EQ(r.ReadFloat("DishDiameter"), 3.2);
    // The newest value last, after those that older files hold.
    EXPECT_EQ(r.GetValueNames(), (QStringList{"MountType", "OpFreq", "Latitude", "Longitude", "Azimuth", "Elevation",
                                              "ElStart", "ElStop", "ZoneCenter", "ZoneWidth", "GridSquare",
                                              "DishDiameter"}));
}

// elStart and zoneHand are the values set; storedElStart and storedZone are what the key must
// hold; shownElStart is the reloaded box's text.
struct RoundingCase {
    double elStart, zoneHand;
    int storedElStart, storedZone;
    const char* shownElStart;
};

// ElStart is saved rounding half to even, so 9.5 becomes 10 and 8.5 becomes 8. The zone centre
// drops its fraction, so both 180.9 and 180.2 become 180.
TEST_F(MountSettings, SaveRoundsHalfToEvenAndTruncatesTheCentre)
{
    const RoundingCase cases[] = {
        {9.5, 180.9, 10, 180, "10.0"},
        {8.5, 180.2, 8, 180, "8.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elStart);
        createWindow();
        w->nsElStart->setValue(c.elStart);
        w->ndlZone->setValue(c.zoneHand);
        closeWindow();
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey(OruvanNetMountKey, false));
            EXPECT_EQ(r.ReadInteger("ElStart"), c.storedElStart);
            EXPECT_EQ(r.ReadInteger("ZoneCenter"), c.storedZone);
        }
        destroyWindow();
        createWindow();
        // The reloaded box shows the whole stored limit with one decimal, and both the zone hand
        // and the centre box hold the truncated centre.
        EXPECT_EQ(w->nsElStart->Text(), c.shownElStart);
        EXPECT_EQ(w->ndlZone->Value(), c.storedZone);
        EXPECT_EQ(w->neZoneCenter->Text(), QString::number(c.storedZone));
        destroyWindow();
    }
}

TEST_F(MountSettings, FailedSaveKeepsTheWindowShownAndReportsTheError)
{
    createWindow();
    // Put a file where the settings folder belongs, so no write can succeed.
    ASSERT_TRUE(home.blockSettingsFolder());

    // The close must fail: the window stays visible and exactly one error naming the failed write
    // is reported.
    closeWindow();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_TRUE(desktop.errors[0].contains("Failed to set data")) << desktop.errors[0].toStdString();
}

// Each pass starts from the stored key, with lower limit 5 and upper 80. It then changes the
// limits, frequency, diameter, azimuth and the zone hand's look before the reset is clicked.
TEST_F(MountSettings, FactoryResetPutsTheFactoryValuesOnTheWindowOnly)
{
    // The factory limits 9 and 90 arrive whole, whatever the upper limit was.
    for (const double upperBefore : {90.0, 9.0, 5.0}) {
        SCOPED_TRACE(upperBefore);
        writeKey();  // lower limit 5, upper 80
        createWindow();
        w->nsElStart->setValue(0);
        w->nsElStop->setValue(upperBefore);
        w->nsOpFreq->setValue(2000);
        w->nsDishDia->setValue(5);
        // Azimuth 50 and the zone hand's colour, length and tail are changed first. This shows
        // that the reset restores the hand's look but leaves the azimuth alone.
        w->setAzimuth(50);
        w->ndlZone->setColor(Qt::green);
        w->ndlZone->setLength(0.5);
        w->ndlZone->setTailIndentSize(0);
        w->ndlZone->setTailLength(12);
        w->ndlZone->setTailWidth(6);
        const QByteArray keyBefore = [] {
            QFile f(TRegistry::FilePath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        desktop.beeps = 0;

        w->btnResetClick(w->btnReset);

        EXPECT_EQ(w->edGridSquare->text(), "DM12jw");
        EXPECT_EQ(w->FLongitude, static_cast<float>(CLongitude));
        EXPECT_EQ(w->FLatitude, static_cast<float>(CLatitude));
        EXPECT_EQ(w->Mount, mtAzEl);
        EXPECT_EQ(w->rgMount->ItemIndex(), 2);
        // The limits 9 and 90 are set as a pair, so even with an upper limit of 5 beforehand, the
        // lower 9 is not snapped below it and no beep sounds.
        EXPECT_EQ(w->nsElStart->Value(), 9);
        EXPECT_EQ(w->nsElStop->Value(), 90);
        EXPECT_EQ(w->ndlElStart->Value(), 9);
        EXPECT_EQ(w->ndlElStop->Value(), 90);
        // The elevation follows the new lower limit: FElevation becomes 9, and the black elevation
        // hand shows that limit.
        EXPECT_EQ(w->FElevation, static_cast<float>(w->nsElStart->Value()));
        EXPECT_EQ(w->getElBlack(), static_cast<double>(w->getElStart()));
        // Centre 181 with edges 182 and 180 means a half width of 1.
        EXPECT_EQ(w->neZoneCenter->Value(), 181);
        EXPECT_EQ(w->getAzStart(), 182);
        EXPECT_EQ(w->getAzStop(), 180);
        EXPECT_EQ(w->nsOpFreq->Value(), 1420);
        EXPECT_EQ(w->nsDishDia->Value(), 3.2);
        EXPECT_EQ(w->ndlZone->TipWidth, 7);
        // The zone hand's colour is blue with alpha 0.
        EXPECT_EQ(w->ndlZone->Color, QColor(0, 0, 255, 0));
        EXPECT_EQ(w->ndlZone->Length, 0.8);
        EXPECT_EQ(w->ndlZone->TailIndentSize, 1.0);
        EXPECT_EQ(w->ndlZone->TailLength, 1.0);
        EXPECT_EQ(w->ndlZone->TailWidth, 0.01);
        // Only the first-run defaults set the azimuth shown.
        EXPECT_EQ(w->FAzimuth, 50);
        EXPECT_EQ(w->getAzBlack(), 50);
        EXPECT_EQ(desktop.beeps, 0);
        QFile f(TRegistry::FilePath());
        f.open(QIODevice::ReadOnly);
        // The key file must be unchanged byte for byte, because the reset touches the window only.
        EXPECT_EQ(f.readAll(), keyBefore);
        destroyWindow();
    }
}

}  // namespace
