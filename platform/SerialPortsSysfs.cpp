// The present serial ports and their details, read from sysfs and
// /proc/tty/drivers. No port is opened: opening a tty raises its modem lines,
// which resets many boards that hang on a USB adapter.

#include "platform/SerialPorts.h"

#include "platform/PortNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// A sysfs attribute as the kernel gives it, without its closing line feed.
QString attribute(const QString& dir, const char* name)
{
    QFile f(dir + '/' + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString value = QString::fromUtf8(f.readAll());
    if (value.endsWith('\n'))
        value.chop(1);
    return value;
}

QString linkName(const QString& dir, const char* link)
{
    const QString target = QFileInfo(dir + '/' + QLatin1String(link)).symLinkTarget();
    return target.isEmpty() ? QString() : QFileInfo(target).fileName();
}

QString ueventValue(const QString& dir, const QString& key)
{
    for (const QString& line : attribute(dir, "uevent").split('\n'))
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    return {};
}

// The device directory and its ancestors inside sysfs's device tree.
QStringList ancestors(const QString& sysRoot, const QString& dir)
{
    const QString top = QFileInfo(sysRoot + "/devices").canonicalFilePath();
    QStringList out;
    QString d = QFileInfo(dir).canonicalFilePath();
    while (!d.isEmpty() && !top.isEmpty() && d.startsWith(top + '/')) {
        out << d;
        d = QFileInfo(d).path();
    }
    return out;
}

// Fills the texts of one tty from its sysfs class directory; false when the
// tty has no hardware behind it (virtual consoles, unused 8250 slots).
bool readTty(const QString& sysRoot, const QString& ttyDir, TSerialPortInfo& info)
{
    const QString device = ttyDir + "/device";
    if (!QFileInfo::exists(device))
        return false;
    // Every possible 8250 UART has a node; only those with a chip report a type.
    const QString type = attribute(ttyDir, "type");
    if (!type.isEmpty() && type.trimmed().toInt() == 0)
        return false;
    const QStringList chain = ancestors(sysRoot, device);
    // The driver of the hardware behind the tty; the serial core's own port
    // and controller devices stand between them on newer kernels.
    for (const QString& d : chain)
        if (linkName(d, "subsystem") != QLatin1String("serial-base")) {
            info.service = linkName(d, "driver");
            break;
        }
    for (const QString& d : chain)
        if (ueventValue(d, "DEVTYPE") == QLatin1String("usb_device")) {
            info.description = attribute(d, "product");
            info.manufacturer = attribute(d, "manufacturer");
            break;
        }
    return true;
}

// Driver name and type of a character device from /proc/tty/drivers.
std::pair<QString, QString> ttyDriver(const QString& root, unsigned major, unsigned minor)
{
    QFile f(root + "/proc/tty/drivers");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QStringList cols = QString::fromUtf8(raw).simplified().split(' ');
        if (cols.size() < 5 || cols[2].toUInt() != major)
            continue;
        const QStringList range = cols[3].split('-');
        const unsigned lo = range[0].toUInt();
        const unsigned hi = range.size() > 1 ? range[1].toUInt() : lo;
        if (minor >= lo && minor <= hi)
            return {cols[0], cols[4]};
    }
    return {};
}

// A path named in ANTENNA_EXTRA_PORTS: a link to a tty that sysfs knows, a
// pseudo-terminal, or anything else that can carry the line.
TSerialPortInfo readExtra(const QString& root, const QString& path, int number)
{
    TSerialPortInfo info{number, path, {}, {}, {}, {}};
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode)) {
        const unsigned ma = major(st.st_rdev), mi = minor(st.st_rdev);
        const QString ttyDir = root + QStringLiteral("/sys/dev/char/%1:%2").arg(ma).arg(mi);
        if (QFileInfo::exists(ttyDir + "/device") && readTty(root + "/sys", ttyDir, info))
            return info;
        const auto [driver, type] = ttyDriver(root, ma, mi);
        info.service = driver;
        if (type.startsWith(QLatin1String("pty")))
            info.description = QStringLiteral("Pseudo-terminal");
    }
    if (info.description.isEmpty())
        info.description = QStringLiteral("Serial line");
    return info;
}

}  // namespace

std::vector<TSerialPortInfo> ListSerialPorts(const QString& root)
{
    std::vector<TSerialPortInfo> found;
    const QString sysRoot = root + "/sys";
    const QString classDir = sysRoot + "/class/tty";
    for (const QString& name : QDir(classDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString ttyDir = classDir + '/' + name;
        QString node = ueventValue(ttyDir, "DEVNAME");
        if (node.isEmpty())
            node = name;
        if (!node.startsWith('/'))
            node = "/dev/" + node;
        const int number = rotor::ports::numberForPath(node.toStdString());
        if (number <= 0 || number >= rotor::ports::kExtraBase)
            continue;
        TSerialPortInfo info{number, node, {}, {}, {}, {}};
        if (readTty(sysRoot, ttyDir, info))
            found.push_back(info);
    }
    const auto extra = rotor::ports::extraPorts();
    for (size_t i = 0; i < extra.size(); ++i) {
        const QString path = QString::fromStdString(extra[i]);
        const int number = rotor::ports::numberForPath(extra[i]);
        const bool listed = std::any_of(found.begin(), found.end(),
                                        [&](const TSerialPortInfo& p) { return p.number == number; });
        if (!listed && QFileInfo::exists(path))
            found.push_back(readExtra(root, path, number));
    }
    std::sort(found.begin(), found.end(),
              [](const TSerialPortInfo& a, const TSerialPortInfo& b) { return a.number < b.number; });
    for (TSerialPortInfo& p : found) {
        const QString shortName = QFileInfo(p.device).fileName();
        p.friendly = p.description.trimmed().isEmpty() ? shortName
                                                       : QStringLiteral("%1 (%2)").arg(p.description, shortName);
    }
    return found;
}
