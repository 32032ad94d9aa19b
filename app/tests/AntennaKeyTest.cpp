/*
 * Tests how the main window loads and saves its settings key: motor positions, port, baud rate and
 * the window's Left and Top. Loading happens in CreateAntennaWindows. A missing key gives the
 * defaults (port 1, 19200 baud, 100,100) and leaves an empty key behind. A bad key is first copied
 * to a .bak file, then deleted. When the folder cannot be written, the key is left untouched and
 * the defaults still apply. Each close rewrites the whole key. A failed write refuses the first
 * close with one error box; a second close ends the program without saving.
 */
#include "app/tests/AppTestFixture.h"
#include "platform/testing/WriteFailures.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <utility>
#include <functional>

namespace {

// One set of settings, used both for what is written and for what should be read back.
struct Stored {
    int port, baud, left, top;
};

// A key as a close writes it, or with the value `without` left out.
void writeKey(const Stored& s, const QString& without = QString())
{
    // Deleting first leaves exactly these six values in the key. The motor positions are fixed at
    // 10 and 20, since loading is checked only for the other four.
    TRegistry reg;
    reg.DeleteKey(AntennaKey);
    ASSERT_TRUE(reg.OpenKey(AntennaKey, true));
    const std::pair<const char*, int> values[] = {{"AzMotorPosition", 10}, {"ElMotorPosition", 20},
                                                  {"Port", s.port},        {"Baud", s.baud},
                                                  {"Left", s.left},        {"Top", s.top}};
    for (const auto& [name, value] : values)
        if (name != without) reg.WriteInteger(name, value);
}

void expectDefaults()
{
    // The values the window takes when no usable key is found.
    EXPECT_EQ(frmAntenna->comPorts.ComPortNo, 1);
    EXPECT_EQ(frmAntenna->comPorts.BaudRate, 19200);
    EXPECT_EQ(frmAntenna->Left(), 100);
    EXPECT_EQ(frmAntenna->Top(), 100);
}

void expectEmptyKey()
{
    TRegistry reg;
    // The key must exist and hold none of the six values.
    ASSERT_TRUE(reg.KeyExists(AntennaKey));
    ASSERT_TRUE(reg.OpenKeyReadOnly(AntennaKey));
    for (const char* name : {"AzMotorPosition", "ElMotorPosition", "Port", "Baud", "Left", "Top"})
        EXPECT_FALSE(reg.ValueExists(name)) << name;
}

}  // namespace

using AntennaKeyLoad = AppWindows;

TEST_F(AntennaKeyLoad, FirstStartTakesTheDefaultsAndLeavesAnEmptyKey)
{
    ASSERT_FALSE(TRegistry().KeyExists(AntennaKey));
    CreateAntennaWindows();
    expectDefaults();
    expectEmptyKey();
}

