#include "app/tests/AppTestFixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

namespace {

struct Stored {
    int port, baud, left, top;
};

// A key as a close writes it.
void writeKey(const Stored& s)
{
    TRegistry reg;
    reg.DeleteKey(AntennaKey);
    ASSERT_TRUE(reg.OpenKey(AntennaKey, true));
    reg.WriteInteger("AzMotorPosition", 10);
    reg.WriteInteger("ElMotorPosition", 20);
    reg.WriteInteger("Port", s.port);
    reg.WriteInteger("Baud", s.baud);
    reg.WriteInteger("Left", s.left);
    reg.WriteInteger("Top", s.top);
}

void expectDefaults()
{
    EXPECT_EQ(frmAntenna->comPorts.ComPortNo, 1);
    EXPECT_EQ(frmAntenna->comPorts.BaudRate, 19200);
    EXPECT_EQ(frmAntenna->Left(), 100);
    EXPECT_EQ(frmAntenna->Top(), 100);
}

void expectEmptyKey()
{
    TRegistry reg;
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

TEST_F(AntennaKeyLoad, AnIncompleteOrMistypedKeyIsDeletedAndTheDefaultsApply)
{
    struct Case {
        const char* name;
        std::function<void(TRegistry&)> spoil;
    };
    const Case cases[] = {
        {"no Top", [](TRegistry& r) { r.DeleteKey(AntennaKey); r.OpenKey(AntennaKey, true);
             r.WriteInteger("AzMotorPosition", 1); r.WriteInteger("ElMotorPosition", 2);
             r.WriteInteger("Port", 7); r.WriteInteger("Baud", 9600); r.WriteInteger("Left", 300); }},
        {"Baud as text", [](TRegistry& r) { r.OpenKey(AntennaKey, false); r.WriteString("Baud", "9600"); }},
        {"Port as binary", [](TRegistry& r) { r.OpenKey(AntennaKey, false); r.WriteFloat("Port", 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeKey({7, 9600, 300, 250});
        {
            TRegistry reg;
            c.spoil(reg);
        }
        CreateAntennaWindows();
        expectDefaults();
        expectEmptyKey();
        Application->DestroyForms();
    }
}

TEST_F(AntennaKeyLoad, StoredValuesComeBackWithTheOneMonitorRuleAndThePortsLow16Bits)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    struct Case {
        Stored stored;
        Stored loaded;
    };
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

using AntennaKeySave = AppWindows;

TEST_F(AntennaKeySave, EachCloseRewritesTheWholeKey)
{
    CreateAntennaWindows();
    frmAntenna->comPorts.ComPortNo = 34;
    frmAntenna->comPorts.BaudRate = 38400;
    frmAntenna->setLeft(123);
    frmAntenna->setTop(45);
    {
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
    const QString folder = QFileInfo(TRegistry::FilePath()).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(frmAntenna->close());
    EXPECT_TRUE(frmAntenna->Visible());
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_EQ(desktop.errors[0], "Antenna|Failed to set data for 'AzMotorPosition'.");
    EXPECT_EQ(frmAntenna->OruvanNetReg, nullptr) << "freed also when the write fails";
}
