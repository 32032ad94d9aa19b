/*
 * Keeps the list of present serial ports and the chosen port number, and keeps every bound
 * TDeviceBox in step with them. Reload and WMDeviceChange replace the list and then call
 * notifyBoxes, which makes each box refill itself; setDeviceIndex does the same after a new
 * choice. StartWatching opens a udev netlink monitor for tty devices and passes each event through
 * ReportDeviceChange to OnDeviceChange or WMDeviceChange. TSerialPorts and TDeviceBox hold raw
 * pointers to each other: a box registers itself in boxes through setPorts, and each side clears
 * the link when it is destroyed.
 */
#include "platform/SerialPorts.h"

#include "platform/Application.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSocketNotifier>
#include <algorithm>
#include <libudev.h>

namespace {

// Turns a C string from libudev, which may be null, into a QString; a null pointer gives an empty
// string.
QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

// ---- TSerialPorts

struct TSerialPorts::Watcher {
    udev* u = nullptr;
    udev_monitor* monitor = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Watcher()
    {
        // The notifier goes first, so it stops watching the monitor's descriptor before
        // udev_monitor_unref releases it; the monitor is released before the udev context it was
        // made from.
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
    // A box may outlive its source: clearing source keeps a later ReloadList, setPorts or the
    // box's destructor from reaching this object.
    for (TDeviceBox* box : boxes)
        box->source = nullptr;
}

QString TSerialPorts::GetPortName() const
{
    if (const TSerialPortInfo* dev = GetDevice(DeviceIndex()))
        return dev->device;
    // Used when no present device has the number ComPortNo; e.g. ComPortNo 3 gives "COM3".
    return QStringLiteral("COM%1").arg(ComPortNo);
}

void TSerialPorts::Reload()
{
    ports = ListSerialPorts(SystemRoot);
    notifyBoxes();
}

void TSerialPorts::StartWatching()
{
    if (watcher)
        return;
    auto w = std::make_unique<Watcher>();
    w->u = udev_new();
    // On any failure the half-built Watcher is dropped here, its destructor releasing what was
    // made, and watcher stays null, so a later call tries again.
    if (!w->u)
        return;
    w->monitor = udev_monitor_new_from_netlink(w->u, "udev");
    if (!w->monitor || udev_monitor_filter_add_match_subsystem_devtype(w->monitor, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(w->monitor) < 0)
        return;  // no device events here: the list stays as loaded
    w->notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(w->monitor), QSocketNotifier::Read);
    // The lambda holds the raw monitor rather than the Watcher; the notifier that calls it is
    // destroyed with the Watcher, before the monitor is released.
    udev_monitor* monitor = w->monitor;
    QObject::connect(w->notifier.get(), &QSocketNotifier::activated, [this, monitor] {
        // The monitor's socket does not block: take every event that is waiting.
        while (udev_device* dev = udev_monitor_receive_device(monitor)) {
            const TDeviceChange change{text(udev_device_get_action(dev)), text(udev_device_get_subsystem(dev)),
                                       text(udev_device_get_devnode(dev))};
            // The device is released before reporting, so only the copied texts reach the handler.
            udev_device_unref(dev);
            ReportDeviceChange(change);
        }
    });
    watcher = std::move(w);
}

void TSerialPorts::ReportDeviceChange(const TDeviceChange& Message)
{
    // A bound OnDeviceChange replaces the default handling entirely; a handler that still wants
    // the list refreshed must call WMDeviceChange itself.
    HandleEvent([&] {
        if (OnDeviceChange)
            OnDeviceChange(Message);
        else
            WMDeviceChange(Message);
    });
}

bool TSerialPorts::WMDeviceChange(const TDeviceChange& Message)
{
    // Only these three actions change which ports exist or what they are called; "change", "bind"
    // and the rest return false without enumerating.
    static const QStringList portChanges{QStringLiteral("add"), QStringLiteral("remove"), QStringLiteral("move")};
    if (Message.subsystem != QLatin1String("tty") || !portChanges.contains(Message.action))
        return false;
    ports = ListSerialPorts(SystemRoot);
    // udev may announce a removal before sysfs has let go of the device.
    if (Message.action == QLatin1String("remove") && !Message.node.isEmpty())
        std::erase_if(ports, [&](const TSerialPortInfo& p) { return p.device == Message.node; });
    notifyBoxes();
    return true;
}

int TSerialPorts::DeviceIndex() const
{
    // Linear search by number; the first match wins if two entries share a number.
    for (size_t i = 0; i < ports.size(); ++i)
        if (ports[i].number == ComPortNo)
            return int(i);
    return -1;
}

void TSerialPorts::setDeviceIndex(int index)
{
    if (index < 0 || index >= int(ports.size()))
        return;
    // Stores the device's number, not its position, so the choice survives the list being refilled
    // or reordered; e.g. choosing position 1 of ports numbered 2 and 5 sets ComPortNo to 5.
    ComPortNo = quint16(ports[index].number);
    notifyBoxes();
}

const TSerialPortInfo* TSerialPorts::GetDevice(int index) const
{
    return index >= 0 && index < int(ports.size()) ? &ports[index] : nullptr;
}

bool TSerialPorts::ConfigDialog()
{
    // With no Application the dialog has no parent; ApplicationModal blocks every window either
    // way.
    QDialog dialog(Application ? Application->MainForm() : nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QStringLiteral("%1 settings").arg(GetPortName()));
    // Every widget is parented to the dialog, so all of them are destroyed with it when the
    // function returns.
    auto* form = new QFormLayout(&dialog);
    auto* baud = new QComboBox(&dialog);
    baud->setObjectName(QStringLiteral("baud"));
    for (int rate : BaudRates)
        baud->addItem(QString::number(rate), rate);
    // A stored rate that is no longer offered shows the usual one instead.
    int current = baud->findData(BaudRate);
    if (current < 0)
        current = std::max(0, baud->findData(19200));
    baud->setCurrentIndex(current);
    form->addRow(QStringLiteral("Bits per second:"), baud);
    auto* framing = new QLabel(Framing, &dialog);
    framing->setObjectName(QStringLiteral("framing"));
    form->addRow(QStringLiteral("Line:"), framing);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // currentIndex is below zero only when the combo is empty, e.g. with BaudRates empty; then
    // BaudRate is left as it was.
    if (dialog.exec() != QDialog::Accepted || baud->currentIndex() < 0)
        return false;
    BaudRate = baud->currentData().toInt();
    return true;
}

void TSerialPorts::notifyBoxes()
{
    // Each box re-reads Ports() and DeviceIndex() for itself.
    for (TDeviceBox* box : boxes)
        box->ReloadList();
}

// ---- TDeviceBox

TDeviceBox::TDeviceBox(QWidget* parent) : QComboBox(parent)
{
    // activated is the operator's choice only; refilling from code raises nothing.
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        // The source takes the chosen position first, so OnChange already sees the new ComPortNo.
        HandleEvent([this, index] {
            if (source)
                source->setDeviceIndex(index);
            if (OnChange)
                OnChange(this);
        });
    });
}

// Unregisters from its source, so the source's boxes no longer lists this box.
TDeviceBox::~TDeviceBox() { setPorts(nullptr); }

void TDeviceBox::setPorts(TSerialPorts* ports)
{
    // Leaves the previous source's list before joining the new one, so a box is listed by at most
    // one source; setting the same source again removes and re-adds it.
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
        for (const TSerialPortInfo& p : source->Ports()) {
            const QString product = p.description.trimmed();
            // e.g. /dev/ttyUSB0 with product "USB Serial" shows as "/dev/ttyUSB0 (USB Serial)"; a
            // blank product leaves the path alone.
            entries << (product.isEmpty() ? p.device : QStringLiteral("%1 (%2)").arg(p.device, product));
        }
    const int index = source ? source->DeviceIndex() : -1;
    QStringList current;
    for (int i = 0; i < count(); ++i)
        current << itemText(i);
    // Items are rebuilt only when their texts differ; setCurrentIndex runs either way, and -1
    // clears the selection when no present device has the chosen number.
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
