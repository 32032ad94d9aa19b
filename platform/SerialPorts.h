#pragma once
// The serial ports present on this machine and the chosen port's settings.
// A port number stands for one device (see platform/PortNumbers.h).
// Nothing here opens a port.

#include <QComboBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDeviceBox;
class QObject;

struct TSerialPortInfo {
    int number;           // port number
    QString device;       // device path (the port's name)
    QString description;  // the USB adapter's product, where known
    QString friendly;     // description with the device's short name
    QString service;      // the kernel driver
    QString manufacturer; // the USB adapter's maker, where known
    bool operator==(const TSerialPortInfo&) const = default;
};
using TSerialDevice = TSerialPortInfo;

// The present ports under a file-system root ("" for this machine): the ttys
// that sysfs lists with hardware behind them, then the paths named in
// ANTENNA_EXTRA_PORTS that exist, by port number.
std::vector<TSerialPortInfo> ListSerialPorts(const QString& root = QString());

// A device arriving, leaving or changing, as the udev watcher reports it.
struct TDeviceChange {
    QString action;     // "add", "remove", "change", "move", "bind", ...
    QString subsystem;  // "tty" for a serial port
    QString node;       // its device path, where it has one
};

class TSerialPorts {
public:
    TSerialPorts();
    ~TSerialPorts();
    TSerialPorts(const TSerialPorts&) = delete;
    TSerialPorts& operator=(const TSerialPorts&) = delete;

    quint16 ComPortNo = 3;
    int BaudRate = 9600;
    // What the settings dialog offers: the rates, and the line's fixed framing.
    std::vector<int> BaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    QString Framing = QStringLiteral("8 data bits, no parity, 1 stop bit");
    // Where the ports are looked up: "" for this machine, a fake tree in tests.
    QString SystemRoot;

    // The present device with number ComPortNo, else "COM<n>".
    QString GetPortName() const;
    const std::vector<TSerialPortInfo>& Ports() const { return ports; }
    void Reload();  // enumerate the present ports, refill the bound boxes

    // Position of the device numbered ComPortNo, -1 when none is present.
    int DeviceIndex() const;
    // A position inside the list chooses that device's number; -1 or a
    // position past the end changes nothing.
    void setDeviceIndex(int index);
    const TSerialPortInfo* GetDevice(int index) const;

    // Port settings dialog, owned by the application's main window; true
    // when the operator confirmed it, and only then are its settings taken.
    bool ConfigDialog();

    // Every device change that the watcher reports goes to OnDeviceChange,
    // or straight to WMDeviceChange when nothing is bound.
    std::function<void(const TDeviceChange& Message)> OnDeviceChange;
    void StartWatching();  // udev monitor on the GUI thread
    // The watcher's delivery of one change (tests feed changes here too).
    void ReportDeviceChange(const TDeviceChange& Message);
    // Enumerates anew when a serial port arrived, left or was renamed;
    // ignores anything else. True when it enumerated.
    bool WMDeviceChange(const TDeviceChange& Message);

private:
    friend class TDeviceBox;
    void notifyBoxes();
    std::vector<TSerialPortInfo> ports;
    std::vector<TDeviceBox*> boxes;
    struct Watcher;
    std::unique_ptr<Watcher> watcher;
};

// A drop-down list of the serial devices of a TSerialPorts.
// It follows the ports' list and chosen device by itself.
class TDeviceBox : public QComboBox {
public:
    explicit TDeviceBox(QWidget* parent = nullptr);
    ~TDeviceBox() override;
    void setPorts(TSerialPorts* ports);
    void ReloadList();  // refill from the ports' list
    std::function<void(QObject* Sender)> OnChange;  // operator's choice

protected:
    void showEvent(QShowEvent* e) override;

private:
    friend class TSerialPorts;
    TSerialPorts* source = nullptr;
};
