#include "platform/SerialPorts.h"

#include "platform/Application.h"
#include "platform/PortNumbers.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <libudev.h>

namespace {

// A ttyS node exists for every possible UART; only those with hardware behind
// them report a known port type (0 is unknown). Read from sysfs rather than
// by opening the port, which would toggle the modem lines of a device on it.
bool isRealUart(udev_device* dev)
{
    const char* type = udev_device_get_sysattr_value(dev, "type");
    return type && std::atoi(type) != 0;
}

QString text(const char* s) { return s ? QString::fromUtf8(s).trimmed() : QString(); }

void addSystemPorts(std::vector<TSerialPortInfo>& out)
{
    udev* u = udev_new();
    if (!u)
        return;
    udev_enumerate* e = udev_enumerate_new(u);
    udev_enumerate_add_match_subsystem(e, "tty");
    udev_enumerate_scan_devices(e);
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e))
    {
        udev_device* dev = udev_device_new_from_syspath(u, udev_list_entry_get_name(entry));
        if (!dev)
            continue;
        const char* node = udev_device_get_devnode(dev);
        udev_device* parent = udev_device_get_parent(dev);  // owned by dev
        const int number = node ? rotor::ports::numberForPath(node) : 0;
        const QString path = text(node);
        // Ports without a device behind them (virtual consoles, ptys) have no parent.
        if (number > 0 && number < rotor::ports::kExtraBase && parent
            && (!path.startsWith(QLatin1String("/dev/ttyS")) || isRealUart(dev))) {
            TSerialPortInfo info{number, path, {}, {}, text(udev_device_get_driver(parent)), {}};
            if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(dev, "usb", "usb_device")) {
                info.description = text(udev_device_get_sysattr_value(usb, "product"));
                info.manufacturer = text(udev_device_get_sysattr_value(usb, "manufacturer"));
            }
            if (info.description.isEmpty())
                info.description = path.startsWith(QLatin1String("/dev/ttyS")) ? QStringLiteral("Serial port")
                                                                               : QStringLiteral("USB serial port");
            out.push_back(info);
        }
        udev_device_unref(dev);
    }
    udev_enumerate_unref(e);
    udev_unref(u);
}

}  // namespace

// ---- TSerialPorts

struct TSerialPorts::Watcher {
    udev* u = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Watcher()
    {
        notifier.reset();
        if (monitor)
            udev_monitor_unref(monitor);
        if (u)
            udev_unref(u);
    }
};

TSerialPorts::TSerialPorts() = default;

TSerialPorts::~TSerialPorts()
{
    for (TDeviceBox* box : boxes)
        box->source = nullptr;
}

QString TSerialPorts::PortName() const
{
    if (const TSerialPortInfo* dev = GetDevice(DeviceIndex()))
        return dev->device;
    return QStringLiteral("COM%1").arg(ComPortNo);
}

void TSerialPorts::Reload()
{
    previousIndex = DeviceIndex();
    std::vector<TSerialPortInfo> found;
    addSystemPorts(found);
    const auto extra = rotor::ports::extraPorts();
    for (size_t i = 0; i < extra.size(); ++i) {
        const QString path = QString::fromStdString(extra[i]);
        const int number = rotor::ports::numberForPath(extra[i]);
        const bool listed = std::any_of(found.begin(), found.end(),
                                        [&](const TSerialPortInfo& p) { return p.number == number; });
        if (listed || !QFileInfo::exists(path))
            continue;
        found.push_back({number, path, QStringLiteral("Serial line"), {}, {}, {}});
    }
    std::sort(found.begin(), found.end(),
              [](const TSerialPortInfo& a, const TSerialPortInfo& b) { return a.number < b.number; });
    for (TSerialPortInfo& p : found)
        p.friendly = QStringLiteral("%1 (%2)").arg(p.description, QFileInfo(p.device).fileName());
    ports = std::move(found);
    notifyBoxes();
}

