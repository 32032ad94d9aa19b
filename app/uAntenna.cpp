#include "app/uAntenna.h"

#include "app/uAbout.h"
#include "motor/ServoNet.h"
#include "motor/rotor/Rotor.h"
#include "mount/uMount.h"
#include "platform/Finally.h"
#include "platform/WindowKit.h"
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
    offerLibraryLineSettings();
    bindHandlers();
}

TfrmAntenna::~TfrmAntenna() = default;

void TfrmAntenna::bindHandlers()
{
    OnCreate = Bind(this, &TfrmAntenna::FormCreate);
    OnClose = Bind(this, &TfrmAntenna::FormClose);
    OnShow = Bind(this, &TfrmAntenna::deviceBoxChange);
    OnTriggered(mnuMount, Bind(this, &TfrmAntenna::mnuMountClick));
    OnTriggered(mnuSkyMap, Bind(this, &TfrmAntenna::mnuSkyMapClick));
    OnTriggered(mnuAbout, Bind(this, &TfrmAntenna::mnuAboutClick));

    swOnOff->OnClick = Bind(this, &TfrmAntenna::swOnOffClick);
    swFilter->OnClick = Bind(this, &TfrmAntenna::swFilterClick);
    ledHome->OnClick = Bind(this, &TfrmAntenna::ledHomeClick);
    tmrHoming->OnTimer = Bind(this, &TfrmAntenna::tmrHomingTimer);
    tmrStatus->OnTimer = Bind(this, &TfrmAntenna::tmrStatusTimer);

    ndlAzYellow->OnChange = Bind(this, &TfrmAntenna::ndlAzYellowChange);
    ndlAzGreen->OnChange = Bind(this, &TfrmAntenna::ndlAzGreenChange);
    ndlElYellow->OnChange = Bind(this, &TfrmAntenna::ndlElYellowChange);
    ndlElGreen->OnChange = Bind(this, &TfrmAntenna::ndlElGreenChange);
    ndlAzMotorRed->OnChange = Bind(this, &TfrmAntenna::ndlAzMotorRedChange);
    ndlElMotorRed->OnChange = Bind(this, &TfrmAntenna::ndlElMotorRedChange);
    neAz->OnValueChanged = Bind(this, &TfrmAntenna::neAzValueChanged);
    neEl->OnValueChanged = Bind(this, &TfrmAntenna::neElValueChanged);
    sbAz->OnTopClick = Bind(this, &TfrmAntenna::sbAzTopClick);
    sbAz->OnBottomClick = Bind(this, &TfrmAntenna::sbAzBottomClick);
    nsEl->OnTopClick = Bind(this, &TfrmAntenna::nsElTopClick);
    nsEl->OnBottomClick = Bind(this, &TfrmAntenna::nsElBottomClick);

    deviceBox->OnChange = Bind(this, &TfrmAntenna::deviceBoxChange);
    OnClicked(btnSerialConfig, Bind(this, &TfrmAntenna::btnSerialConfigClick));
    OnClicked(btnSearchAgain, Bind(this, &TfrmAntenna::btnSearchAgainClick));
    comPorts.OnDeviceChange = Bind(this, &TfrmAntenna::WMDeviceChange);
    comPorts.StartWatching();  // device arrivals and removals reach WMDeviceChange
    OnClicked(btnTest, Bind(this, &TfrmAntenna::btnTestClick));
    OnClicked(btnSimpleMsgBox, Bind(this, &TfrmAntenna::btnSimpleMsgBoxClick));
}

void TfrmAntenna::FormCreate(QObject*)
{
    OruvanNetReg = std::make_unique<TRegistry>();
    {
        Finally freeRegistry{[this] { OruvanNetReg.reset(); }};
        TRegistry& reg = *OruvanNetReg;
        // A key that exists but does not open (the file cannot be read)
        // leaves the laid-out values; one that cannot be read gets the
        // defaults, also when it cannot be reset.
        bool useDefaults = !reg.KeyExists(AntennaKey);
        if (!useDefaults && reg.OpenKey(AntennaKey, false)) {
            try {
                reg.ReadInteger("AzMotorPosition");
                reg.ReadInteger("ElMotorPosition");
                comPorts.ComPortNo = quint16(reg.ReadInteger("Port") & 0xFFFF);
                comPorts.BaudRate = reg.ReadInteger("Baud");
                setLeft(reg.ReadInteger("Left"));
                if (QGuiApplication::screens().size() == 1 && Left() > 640)
                    setLeft(200);
                setTop(reg.ReadInteger("Top"));
            } catch (const std::exception& e) {
                ResetUnreadableKey(reg, e);
                useDefaults = true;
            }
        }
        if (useDefaults) {
            if (!reg.KeyExists(AntennaKey))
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
    SaveSettings();
    // The program ends: a homing drive left running would push both motors
    // into their stops with nobody watching. A failure is shown; the window
    // goes either way, so a lost line cannot keep the program open.
    ::HandleEvent([] { ServoNet::stopHomingDrive(); });
}

void TfrmAntenna::SaveSettings()
{
    try {
        {
            OruvanNetReg = std::make_unique<TRegistry>();
            Finally closeAndFree{[this] {
                OruvanNetReg->CloseKey();
                OruvanNetReg.reset();
            }};
            TRegValues key;
            key.WriteInteger("AzMotorPosition", neAzMotorPosition->ValueAsInt());
            key.WriteInteger("ElMotorPosition", neElMotorPosition->ValueAsInt());
            key.WriteInteger("Port", comPorts.ComPortNo);
            key.WriteInteger("Baud", comPorts.BaudRate);
            key.WriteInteger("Left", Left());
            key.WriteInteger("Top", Top());
            // One write of the whole key: a save that fails leaves the old key in force.
            OruvanNetReg->ReplaceKey(AntennaKey, key);
        }
        // The program ends with this window: what the operator changed in the
        // mount window is kept, whether it was closed, hidden or never shown.
        if (frmMount)
            frmMount->SaveSettingsIfChanged();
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
