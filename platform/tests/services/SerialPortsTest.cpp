/*
 * Tests serial port enumeration against a fake sysfs tree plus a temporary folder of extra ports
 * named in an environment variable. It also covers the TSerialPorts state built on that list, the
 * TDeviceBox that shows it, and the settings dialog. Each fixture test gets a fresh FakeSysfs root
 * that the TSerialPorts object is pointed at, so ListSerialPorts(sys.root()) and ports.Reload()
 * read the same fake machine. Device-change messages either go to a handler or re-enumerate the
 * list. ComPortNo, DeviceIndex and the box's current entry are checked to follow one another.
 */
#include "platform/SerialPorts.h"
#include "platform/testing/FakeSysfs.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/UnreadableFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

using platform::testing::FakeSysfs;

// Lets googletest print a port in failure messages as its number followed by its five text fields,
// so a mismatch in a vector of ports shows which field differs.
void PrintTo(const TSerialPortInfo& p, std::ostream* os)
{
    *os << p.number << " [" << p.device.toStdString() << "|" << p.description.toStdString() << "|"
        << p.friendly.toStdString() << "|" << p.service.toStdString() << "|" << p.manufacturer.toStdString()
        << "]";
}

namespace {

// Names the extra ports for its lifetime.
struct ExtraPorts : platform::testing::ScopedEnv {
    // The variable takes a colon-separated list of paths, as the fixture below builds it.
    explicit ExtraPorts(const QString& value) : ScopedEnv("ANTENNA_EXTRA_PORTS", value) {}
};

// A fake machine whose extra ports a, b, c live in a temporary folder; files
// there stand for lines that exist.
struct SerialPortsTest : ::testing::Test {
    // Points the port list at the fake root, so Reload and Ports read the same fake machine as
    // ListSerialPorts(sys.root()).
    SerialPortsTest() { ports.SystemRoot = sys.root(); }
    QString path(const char* name) const { return dir.path() + "/" + name; }
    // ASSERT_TRUE needs a function returning void. The empty file is closed when f leaves scope,
    // and its existence alone marks the line as present.
    void plug(const char* name) { QFile f(path(name)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    void unplug(const char* name) { QFile::remove(path(name)); }
    std::vector<int> numbers() const
    {
        std::vector<int> out;
        for (const auto& p : ports.Ports()) out.push_back(p.number);
        return out;
    }

    FakeSysfs sys;
    QTemporaryDir dir;
    // Built from path(), which needs dir already constructed, so dir must stay declared before
    // this member.
    ExtraPorts extra{path("a") + ":" + path("b") + ":" + path("c")};
    TSerialPorts ports;
};

TEST_F(SerialPortsTest, ListsThePortsWithHardwareAndTheirDetailsByNumber)
{
    sys.addUsb("ttyUSB0", "ftdi_sio", "FT232R USB UART", "FTDI");
    sys.addUart(0);
    sys.addUart(1, 0);  // a slot without a chip
    sys.addUsb("ttyACM1", "cdc_acm", " Arduino Uno ", "");
    sys.addUsb("ttyUSB3", "", QByteArray(), QByteArray());  // no strings, no driver bound
    sys.addVirtual("tty1");
    plug("b");

    // The expected numbers follow the kind of line: ttyS0 is 1, ttyUSBn is 33+n (ttyUSB3 is 36),
    // ttyACMn is 65+n, and the extra ports a, b, c are 97, 98, 99. Only b exists, so only 98
    // appears. The list is sorted by number, and a line without a product string gets its bare
    // name as friendly name.
    const std::vector<TSerialPortInfo> expected{
        {1, "/dev/ttyS0", "", "ttyS0", "serial", ""},
        {33, "/dev/ttyUSB0", "FT232R USB UART", "FT232R USB UART (ttyUSB0)", "ftdi_sio", "FTDI"},
        {36, "/dev/ttyUSB3", "", "ttyUSB3", "", ""},
        {66, "/dev/ttyACM1", " Arduino Uno ", " Arduino Uno  (ttyACM1)", "cdc_acm", ""},
        {98, path("b"), "Serial line", "Serial line (b)", "", ""},
    };
    EXPECT_EQ(ListSerialPorts(sys.root()), expected);
}

TEST_F(SerialPortsTest, AnExtraPortLinkedToAKnownTtyHasItsDetails)
{
    sys.addUsb("ttyUSB0", "ftdi_sio", "FT232R USB UART", "FTDI");
    // /dev/null serves as an existing character device; the next line ties its device numbers to
    // the adapter in the fake tree.
    ASSERT_TRUE(QFile::link("/dev/null", path("a")));
    sys.alias("ttyUSB0", "1:3");  // the fake machine's /dev/null is that adapter
    const auto found = ListSerialPorts(sys.root());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1], (TSerialPortInfo{97, path("a"), "FT232R USB UART", "FT232R USB UART (a)", "ftdi_sio", "FTDI"}));

