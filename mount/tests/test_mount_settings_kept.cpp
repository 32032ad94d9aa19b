// The mount window's settings come back as they were saved (frequency,
// diameter, the limits as a pair) and are kept however the program ends and
// however the window was put away; a save that fails, or a key that cannot
// be reset, leaves the file as it was.

#include "MountSettingsFixture.h"

#include "platform/testing/WriteFailures.h"

#include <QAction>
#include <QFileInfo>
#include <optional>

namespace {

using MountSettingsKept = MountSettings;

// Older saves wrote no diameter, and a hand-made key may hold neither.
TEST_F(MountSettingsKept, AKeyWithoutFrequencyOrDiameterLoadsWithTheLaidOutOnes)
{
    const struct {
        const char* name;
        QStringList missing;
        double frequency, diameter;
    } cases[] = {
        {"no DishDiameter", {"DishDiameter"}, 2000, 3.2},
        {"neither", {"DishDiameter", "OpFreq"}, 1420, 3.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeKey(c.missing);
        createWindow();
        EXPECT_EQ(w->nsOpFreq->Value(), c.frequency);
        EXPECT_EQ(w->nsDishDia->Value(), c.diameter);
        EXPECT_EQ(w->Mount, mtDrift);  // loaded, not the defaults
        EXPECT_EQ(w->FLatitude, 45.5f);
        EXPECT_EQ(storedValues(), 12 - c.missing.size());
        destroyWindow();
        TRegistry().DeleteKey(OruvanNetMountKey);
    }
}

// A stored or default pair of limits arrives whole: neither is measured
// against the other's value of the moment, and nothing beeps at start.
TEST_F(MountSettingsKept, ElevationLimitsComeBackAsStored)
{
    const struct {
        const char* name;
        int storedStart, storedStop;
        bool withLongitude;
        double start, stop;
    } cases[] = {
        {"both below the laid-out 0", -10, -5, true, -10, -5},
        {"both above 90", 95, 100, true, 95, 100},
        {"equal", 30, 30, true, 30, 30},
        {"read, then no Longitude: the defaults", 95, 100, false, 0, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeKeyWith("Longitude", [&](TRegistry& r) {
            if (c.withLongitude)
                r.WriteFloat("Longitude", -100.25);
            r.WriteInteger("ElStart", c.storedStart);
            r.WriteInteger("ElStop", c.storedStop);
        });
        desktop.beeps = 0;
        testing::internal::CaptureStderr();
        createWindow();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(w->nsElStart->Value(), c.start);
        EXPECT_EQ(w->nsElStop->Value(), c.stop);
        EXPECT_EQ(w->ndlElStart->Value(), c.start);
        EXPECT_EQ(w->ndlElStop->Value(), c.stop);
        EXPECT_EQ(desktop.beeps, 0);
        destroyWindow();
        TRegistry().DeleteKey(OruvanNetMountKey);
    }
}

TEST_F(MountSettingsKept, WhatTheOperatorChangedIsInTheFileWhenTheProgramEnds)
{
    enum PutAway { neverShown, menu, stillShown, ownClose };
    const struct {
        const char* name;
        PutAway putAway;
        bool changed, otherCopySaves;
        float latitude;  // at the next start
    } cases[] = {
        {"hidden with the menu", menu, true, false, 20.5f},
        {"still shown at the end", stillShown, true, false, 20.5f},
        {"closed with its own close box", ownClose, true, false, 20.5f},
        // A copy whose operator changed nothing since its last save does not
        // undo what another copy saved meanwhile.
        {"closed, then another copy saved", ownClose, true, true, 45.5f},
        {"never shown, another copy saved", neverShown, false, true, 45.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempConfigHome folder;
        createWindow();  // a first run
        if (c.putAway != neverShown)
            frmAntenna->mnuMount->trigger();
        ASSERT_EQ(w->isVisible(), c.putAway != neverShown);
        if (c.changed)
            w->nsLatitude->setValue(20.5);
        if (c.putAway == menu)
            frmAntenna->mnuMount->trigger();
        if (c.putAway == ownClose)
            w->close();
        ASSERT_EQ(w->isVisible(), c.putAway == stillShown);
        if (c.otherCopySaves)
            writeKey();  // latitude 45.5

        frmAntenna->show();
        EXPECT_TRUE(frmAntenna->close());
        EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join("\n").toStdString();
        destroyWindow();
        createWindow();
        EXPECT_EQ(w->FLatitude, c.latitude);
        EXPECT_EQ(w->Mount, c.otherCopySaves ? mtDrift : mtAzEl) << "the whole key, as its last saver left it";
        destroyWindow();
    }
}

// The read-only settings folder of a station, with a key of each window that
// cannot be read: the line on standard error says what became of each, and
// both windows start with their defaults, at every start.
TEST_F(MountSettingsKept, AKeyThatCannotBeResetIsLeftAndBothWindowsStartWithTheirDefaults)
{
    const struct {
        const char* name;
        bool backupHoldsTheFile;
        const char* said;
    } cases[] = {
        {"the backup holds the file already", true, "), and the file cannot be written; the defaults are used for now"},
        {"no backup", false, "), and the file cannot be kept as "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempConfigHome folder;
        writeKeyWith("Latitude", [](TRegistry& r) { r.WriteInteger("Latitude", 45); });
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey(AntennaKey, true));
            r.WriteInteger("Port", 7);  // and nothing else
        }
        const QString file = TRegistry::FilePath();
        if (c.backupHoldsTheFile) {
            ASSERT_TRUE(QFile::copy(file, file + ".bak"));
        }
        const QByteArray before = fileBytes(file);

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            platform::testing::LockedFolder locked(QFileInfo(file).absolutePath());
            if (!locked.locked())
                GTEST_SKIP() << "cannot lock the settings folder here";
            testing::internal::CaptureStderr();
            createWindow();
            const std::string said = testing::internal::GetCapturedStderr();

            expectFirstRunDefaults(false);
            EXPECT_EQ(frmAntenna->comPorts.ComPortNo, 1);
            EXPECT_EQ(frmAntenna->comPorts.BaudRate, 19200);
            EXPECT_EQ(frmAntenna->Left(), 100);
            EXPECT_EQ(frmAntenna->Top(), 100);
            for (const std::string key : {"Antenna cannot be read (Invalid data type for 'AzMotorPosition'",
                                            "Mount cannot be read (Invalid data type for 'Latitude'"})
                EXPECT_NE(said.find(key + c.said), std::string::npos) << said;
            EXPECT_EQ(said.find("reset"), std::string::npos) << said;
            EXPECT_EQ(fileBytes(file), before);
            destroyWindow();
        }
    }
}

// A full disk during a save: the key is replaced whole or not at all, the
// failure is shown, and the window that was being closed stays open.
TEST_F(MountSettingsKept, AFullDiskDuringASaveLeavesTheOldKeyWhole)
{
    enum Close { mountWindow, programEnd };
    for (const Close close : {mountWindow, programEnd}) {
        SCOPED_TRACE(close == mountWindow ? "the mount window's close" : "the program's end");
        platform::testing::TempConfigHome folder;
        createWindow();
        w->show();
        w->close();  // the mount key as the program writes it
        TCloseAction action = TCloseAction::caFree;
        frmAntenna->FormClose(frmAntenna, action);  // and the main window's
        const QString file = TRegistry::FilePath();
        const QByteArray before = fileBytes(file);

        w->edGridSquare->setText("DM12jw, the new fence");  // the key grows
        desktop.errors.clear();
        {
            platform::testing::FileSizeLimit full(before.size());
            ASSERT_TRUE(full.works());
            if (close == mountWindow) {
                w->show();
                EXPECT_FALSE(w->close());
            } else {
                frmAntenna->show();
                EXPECT_FALSE(frmAntenna->close());
            }
        }
        EXPECT_EQ(desktop.errors, QStringList{"Antenna|Failed to set data for 'MountType'."});
        EXPECT_TRUE(close == mountWindow ? w->isVisible() : frmAntenna->isVisible());
        EXPECT_EQ(fileBytes(file), before);
        destroyWindow();
        createWindow();
        EXPECT_EQ(w->edGridSquare->text(), "DM12jw");
        EXPECT_EQ(w->Mount, mtAzEl);
        destroyWindow();
    }
}

}  // namespace
