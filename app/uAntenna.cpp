#include "app/uAntenna.h"

#include "app/WindowFont.h"
#include "app/uAbout.h"
#include "motor/rotor/Rotor.h"
#include "mount/uMount.h"
#include "platform/Finally.h"
#include "skymap/uSkyMap.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <cstring>

TfrmAntenna* frmAntenna = nullptr;

QString BuildBitness()
{
    return QString::number(sizeof(void*) * 8);
}

namespace {

void onClicked(QPushButton* b, std::function<void(QObject*)> handler)
{
    QObject::connect(b, &QPushButton::clicked, b, [b, handler] { HandleEvent([&] { handler(b); }); });
}

void onTriggered(QAction* a, std::function<void(QObject*)> handler)
{
    QObject::connect(a, &QAction::triggered, a, [a, handler] { HandleEvent([&] { handler(a); }); });
}

}  // namespace

TfrmAntenna::TfrmAntenna()
{
    setCaption("Antenna ");
    setFont(WindowFont(11));
    buildMenu();
    const int menuHeight = menuMain->sizeHint().height();
    menuMain->setGeometry(0, 0, 657, menuHeight);
    client = new QWidget(this);
    client->setGeometry(0, menuHeight, 657, 423);
    setClientSize(657, 423 + menuHeight);
    setLeft(0);
    setTop(332);

    buildGauges();
    buildControlPanel();
    buildOthers();
    bindHandlers();
}

TfrmAntenna::~TfrmAntenna() = default;

void TfrmAntenna::bindHandlers()
{
    using namespace std::placeholders;
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    OnShow = [this](QObject* s) { deviceBoxChange(s); };
    onTriggered(mnuMount, [this](QObject* s) { mnuMountClick(s); });
    onTriggered(mnuSkyMap, [this](QObject* s) { mnuSkyMapClick(s); });
    onTriggered(mnuAbout, [this](QObject* s) { mnuAboutClick(s); });

    swOnOff->OnClick = [this](QObject* s) { swOnOffClick(s); };
    swFilter->OnClick = [this](QObject* s) { swFilterClick(s); };
    ledHome->OnClick = [this](QObject* s) { ledHomeClick(s); };
    tmrHoming->OnTimer = [this](QObject* s) { tmrHomingTimer(s); };
    tmrStatus->OnTimer = [this](QObject* s) { tmrStatusTimer(s); };

    ndlAzYellow->OnChange = std::bind(&TfrmAntenna::ndlAzYellowChange, this, _1, _2, _3, _4);
    ndlAzGreen->OnChange = std::bind(&TfrmAntenna::ndlAzGreenChange, this, _1, _2, _3, _4);
    ndlElYellow->OnChange = std::bind(&TfrmAntenna::ndlElYellowChange, this, _1, _2, _3, _4);
    ndlElGreen->OnChange = std::bind(&TfrmAntenna::ndlElGreenChange, this, _1, _2, _3, _4);
    ndlAzMotorRed->OnChange = std::bind(&TfrmAntenna::ndlAzMotorRedChange, this, _1, _2, _3, _4);
    ndlElMotorRed->OnChange = std::bind(&TfrmAntenna::ndlElMotorRedChange, this, _1, _2, _3, _4);
    neAz->OnValueChanged = [this](QObject* s) { neAzValueChanged(s); };
    neEl->OnValueChanged = [this](QObject* s) { neElValueChanged(s); };
    sbAz->OnTopClick = [this](QObject* s) { sbAzTopClick(s); };
    sbAz->OnBottomClick = [this](QObject* s) { sbAzBottomClick(s); };
    nsEl->OnTopClick = [this](QObject* s) { nsElTopClick(s); };
    nsEl->OnBottomClick = [this](QObject* s) { nsElBottomClick(s); };

    deviceBox->OnChange = [this](QObject* s) { deviceBoxChange(s); };
    onClicked(btnSerialConfig, [this](QObject* s) { btnSerialConfigClick(s); });
    onClicked(btnSearchAgain, [this](QObject* s) { btnSearchAgainClick(s); });
    comPorts.OnDeviceChange = [this] { HandleEvent([this] { WMDeviceChange(); }); };
    comPorts.StartWatching();  // device arrivals and removals reach WMDeviceChange
    onClicked(btnTest, [this](QObject* s) { btnTestClick(s); });
    onClicked(btnSimpleMsgBox, [this](QObject* s) { btnSimpleMsgBoxClick(s); });
}