    sys.remove("ttyUSB0");  // gone from sysfs: the line is still there, its details are not
    // Both the device and its dev/char entry are removed, so no route leads from the extra port to
    // the adapter's details.
    QFile::remove(sys.root() + "/sys/dev/char/1:3");
    // front() is port 97 here because the adapter, number 33, is no longer listed.
    EXPECT_EQ(ListSerialPorts(sys.root()).front(), (TSerialPortInfo{97, path("a"), "Serial line", "Serial line (a)", "", ""}));
}

// A device pulled while its tree is read, a link that leads nowhere or in a
// circle, an attribute whose read fails: what can be read is listed.
TEST_F(SerialPortsTest, ASysfsThatFailsToReadListsWhatItCan)
{
    sys.addUart(0);
    sys.addUsb("ttyUSB0", "ftdi_sio", "FT232R USB UART", "FTDI");
    const QString classDir = sys.root() + "/sys/class/tty/";
    ASSERT_TRUE(QFile::link(sys.root() + "/nowhere", classDir + "ttyS5"));
    ASSERT_TRUE(QFile::link(classDir + "loopB", classDir + "loopA"));
    ASSERT_TRUE(QFile::link(classDir + "loopA", classDir + "loopB"));
    ASSERT_TRUE(platform::testing::putFailingReadInPlace(sys.root() + "/sys/devices/pci0000:00/usb1/1-ttyUSB0/product"));

    // ttyS5 and the loop names are absent. ttyUSB0 keeps its driver and manufacturer but loses its
    // unreadable product, so its friendly name falls back to the bare tty name.
    const std::vector<TSerialPortInfo> readable{
        {1, "/dev/ttyS0", "", "ttyS0", "serial", ""},
        {33, "/dev/ttyUSB0", "", "ttyUSB0", "ftdi_sio", "FTDI"},
    };
    EXPECT_EQ(ListSerialPorts(sys.root()), readable);

    QDir(sys.root() + "/sys/devices").removeRecursively();
    // With the devices tree gone, the remove message re-enumerates and finds nothing, and
    // GetDevice gives null for whatever index DeviceIndex then returns.
    ports.WMDeviceChange({"remove", "tty", "/dev/ttyUSB0"});
    EXPECT_TRUE(ports.Ports().empty());
    EXPECT_EQ(ports.GetDevice(ports.DeviceIndex()), nullptr);
}

// Plugged and pulled for real: a pseudo-terminal behind a link, as the
// emulator offers its line.
TEST(SerialPortsPty, APseudoTerminalNamedAsExtraPortIsPort97WhileItLives)
{
    QTemporaryDir dir;
    const QString link = dir.path() + "/rotor";
    ExtraPorts extra(link);
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal; grantpt and unlockpt
    // must succeed before the slave named by ptsname can be used.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    ASSERT_TRUE(QFile::link(ptsname(master), link));

    // The real machine is read here, so other ports may be listed too; the pty is expected last,
    // at 97.
    const auto present = ListSerialPorts();
    ASSERT_FALSE(present.empty());
    EXPECT_EQ(present.back(), (TSerialPortInfo{97, link, "Pseudo-terminal", "Pseudo-terminal (rotor)", "pty_slave", ""}));

    close(master);  // its terminal goes with it
    // Closing the master removes the slave node and leaves the link dangling, so 97 must no longer
    // be listed.
    for (const auto& p : ListSerialPorts()) EXPECT_NE(p.number, 97);
}

TEST_F(SerialPortsTest, PortNameIsThePresentDeviceOrCOMWithTheNumber)
{
    sys.addUart(2);
    plug("b");
    ports.Reload();
    // Present numbers give their device: 98 is extra b, and 3 is ttyS2 (UART n is n+1). Absent
    // numbers give COM plus the number: 97 because a is not plugged, 4 because ttyS3 does not
    // exist.
    struct Case { quint16 number; QString name; } cases[] = {
        {98, path("b")}, {3, "/dev/ttyS2"}, {97, "COM97"}, {4, "COM4"},
    };
    for (const auto& c : cases) {
        ports.ComPortNo = c.number;
        EXPECT_EQ(ports.GetPortName(), c.name) << c.number;
    }
}

TEST_F(SerialPortsTest, DeviceIndexFollowsTheChosenNumber)
{
    plug("a");
    plug("c");
    ports.Reload();
    // With a and c plugged the list is 97 at index 0 and 99 at index 1, so 99 maps to 1 and the
    // absent 98 to -1.
    ports.ComPortNo = 99;
    EXPECT_EQ(ports.DeviceIndex(), 1);
    ports.ComPortNo = 98;
    EXPECT_EQ(ports.DeviceIndex(), -1);
    EXPECT_EQ(ports.GetDevice(-1), nullptr);
    EXPECT_EQ(ports.GetDevice(2), nullptr);
    ports.setDeviceIndex(0);
    EXPECT_EQ(ports.ComPortNo, 97);
    // An index outside the list is ignored, leaving ComPortNo at 97.
    for (int outside : {-1, 2})
        ports.setDeviceIndex(outside);
    EXPECT_EQ(ports.ComPortNo, 97);
    EXPECT_EQ(ports.GetDevice(0)->device, path("a"));
}

TEST_F(SerialPortsTest, OnlyAPortArrivingLeavingOrRenamedEnumeratesAnew)
{
    // Only add, remove and move on the tty subsystem are expected to re-enumerate. The node named
    // in the message need not exist.
    struct Case { const char* action; const char* subsystem; bool enumerates; } cases[] = {
        {"add", "tty", true},     {"remove", "tty", true}, {"move", "tty", true},
        {"change", "tty", false}, {"bind", "tty", false},  {"add", "usb", false},
    };
    for (const auto& c : cases) {
        // Each round starts from an empty list; ttyS0 is put back without a reload, so the size
        // afterwards shows whether the message enumerated.
        sys.remove("ttyS0");
        ports.Reload();
        sys.addUart(0);  // present now; seen only once the ports are enumerated
        EXPECT_EQ(ports.WMDeviceChange({c.action, c.subsystem, "/dev/ttyS9"}), c.enumerates) << c.action;
        EXPECT_EQ(ports.Ports().size(), c.enumerates ? 1u : 0u) << c.action << " " << c.subsystem;
    }
}

TEST_F(SerialPortsTest, ARemovedPortIsGoneEvenWhileSysfsStillListsIt)
{
    sys.addUart(0);
    sys.addUart(1);
    ports.Reload();
    // Both UARTs remain in the fake sysfs, yet the removed node is dropped, leaving only ttyS1 as
    // number 2.
    ports.WMDeviceChange({"remove", "tty", "/dev/ttyS0"});
    EXPECT_EQ(numbers(), std::vector<int>{2});
}

TEST_F(SerialPortsTest, ReportedChangesGoToTheHandlerOrElseReloadTheList)
{
    std::vector<QString> seen;
    ports.OnDeviceChange = [&](const TDeviceChange& m) { seen.push_back(m.action + " " + m.node); };
    sys.addUart(0);
    ports.ReportDeviceChange({"add", "tty", "/dev/ttyS0"});
    EXPECT_EQ(seen, std::vector<QString>{"add /dev/ttyS0"});
    EXPECT_TRUE(ports.Ports().empty());  // the handler decides what to do

    // With no handler, ReportDeviceChange handles the message itself and the list picks up ttyS0.
    ports.OnDeviceChange = nullptr;
    ports.ReportDeviceChange({"add", "tty", "/dev/ttyS0"});
    EXPECT_EQ(numbers(), std::vector<int>{1});
}

TEST_F(SerialPortsTest, TheDeviceBoxShowsTheChoiceAndReportsOnlyTheOperators)
{
    sys.addUsb("ttyUSB0", "ftdi_sio", "FT232R USB UART", "FTDI");
    sys.addUart(0);
    plug("c");
    ports.Reload();
    // 99 is extra c, third after ttyS0 (1) and ttyUSB0 (33), so the box is expected to select
    // index 2. A port with a product shows it in parentheses.
    ports.ComPortNo = 99;
    TDeviceBox box;
    int changes = 0;
    box.OnChange = [&](QObject* sender) { ++changes; EXPECT_EQ(sender, &box); };
    box.setPorts(&ports);
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "/dev/ttyS0");
    EXPECT_EQ(box.itemText(1), "/dev/ttyUSB0 (FT232R USB UART)");
    EXPECT_EQ(box.currentIndex(), 2);

