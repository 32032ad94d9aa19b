#pragma once
// The serial ports present on this machine and the chosen port's settings.
// A port number stands for one device (see platform/PortNumbers.h).

#include <QComboBox>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDeviceBox;
class QWidget;

struct TSerialPortInfo {
    int number;           // port number
    QString device;       // device path (the port's name)
    QString description;  // e.g. the USB adapter's product
    QString friendly;     // description with the device's short name
    QString service;      // the kernel driver
    QString manufacturer; // the USB adapter's maker, where known
};
using TSerialDevice = TSerialPortInfo;

class TSerialPorts {
public:
    TSerialPorts();
    ~TSerialPorts();
    TSerialPorts(const TSerialPorts&) = delete;
    TSerialPorts& operator=(const TSerialPorts&) = delete;

    quint16 ComPortNo = 3;
    int BaudRate = 9600;
    // The present device with number ComPortNo, else "COM<n>".
    QString PortName() const;
    const std::vector<TSerialPortInfo>& Ports() const { return ports; }
    void Reload();                             // enumerate present ports
    std::function<void()> OnDeviceChange;      // raised after a reload on arrival/removal
    void StartWatching();                      // udev monitor on the GUI thread
    // A device arrived or left: reloads, then raises OnDeviceChange (the
    // watcher calls it; tests may too).
    void DeviceChanged();

    // Position of the device numbered ComPortNo, -1 when none is present.
    int DeviceIndex() const;
    // A position inside the list chooses that device's number; -1 or a
    // position past the end changes nothing.
    void setDeviceIndex(int index);
    // DeviceIndex as it was just before the last reload.
    int PreviousDeviceIndex() const { return previousIndex; }
    const TSerialPortInfo* GetDevice(int index) const;

    // Port settings dialog; true when the operator confirmed it.
    bool ConfigDialog(QWidget* owner = nullptr);

private:
    friend class TDeviceBox;
    void notifyBoxes();
    std::vector<TSerialPortInfo> ports;
    std::vector<TDeviceBox*> boxes;
    int previousIndex = -1;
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
