#include "platform/SerialPorts.h"
#include "platform/testing/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Extra ports in a temporary folder, named in ANTENNA_EXTRA_PORTS; the
// machine's own ports come first in the list.
struct SerialPortsTest : ::testing::Test {
    SerialPortsTest() : old(qgetenv("ANTENNA_EXTRA_PORTS")), had(qEnvironmentVariableIsSet("ANTENNA_EXTRA_PORTS"))
    {
        qputenv("ANTENNA_EXTRA_PORTS", (path("a") + ":" + path("b") + ":" + path("c")).toUtf8());
    }
    ~SerialPortsTest() override
    {
        if (had) qputenv("ANTENNA_EXTRA_PORTS", old);
        else qunsetenv("ANTENNA_EXTRA_PORTS");
    }
    QString path(const char* name) const { return dir.path() + "/" + name; }
    void plug(const char* name) { QFile f(path(name)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    void unplug(const char* name) { QFile::remove(path(name)); }
    // The extra ports of the list, as number and device.
    std::vector<std::pair<int, QString>> extras() const
    {
        std::vector<std::pair<int, QString>> out;
        for (const auto& p : ports.Ports())
            if (p.number >= 97) out.emplace_back(p.number, p.device);
        return out;
    }
    int firstExtra() const { return int(ports.Ports().size() - extras().size()); }

    QTemporaryDir dir;
    QByteArray old;
    bool had;
    TSerialPorts ports;
};

TEST_F(SerialPortsTest, ExtraPortsAreNumberedFrom97InTheirOrderWhenPresent)
{
    plug("a");
    plug("c");
    ports.Reload();
    EXPECT_EQ(extras(), (std::vector<std::pair<int, QString>>{{97, path("a")}, {99, path("c")}}));
    for (const auto& p : ports.Ports()) {
        EXPECT_TRUE(p.device.startsWith("/dev/tty") || p.number >= 97) << p.device.toStdString();
        EXPECT_FALSE(p.description.isEmpty());
    }
}

TEST_F(SerialPortsTest, PortNameIsThePresentDeviceOrCOMWithTheNumber)
{
    plug("b");
    ports.Reload();
    struct Case { quint16 number; QString name; } cases[] = {
        {98, path("b")}, {97, "COM97"}, {3, "COM3"},
    };
    for (const auto& c : cases) {
        ports.ComPortNo = c.number;
        if (c.number == 3 && ports.DeviceIndex() >= 0) continue;  // this machine has a ttyS2
        EXPECT_EQ(ports.PortName(), c.name) << c.number;
    }
}

TEST_F(SerialPortsTest, DeviceIndexFollowsTheChosenNumber)
{
    plug("a");
    plug("c");
    ports.Reload();
    const int base = firstExtra();
    ports.ComPortNo = 99;
    EXPECT_EQ(ports.DeviceIndex(), base + 1);
    ports.ComPortNo = 98;
    EXPECT_EQ(ports.DeviceIndex(), -1);
    EXPECT_EQ(ports.GetDevice(-1), nullptr);
    ports.setDeviceIndex(base);
    EXPECT_EQ(ports.ComPortNo, 97);
    for (int outside : {-1, base + 2})
        ports.setDeviceIndex(outside);
    EXPECT_EQ(ports.ComPortNo, 97);
    EXPECT_EQ(ports.GetDevice(base)->device, path("a"));
}

TEST_F(SerialPortsTest, AfterADeviceChangeThePositionChosenBeforeCanBeKept)
{
    plug("a");
    plug("c");
    ports.Reload();
    ports.ComPortNo = 99;
    int changes = 0;
    ports.OnDeviceChange = [&] {
        ++changes;
        ports.setDeviceIndex(ports.PreviousDeviceIndex());
    };
    plug("b");  // a, b, c: the position of c now holds b
    ports.DeviceChanged();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ports.ComPortNo, 98);
    unplug("c");
    unplug("b");  // the chosen b is gone and its position is past the end
    ports.DeviceChanged();
    EXPECT_EQ(ports.ComPortNo, 98);
    EXPECT_EQ(ports.DeviceIndex(), -1);
}

TEST_F(SerialPortsTest, TheDeviceBoxShowsTheChoiceAndReportsOnlyTheOperators)
{
    plug("a");
    plug("c");
    ports.Reload();
    ports.ComPortNo = 99;
    TDeviceBox box;
    int changes = 0;
    box.OnChange = [&](QObject* sender) { ++changes; EXPECT_EQ(sender, &box); };
    box.setPorts(&ports);
    const int base = firstExtra();
    ASSERT_EQ(box.count(), int(ports.Ports().size()));
    EXPECT_TRUE(box.itemText(base).startsWith(path("a")));
    EXPECT_EQ(box.currentIndex(), base + 1);

    ports.setDeviceIndex(base);  // from code: shown, not reported
    EXPECT_EQ(box.currentIndex(), base);
    plug("b");
    ports.Reload();
    EXPECT_EQ(box.count(), int(ports.Ports().size()));
    EXPECT_EQ(changes, 0);

    box.setCurrentIndex(base + 2);
    emit box.activated(base + 2);  // the operator picks c
    EXPECT_EQ(ports.ComPortNo, 99);
    EXPECT_EQ(changes, 1);

    ports.ComPortNo = 5000;  // not present: no entry selected once shown
    box.show();
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(DeviceBox, OutlivesItsPorts)
{
    TDeviceBox box;
    {
        TSerialPorts ports;
        box.setPorts(&ports);
    }
    box.ReloadList();
    EXPECT_EQ(box.count(), 0);
}

}  // namespace

namespace {

// Answers the next modal dialog once it is open.
void answerDialog(int baud, bool accept)
{
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QComboBox*>("baud");
        box->setCurrentIndex(box->findData(baud));
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(SerialConfigDialog, ConfirmedSettingsAreTakenCancelledOnesNot)
{
    TSerialPorts ports;
    ports.BaudRate = 19200;
    answerDialog(38400, false);
    EXPECT_FALSE(ports.ConfigDialog());
    EXPECT_EQ(ports.BaudRate, 19200);
    answerDialog(38400, true);
    EXPECT_TRUE(ports.ConfigDialog());
    EXPECT_EQ(ports.BaudRate, 38400);
}

}  // namespace