    ports.setDeviceIndex(0);  // from code: shown, not reported
    EXPECT_EQ(box.currentIndex(), 0);
    plug("a");
    ports.Reload();
    // Reloading after a arrives rebuilds the box with four entries without calling OnChange.
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(changes, 0);

    // The list is now 1, 33, 97, 99, so index 3 is still c and ComPortNo stays 99. Only the
    // activated signal reaches OnChange.
    box.setCurrentIndex(3);
    emit box.activated(3);  // the operator picks c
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
    // The box still holds the pointer to ports destroyed at the end of the block, and is expected
    // to list no entries.
    box.ReloadList();
    EXPECT_EQ(box.count(), 0);
}

// What the open settings dialog offers; answers it with a rate, or cancels.
struct DialogSeen {
    // Items of the baud box, its current text when opened, and the framing label's text.
    QStringList rates;
    QString shown;
    QString framing;
};

void answerDialog(DialogSeen& seen, int baud, bool accept)
{
    // A zero timer runs once the dialog's event loop is spinning, when activeModalWidget returns
    // it. seen is captured by reference, so it must outlive ConfigDialog.
    QTimer::singleShot(0, [&seen, baud, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QComboBox*>("baud");
        for (int i = 0; i < box->count(); ++i) seen.rates << box->itemText(i);
        seen.shown = box->currentText();
        seen.framing = dialog->findChild<QLabel*>("framing")->text();
        // findData looks the rate up by item data, so the baud items are expected to carry the
        // rate as data.
        box->setCurrentIndex(box->findData(baud));
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(SerialConfigDialog, OffersItsRatesAndTakesOnlyConfirmedSettings)
{
    TSerialPorts ports;
    ports.BaudRates = {9600, 19200, 38400};
    ports.Framing = "8N1";
    // shown is 19200 in every case. The first two start at 19200, and in the last two 4800 is not
    // offered, so the box shows 19200; BaudRate changes only when the dialog is accepted.
    struct Case { int before; int chosen; bool accept; int after; const char* shown; } cases[] = {
        {19200, 38400, false, 19200, "19200"},
        {19200, 38400, true, 38400, "19200"},
        {4800, 9600, true, 9600, "19200"},   // a rate no longer offered shows the usual one
        {4800, 9600, false, 4800, "19200"},
    };
    for (const auto& c : cases) {
        ports.BaudRate = c.before;
        DialogSeen seen;
        answerDialog(seen, c.chosen, c.accept);
        EXPECT_EQ(ports.ConfigDialog(), c.accept);
        EXPECT_EQ(ports.BaudRate, c.after);
        EXPECT_EQ(seen.rates, (QStringList{"9600", "19200", "38400"}));
        EXPECT_EQ(seen.shown, c.shown);
        EXPECT_EQ(seen.framing, "8N1");
    }
}

}  // namespace
