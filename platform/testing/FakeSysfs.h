#pragma once
// A small sysfs and /proc/tty in a temporary folder, shaped as Linux lays
// them out, for TSerialPorts::SystemRoot: on-board UARTs behind the serial
// core, USB adapters with their product strings, virtual consoles.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace platform::testing {

// Sets an environment variable for its lifetime (ANTENNA_EXTRA_PORTS).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value) : name(name), old(qgetenv(name)), had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        if (had) qputenv(name, old);
        else qunsetenv(name);
    }

private:
    const char* name;
    QByteArray old;
    bool had;
};

class FakeSysfs {
public:
    FakeSysfs()
    {
        write("proc/tty/drivers",
              "serial               /dev/ttyS       4 64-111 serial\n"
              "usbserial            /dev/ttyUSB   188 0-511 serial\n"
              "acm                  /dev/ttyACM   166 0-255 serial\n"
              "pty_slave            /dev/pts      136 0-1048575 pty:slave\n");
        QDir().mkpath(path("sys/class/tty"));
    }
    QString root() const { return dir.path(); }

    // ttyS<n> behind the serial core's port and controller devices; port
    // type 0 is a slot without a chip.
    void addUart(int n, int type = 4, const QString& driver = "serial")
    {
        const QString pnp = QString("sys/devices/pnp0/00:%1").arg(n, 2, 10, QChar('0'));
        device(pnp, "pnp", driver);
        device(pnp + "/ctl", "serial-base", "ctrl");
        device(pnp + "/ctl/port", "serial-base", "port");
        const QString name = QString("ttyS%1").arg(n);
        const QString tty = tty_(pnp + "/ctl/port", name, 4, 64 + n);
        write(tty + "/type", QByteArray::number(type) + "\n");
    }

    // A USB adapter's tty (ttyUSB<n>, ttyACM<n>) on its own USB device.
    // An empty driver leaves the interface unbound.
    void addUsb(const QString& name, const QString& driver, const QByteArray& product, const QByteArray& maker)
    {
        const QString usb = "sys/devices/pci0000:00/usb1/1-" + name;
        device(usb, "usb", "usb");
        write(usb + "/uevent", "DEVTYPE=usb_device\n");
        if (!product.isNull()) write(usb + "/product", product + "\n");
        if (!maker.isNull()) write(usb + "/manufacturer", maker + "\n");
        device(usb + "/intf", "usb", driver);
        write(usb + "/intf/uevent", "DEVTYPE=usb_interface\n");
        tty_(usb + "/intf", name, name.startsWith("ttyACM") ? 166 : 188, name.right(1).toInt());
    }

    // A virtual console: listed by sysfs, no device behind it.
    void addVirtual(const QString& name)
    {
        const QString tty = "sys/devices/virtual/tty/" + name;
        write(tty + "/uevent", "MAJOR=4\nMINOR=1\nDEVNAME=" + name.toUtf8() + "\n");
        link(tty, "sys/class/tty/" + name);
    }

    void remove(const QString& name) { QFile::remove(path("sys/class/tty/" + name)); }

    // Makes a character device number ("1:3") stand for a listed tty, so that
    // a link to that device leads sysfs readers to the tty.
    void alias(const QString& name, const QString& majorMinor)
    {
        link("sys/class/tty/" + name, "sys/dev/char/" + majorMinor);
    }

private:
    QString path(const QString& rel) const { return dir.path() + "/" + rel; }
    void write(const QString& rel, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        if (f.open(QIODevice::WriteOnly)) f.write(data);
    }
    void link(const QString& targetRel, const QString& linkRel)
    {
        QDir().mkpath(QFileInfo(path(linkRel)).path());
        QFile::link(path(targetRel), path(linkRel));
    }
    void device(const QString& rel, const QString& subsystem, const QString& driver)
    {
        QDir().mkpath(path(rel));
        link("sys/bus/" + subsystem, rel + "/subsystem");
        if (!driver.isEmpty()) link("sys/bus/" + subsystem + "/drivers/" + driver, rel + "/driver");
    }
    QString tty_(const QString& parent, const QString& name, int major, int minor)
    {
        const QString tty = parent + "/tty/" + name;
        write(tty + "/uevent", QString("MAJOR=%1\nMINOR=%2\nDEVNAME=%3\n").arg(major).arg(minor).arg(name).toUtf8());
        link(parent, tty + "/device");
        link(tty, "sys/class/tty/" + name);
        link(tty, QString("sys/dev/char/%1:%2").arg(major).arg(minor));
        return tty;
    }

    QTemporaryDir dir;
};

}  // namespace platform::testing