void TfrmAntenna::FormCreate(QObject*)
{
    OruvanNetReg = std::make_unique<TRegistry>();
    {
        Finally freeRegistry{[this] { OruvanNetReg.reset(); }};
        TRegistry& reg = *OruvanNetReg;
        if (reg.KeyExists(AntennaKey) && reg.OpenKey(AntennaKey, false)) {
            try {
                reg.ReadInteger("AzMotorPosition");
                reg.ReadInteger("ElMotorPosition");
                comPorts.ComPortNo = quint16(reg.ReadInteger("Port") & 0xFFFF);
                comPorts.BaudRate = reg.ReadInteger("Baud");
                setLeft(reg.ReadInteger("Left"));
                if (QGuiApplication::screens().size() == 1 && Left() > 640)
                    setLeft(200);
                setTop(reg.ReadInteger("Top"));
            } catch (const std::exception&) {
                reg.DeleteKey(AntennaKey);
            }
        }
        if (!reg.KeyExists(AntennaKey)) {
            reg.OpenKey(AntennaKey, true);
            comPorts.BaudRate = 19200;
            comPorts.ComPortNo = 1;
            setLeft(100);
            setTop(100);
        }
    }

    gbLNAControl->setEnabled(false);
    sbAntenna->setPanelText(CsbNote, "Ready");
    setCaption(Caption() + " (" + BuildBitness() + " Bit)");
    char buffer[256] = {};
    Version(buffer);
    const QString text = QString::fromLocal8Bit(buffer, qsizetype(strnlen(buffer, sizeof buffer)));
    setCaption(Caption() + " - Rotor DLL Version: " + text);
}

void TfrmAntenna::FormClose(QObject*, TCloseAction&)
{
    try {
        OruvanNetReg = std::make_unique<TRegistry>();
        Finally closeAndFree{[this] {
            OruvanNetReg->CloseKey();
            OruvanNetReg.reset();
        }};
        TRegistry& reg = *OruvanNetReg;
        reg.DeleteKey(AntennaKey);
        reg.OpenKey(AntennaKey, true);
        reg.WriteInteger("AzMotorPosition", neAzMotorPosition->ValueAsInt());
        reg.WriteInteger("ElMotorPosition", neElMotorPosition->ValueAsInt());
        reg.WriteInteger("Port", comPorts.ComPortNo);
        reg.WriteInteger("Baud", comPorts.BaudRate);
        reg.WriteInteger("Left", Left());
        reg.WriteInteger("Top", Top());
        FCloseRefusal.clear();
    } catch (const ERegistryException& e) {
        // The first refusal keeps the window open, so the operator can free
        // the disk and close again; the same refusal twice in a row must not
        // leave a program that only a kill can end.
        if (FCloseRefusal == e.what()) {
            std::fprintf(stderr, "%s; closing without saving.\n", e.what());
            return;
        }
        FCloseRefusal = e.what();
        throw;
    }
}

void TfrmAntenna::mnuMountClick(QObject*)
{
    frmMount->setVisible(!frmMount->Visible());
}

void TfrmAntenna::mnuSkyMapClick(QObject*)
{
    frmSkyMap->setVisible(!frmSkyMap->Visible());
    frmAntenna->BringToFront();
}

void TfrmAntenna::mnuAboutClick(QObject*)
{
    frmAbout->ShowVersion();
}

double TfrmAntenna::getAzYellow() const
{
    return ndlAzYellow->Value();
}

void TfrmAntenna::SetAzYellow(double Value)
{
    ndlAzYellow->setValue(Value);
    neAz->setValue(Value);
}

double TfrmAntenna::getElYellow() const
{
    return ndlElYellow->Value();
}

void TfrmAntenna::SetElYellow(double Value)
{
    ndlElYellow->setValue(Value);
    // The hand's chain may have snapped the target; the box shows where it ended.
    neEl->setValue(ndlElYellow->Value());
}
