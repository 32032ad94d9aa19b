#pragma once
// The serial ports present on this machine and the chosen port's settings.
// A port number stands for one device (see motor/rotor/PortNumbers.h).

#include <QComboBox>
#include <QString>
#include <functional>
#include <vector>

struct TSerialPortInfo {
    int number;           // port number
    QString device;       // device path
    QString description;  // e.g. the USB adapter's product
};

class TSerialPorts {
public:
    quint16 ComPortNo = 3;
    int BaudRate = 9600;
    QString PortName() const;                  // device path of ComPortNo
    const std::vector<TSerialPortInfo>& Ports() const { return ports; }
    void Reload();                             // enumerate present ports
    std::function<void()> OnDeviceChange;      // raised after a reload on arrival/removal
    void StartWatching();                      // udev monitor on the GUI thread

private:
    std::vector<TSerialPortInfo> ports;
};

// A drop-down list of the serial devices of a TSerialPorts.
class TDeviceBox : public QComboBox {
public:
    explicit TDeviceBox(QWidget* parent = nullptr);
    void setPorts(TSerialPorts* ports);
    void ReloadList();  // refill from the ports' list
    std::function<void(QObject* Sender)> OnChange;  // operator's choice

private:
    TSerialPorts* source = nullptr;
};