// The key is deleted only after the file as it was is kept as the backup,
// and standard error names the value that could not be read.
TEST_F(AntennaKeyLoad, AnIncompleteOrMistypedKeyIsDeletedAndTheDefaultsApply)
{
    struct Case {
        const char* value;
        std::function<void(TRegistry&)> spoil;
    };
    // Each case spoils one value: Top left out, Baud written as a string, Port as a float. Each
    // must be reported as an invalid data type under that value's name.
    const Case cases[] = {
        {"Top", [](TRegistry&) { writeKey({7, 9600, 300, 250}, "Top"); }},
        {"Baud", [](TRegistry& r) { r.OpenKey(AntennaKey, false); r.WriteString("Baud", "9600"); }},
        {"Port", [](TRegistry& r) { r.OpenKey(AntennaKey, false); r.WriteFloat("Port", 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeKey({7, 9600, 300, 250});
        {
            // Scoped so the spoiling registry object is gone before the file is read for
            // comparison.
            TRegistry reg;
            c.spoil(reg);
        }
        QFile file(TRegistry::FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Standard error is captured only around window creation, where the key is read.
        testing::internal::CaptureStderr();
        CreateAntennaWindows();
        const std::string said = testing::internal::GetCapturedStderr();
        expectDefaults();
        expectEmptyKey();
        QFile backup(TRegistry::FilePath() + ".bak");
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        // The backup must equal the file as it stood before loading, spoiled value included.
        EXPECT_EQ(backup.readAll(), before);
        EXPECT_NE(said.find("Antenna cannot be read (Invalid data type for '" + std::string(c.value) + "')"),
                  std::string::npos) << said;
        // Destroying the windows each round makes the next CreateAntennaWindows read the key
        // afresh.
        Application->DestroyForms();
    }
}

TEST_F(AntennaKeyLoad, StoredValuesComeBackWithTheOneMonitorRuleAndThePortsLow16Bits)
{
    // The Left rule in these cases depends on a single screen.
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    struct Case {
        Stored stored;
        Stored loaded;
    };
    // With one monitor, a Left of 641 or 3000 comes back as 200 while 640 is kept; Top is always
    // kept. Port keeps its low 16 bits: 65539 is 0x10003, giving 3, and 0x10021 gives 0x21 = 33.
    const Case cases[] = {
        {{5, 57600, 641, 700}, {5, 57600, 200, 700}},
        {{5, 57600, 640, 700}, {5, 57600, 640, 700}},
        {{5, 57600, 3000, 900}, {5, 57600, 200, 900}},
        {{65539, 9600, 10, 20}, {3, 9600, 10, 20}},
        {{0x10021, 115200, 0, 0}, {33, 115200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Port " << c.stored.port << " Left " << c.stored.left);
        writeKey(c.stored);
        CreateAntennaWindows();
        EXPECT_EQ(frmAntenna->comPorts.ComPortNo, c.loaded.port);
        EXPECT_EQ(frmAntenna->comPorts.BaudRate, c.loaded.baud);
        EXPECT_EQ(frmAntenna->Left(), c.loaded.left);
        EXPECT_EQ(frmAntenna->Top(), c.loaded.top);
        Application->DestroyForms();
    }
}

// The values read before the failure are not kept: the defaults apply, at
// every start, and the key stays in the file as it was.
TEST_F(AntennaKeyLoad, AKeyThatCannotBeResetStaysAsItWasAndTheDefaultsApply)
{
    // Leaving out Top or Port makes the key incomplete. Either way nothing read from it is used.
    for (const char* missing : {"Top", "Port"}) {
        SCOPED_TRACE(missing);
        writeKey({7, 4800, 300, 250}, missing);
        QFile file(TRegistry::FilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // Two starts in a row: the locked folder keeps the bad key in place, so the second start
        // meets the same key and must behave the same.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            {
                // While the folder is locked the key can be neither backed up nor deleted. Where
                // locking is impossible the case is skipped.
                platform::testing::LockedFolder folder(QFileInfo(TRegistry::FilePath()).absolutePath());
                if (!folder.locked()) GTEST_SKIP() << "cannot lock the settings folder here";
                testing::internal::CaptureStderr();
                CreateAntennaWindows();
                const std::string said = testing::internal::GetCapturedStderr();
                EXPECT_NE(said.find("the defaults are used for now, and the file is left as it is"), std::string::npos)
                    << said;
            }
            expectDefaults();
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
            file.close();
            // The problem is reported only on standard error, never in a box.
            EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join("\n").toStdString();
            Application->DestroyForms();
        }
    }
}

using AntennaKeySave = AppWindows;

TEST_F(AntennaKeySave, EachCloseRewritesTheWholeKey)
{
    CreateAntennaWindows();
    // These values differ from the defaults, so the saved key shows that they came from the
    // window.
    frmAntenna->comPorts.ComPortNo = 34;
    frmAntenna->comPorts.BaudRate = 38400;
    frmAntenna->setLeft(123);
    frmAntenna->setTop(45);
    {
        // A stray value and a subkey added by hand must both be gone after the close, because the
        // close rewrites the whole key.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(AntennaKey, false));
        reg.WriteString("Stray", "left by hand");
        ASSERT_TRUE(reg.OpenKey(AntennaKey + "\\Sub", true));
        reg.WriteInteger("Inner", 1);
    }
    frmAntenna->show();
    frmAntenna->close();
    EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join("\n").toStdString();
    EXPECT_FALSE(frmAntenna->Visible());

    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(AntennaKey + "\\Sub"));
    ASSERT_TRUE(reg.OpenKeyReadOnly(AntennaKey));
    EXPECT_FALSE(reg.ValueExists("Stray"));
    // Neither motor position was changed, so both store 0.
    EXPECT_EQ(reg.ReadInteger("AzMotorPosition"), 0);
    EXPECT_EQ(reg.ReadInteger("ElMotorPosition"), 0);
    EXPECT_EQ(reg.ReadInteger("Port"), 34);
    EXPECT_EQ(reg.ReadInteger("Baud"), 38400);
    EXPECT_EQ(reg.ReadInteger("Left"), 123);
    EXPECT_EQ(reg.ReadInteger("Top"), 45);
}

TEST_F(AntennaKeySave, MotorPositionsAreStoredToTheNearestWholeHalvesToEven)
{
    struct Case {
        double value;
        int stored;
    };
    // Nearest whole number, halves to even: 12.5 gives 12 and 13.5 gives 14, while 12.54 gives 13,
    // 179.49 gives 179 and -0.5 gives 0.
    for (const Case& c : {Case{12.5, 12}, {13.5, 14}, {12.54, 13}, {-0.5, 0}, {179.49, 179}}) {
        SCOPED_TRACE(c.value);
        CreateAntennaWindows();
        frmAntenna->neAzMotorPosition->setValue(c.value);
        frmAntenna->neElMotorPosition->setValue(c.value);
        frmAntenna->close();
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(AntennaKey));
        EXPECT_EQ(reg.ReadInteger("AzMotorPosition"), c.stored);
        EXPECT_EQ(reg.ReadInteger("ElMotorPosition"), c.stored);
        Application->DestroyForms();
    }
}

TEST_F(AntennaKeySave, AFailedWriteIsShownAndTheWindowStaysOpen)
{
    CreateAntennaWindows();
    frmAntenna->show();
    // The settings folder turns into a file: nothing can be written there.
    ASSERT_TRUE(home.blockSettingsFolder());

    // A refused close returns false. The one box names AzMotorPosition, the value written first.
    EXPECT_FALSE(frmAntenna->close());
    EXPECT_TRUE(frmAntenna->Visible());
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_EQ(desktop.errors[0], "Antenna|Failed to set data for 'AzMotorPosition'.");
    EXPECT_EQ(frmAntenna->OruvanNetReg, nullptr) << "freed also when the write fails";
}

// A full disk during the close: the key is replaced whole or not at all.
TEST_F(AntennaKeySave, AFullDiskDuringTheCloseLeavesTheOldKeyWhole)
{
    // This key is the old file that must survive the failed rewrite.
    writeKey({7, 4800, 300, 250});
    CreateAntennaWindows();
    frmAntenna->comPorts.ComPortNo = 34;
    frmAntenna->show();
    QFile file(TRegistry::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        // The new key is as long as the old one: one byte short of room.
        platform::testing::FileSizeLimit full(before.size() - 1);
        ASSERT_TRUE(full.works());
        // The file size limit is one byte below the old file's size, so writing the new key fails;
        // the bytes read back must be the old ones.
        EXPECT_FALSE(frmAntenna->close());
    }
    EXPECT_TRUE(frmAntenna->Visible());
    EXPECT_EQ(desktop.errors, QStringList{"Antenna|Failed to set data for 'AzMotorPosition'."});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(AntennaKeySave, ASecondCloseRefusedTheSameWayEndsTheProgramWithoutSaving)
{
    struct Case {
        const char* name;
        bool freedBetween;  // the operator freed the folder before closing again
    };
    // In both cases the first close is refused and the second one closes the window. Only when the
    // folder was freed in between does the second close save, so Port reads 34 only then.
    for (const Case& c : {Case{"still blocked", false}, Case{"freed", true}}) {
        SCOPED_TRACE(c.name);
        platform::testing::TempConfigHome folder;
        CreateAntennaWindows();
        frmAntenna->comPorts.ComPortNo = 34;
        frmAntenna->show();
        ASSERT_TRUE(folder.blockSettingsFolder());
        desktop.errors.clear();

        EXPECT_FALSE(frmAntenna->close()) << "the first refusal keeps the window";
        EXPECT_TRUE(frmAntenna->Visible());
        if (c.freedBetween) {
            // Removing the file named antenna that blocks the folder frees it again.
            ASSERT_TRUE(QFile::remove(folder.path() + "/antenna"));
        }
        EXPECT_TRUE(frmAntenna->close());
        EXPECT_FALSE(frmAntenna->Visible());
        // Both closes together show a single box: the second refusal adds none.
        EXPECT_EQ(desktop.errors, QStringList{"Antenna|Failed to set data for 'AzMotorPosition'."});
        TRegistry reg;
        EXPECT_EQ(reg.OpenKeyReadOnly(AntennaKey) && reg.ReadInteger("Port") == 34, c.freedBetween);
        Application->DestroyForms();
    }
}
