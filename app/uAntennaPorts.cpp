// The serial-port list, its details, the port settings, device arrivals and
// removals, and the buttons that exercise the servo library.

#include "app/uAntenna.h"

#include "motor/rotor/Rotor.h"
#include "motor/rotor/SerialTransport.h"
#include "platform/Desktop.h"
#include "platform/Formats.h"

#include <QTreeWidget>
#include <cstring>

namespace {

QString bufferText(const char* buffer, size_t size)
{
    return QString::fromLocal8Bit(buffer, qsizetype(strnlen(buffer, size)));
}

}  // namespace

// The settings dialog offers only what the library can set up on the line.
void TfrmAntenna::offerLibraryLineSettings()
{
    std::erase_if(comPorts.BaudRates, [](int rate) { return !rotor::isSupportedBaud(rate); });
    comPorts.Framing = "8 data bits, no parity, 1 stop bit, no flow control";
}

void TfrmAntenna::deviceBoxChange(QObject*)
{
    lvProperties->clear();
    AddDeviceInfo(comPorts.GetDevice(comPorts.DeviceIndex()));
}

void TfrmAntenna::AddDeviceInfo(const TSerialDevice* Dev)
{
    if (!Dev)
        return;
    AddInfo("DOS", Dev->device);
    AddInfo("Friendly Name", Dev->friendly);
    AddInfo("Description", Dev->description);
    AddInfo("Service", Dev->service);
    AddInfo("Manufacturer", Dev->manufacturer);
}

void TfrmAntenna::AddInfo(const QString& Name, const QString& Value)
{
    if (!Value.trimmed().isEmpty())
        new QTreeWidgetItem(lvProperties, QStringList{Name, Value});
}

void TfrmAntenna::btnSerialConfigClick(QObject*)
{
    comPorts.ConfigDialog();
}

void TfrmAntenna::btnSearchAgainClick(QObject*) {}

// The chosen position survives the new list, not the chosen port number.
void TfrmAntenna::WMDeviceChange(const TDeviceChange& Message)
{
    const int index = comPorts.DeviceIndex();
    comPorts.WMDeviceChange(Message);
    comPorts.setDeviceIndex(index);
    deviceBoxChange(this);
}

void TfrmAntenna::btnTestClick(QObject*)
{
    const float square = PowerOf2(6.0f);
    ShowMessage("6^2 = " + FormatGeneral(square, 15));
}

void TfrmAntenna::btnSimpleMsgBoxClick(QObject*)
{
    SimpleMsgBox("Testing testing 123");
    char buffer[256] = {};
    Version(buffer);
    setCaption(Caption() + " - DLL Version date: " + bufferText(buffer, sizeof buffer));
}