void TSerialPorts::DeviceChanged()
{
    Reload();
    if (OnDeviceChange)
        OnDeviceChange();
}

void TSerialPorts::StartWatching()
{
    if (watcher)
        return;
    auto w = std::make_unique<Watcher>();
    w->u = udev_new();
    if (!w->u)
        return;
    w->monitor = udev_monitor_new_from_netlink(w->u, "udev");
    if (!w->monitor || udev_monitor_filter_add_match_subsystem_devtype(w->monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(w->monitor) < 0)
        return;  // no device events here: the list stays as loaded
    w->notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(w->monitor), QSocketNotifier::Read);
    udev_monitor* monitor = w->monitor;
    QObject::connect(w->notifier.get(), &QSocketNotifier::activated, [this, monitor] {
        bool changed = false;
        while (udev_device* dev = udev_monitor_receive_device(monitor)) {
            const QString action = text(udev_device_get_action(dev));
            changed |= action == QLatin1String("add") || action == QLatin1String("remove");
            udev_device_unref(dev);
        }
        if (changed)
            HandleEvent([this] { DeviceChanged(); });
    });
    watcher = std::move(w);
}

int TSerialPorts::DeviceIndex() const
{
    for (size_t i = 0; i < ports.size(); ++i)
        if (ports[i].number == ComPortNo)
            return int(i);
    return -1;
}

void TSerialPorts::setDeviceIndex(int index)
{
    if (index < 0 || index >= int(ports.size()))
        return;
    ComPortNo = quint16(ports[index].number);
    notifyBoxes();
}

const TSerialPortInfo* TSerialPorts::GetDevice(int index) const
{
    return index >= 0 && index < int(ports.size()) ? &ports[index] : nullptr;
}

bool TSerialPorts::ConfigDialog(QWidget* owner)
{
    if (!owner && Application)
        owner = Application->MainForm();
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Port settings: %1").arg(PortName()));
    auto* form = new QFormLayout(&dialog);
    auto* baud = new QComboBox(&dialog);
    baud->setObjectName(QStringLiteral("baud"));
    for (int rate : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200})
        baud->addItem(QString::number(rate), rate);
    if (baud->findData(BaudRate) < 0)
        baud->addItem(QString::number(BaudRate), BaudRate);
    baud->setCurrentIndex(baud->findData(BaudRate));
    form->addRow(QStringLiteral("Bits per second:"), baud);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    BaudRate = baud->currentData().toInt();
    return true;
}

void TSerialPorts::notifyBoxes()
{
    for (TDeviceBox* box : boxes)
        box->ReloadList();
}

// ---- TDeviceBox

TDeviceBox::TDeviceBox(QWidget* parent) : QComboBox(parent)
{
    // activated is the operator's choice only; refilling from code raises nothing.
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        HandleEvent([this, index] {
            if (source)
                source->setDeviceIndex(index);
            if (OnChange)
                OnChange(this);
        });
    });
}

TDeviceBox::~TDeviceBox() { setPorts(nullptr); }

void TDeviceBox::setPorts(TSerialPorts* ports)
{
    if (source)
        std::erase(source->boxes, this);
    source = ports;
    if (source)
        source->boxes.push_back(this);
    ReloadList();
}

void TDeviceBox::ReloadList()
{
    QStringList entries;
    if (source)
        for (const TSerialPortInfo& p : source->Ports())
            entries << QStringLiteral("%1 (%2)").arg(p.device, p.description);
    const int index = source ? source->DeviceIndex() : -1;
    QStringList current;
    for (int i = 0; i < count(); ++i)
        current << itemText(i);
    if (current != entries) {
        clear();
        addItems(entries);
    }
    setCurrentIndex(index);
}

void TDeviceBox::showEvent(QShowEvent* e)
{
    ReloadList();  // the chosen port may have been set while hidden
    QComboBox::showEvent(e);
}
