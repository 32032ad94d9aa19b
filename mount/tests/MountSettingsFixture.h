/*
 * Builds on the mount window fixture with the settings helpers its tests share: writing the
 * mount's registry key as a save leaves it, whole, with chosen values left out or with one value
 * rewritten, counting which known values the key holds, reading a file's raw bytes, checking the
 * window against its first-run defaults, and closing the window itself.
 */
#pragma once
// The mount window's settings as the tests set and check them: a key as a
// save leaves it, the first-run defaults, and the window's own close.

#include "MountFixture.h"

#include "platform/Controls.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Registry.h"
#include "platform/testing/QtPrinters.h"

#include <QFile>
#include <QLineEdit>
#include <functional>

// The twelve value names writeKey can write; storedValues counts how many of them exist.
inline const char* const AllValues[] = {"MountType", "OpFreq", "Latitude", "Longitude",
                                        "Azimuth", "Elevation", "ElStart", "ElStop",
                                        "ZoneCenter", "ZoneWidth", "GridSquare", "DishDiameter"};

class MountSettings : public MountFixture {
protected:
    // A key as a save leaves it, with the values `except` left out.
    static void writeKey(const QStringList& except = {})
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(OruvanNetMountKey, true));
        // Values named in `except` are skipped, so a test can leave out any subset of the key.
        auto put = [&](const char* name, const std::function<void()>& write) {
            if (!except.contains(name))
                write();
        };
        put("MountType", [&] { r.WriteInteger("MountType", 0); });
        put("OpFreq", [&] { r.WriteFloat("OpFreq", 2000); });
        put("Latitude", [&] { r.WriteFloat("Latitude", 45.5); });
        put("Longitude", [&] { r.WriteFloat("Longitude", -100.25); });
        put("Azimuth", [&] { r.WriteFloat("Azimuth", 10); });
        put("Elevation", [&] { r.WriteFloat("Elevation", 20); });
        put("ElStart", [&] { r.WriteInteger("ElStart", 5); });
        put("ElStop", [&] { r.WriteInteger("ElStop", 80); });
        put("ZoneCenter", [&] { r.WriteInteger("ZoneCenter", 90); });
        put("ZoneWidth", [&] { r.WriteInteger("ZoneWidth", 20); });
        put("GridSquare", [&] { r.WriteString("GridSquare", "FN31pr"); });
        put("DishDiameter", [&] { r.WriteFloat("DishDiameter", 5); });
        r.CloseKey();
    }

    // A complete key whose value `name` is then rewritten by `write`.
    static void writeKeyWith(const QString& name, const std::function<void(TRegistry&)>& write)
    {
        // Everything else is written first, then the key is reopened without creating it, so it
        // must already exist.
        writeKey({name});
        TRegistry r;
        ASSERT_TRUE(r.OpenKey(OruvanNetMountKey, false));
        write(r);
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static int storedValues()
    {
        TRegistry r;
        // -1 separates a missing key from one that exists with none of the known values, which
        // counts 0.
        if (!r.OpenKey(OruvanNetMountKey, false))
            return -1;
        int n = 0;
        for (const char* name : AllValues)
            n += r.ValueExists(name);
        return n;
    }

    // `emptyKey`: the key was reset, not left as it was.
    void expectFirstRunDefaults(bool emptyKey = true)
    {
        EXPECT_EQ(w->FLongitude, static_cast<float>(CLongitude));
        EXPECT_EQ(w->FLatitude, static_cast<float>(CLatitude));
        EXPECT_EQ(w->nsLongitude->Value(), static_cast<float>(CLongitude));
        EXPECT_EQ(w->nsLatitude->Value(), static_cast<float>(CLatitude));
        EXPECT_EQ(w->edGridSquare->text(), "DM12jw");
        EXPECT_EQ(w->ndlZone->Value(), 180);
        EXPECT_EQ(w->neZoneCenter->Value(), 180);
        EXPECT_EQ(w->nsZoneWidth->Value(), 10);
        EXPECT_EQ(w->ndlZone->TipWidth, 15);
        EXPECT_EQ(w->nsElStart->Value(), 0);
        EXPECT_EQ(w->nsElStop->Value(), 90);
        EXPECT_EQ(w->ndlElStart->Value(), 0);
        EXPECT_EQ(w->ndlElStop->Value(), 90);
        EXPECT_EQ(w->FAzimuth, 180);
        EXPECT_EQ(w->getAzBlack(), 180);
        // The default is held as a float, so the elevation black value equals 19.7f widened to
        // double, not the double 19.7.
        EXPECT_EQ(w->FElevation, 19.7f);
        EXPECT_EQ(w->getElBlack(), static_cast<double>(19.7f));
        EXPECT_EQ(w->Mount, mtAzEl);
        EXPECT_EQ(w->rgMount->ItemIndex(), 2);
        EXPECT_EQ(w->nsOpFreq->Value(), 1420);
        EXPECT_EQ(w->nsDishDia->Value(), 3.2);
        // Pass false when the key was kept as it was rather than reset.
        if (emptyKey) {
            EXPECT_EQ(storedValues(), 0);  // the key exists, empty
        }
    }

    void closeWindow()
    {
        // The window is shown first, so the close acts on an open window.
        w->show();
        w->close();
    }
};
