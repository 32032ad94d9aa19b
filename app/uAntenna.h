#pragma once
// The main window: the operator's console with the dials and bars of both
// axes, the mode switch, the LNA filter and the serial-port choice.

#include "astro/uOruvanCommon.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Registry.h"
#include "platform/SerialPorts.h"
#include "platform/Switches.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;

// Status-bar panels.
constexpr int CsbAzStatusID = 0;
constexpr int CsbAzStatus = 1;
constexpr int CsbElStatusID = 2;
constexpr int CsbElStatus = 3;
constexpr int CsbNoteID = 4;
constexpr int CsbNote = 5;

// The main window's settings key.
inline const QString AntennaKey = QStringLiteral("\\SOFTWARE\\Oruvan Net\\Antenna");

// The LNA band-pass filter's two states.
constexpr bool FilterIn = true;
constexpr bool FilterOut = false;

class TfrmAntenna : public TForm {
public:
    TfrmAntenna();
    ~TfrmAntenna() override;

    // Controls, as laid out.
    QMenuBar* menuMain = nullptr;
    QAction* mnuMount = nullptr;
    QAction* mnuSkyMap = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
    QWidget* client = nullptr;  // the client area below the menu

    TAngularGauge* gAzMotor = nullptr;
    TAngularGauge* gElMotor = nullptr;
    TLinearGauge* gElevation = nullptr;
    TAngularGauge* gAzimuth = nullptr;
    TGaugeHand* ndlAzYellow = nullptr;
    TGaugeHand* ndlAzGreen = nullptr;
    TLinearGaugeHand* ndlElYellow = nullptr;
    TLinearGaugeHand* ndlElGreen = nullptr;
    TGaugeHand* ndlAzMotorRed = nullptr;
    TGaugeHand* ndlElMotorRed = nullptr;

    TNumEdit* neAz = nullptr;
    TSpinButton* sbAz = nullptr;
    TNumEdit* neEl = nullptr;
    TSpinButton* nsEl = nullptr;

    QGroupBox* gbPosition = nullptr;
    TNumEdit* neAzMotorPosition = nullptr;
    TNumEdit* neElMotorPosition = nullptr;
    QLabel* lblAzMotor = nullptr;
    QLabel* lblElMotor = nullptr;
    QPushButton* btnQuickStart = nullptr;

    QFrame* pnlAntennaControl = nullptr;
    QGroupBox* gbAntennaControl = nullptr;
    TDeviceBox* deviceBox = nullptr;
    QPushButton* btnSerialConfig = nullptr;
    QGroupBox* gbStatus = nullptr;
    TLed* ledReady = nullptr;
    TLed* ledStatusTick = nullptr;
    TLed* ledHoming = nullptr;
    QPushButton* btnSearchAgain = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    TRotarySwitch* swOnOff = nullptr;
    TBlinkLed* ledHome = nullptr;
    QGroupBox* gbLNAControl = nullptr;
    QLabel* imgBPF = nullptr;
    TRockerSwitch* swFilter = nullptr;
    QLabel* lblBandpass = nullptr;
    QLabel* lblFilter = nullptr;
    QLabel* lblInOut = nullptr;

    QPushButton* btnTest = nullptr;
    QPushButton* btnSimpleMsgBox = nullptr;
    QTreeWidget* lvProperties = nullptr;
    TStatusBar* sbAntenna = nullptr;
    std::unique_ptr<TTimer> tmrStatus;
    std::unique_ptr<TTimer> tmrHoming;
    TSerialPorts comPorts;

    // Handlers: window and menu.
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void mnuMountClick(QObject* Sender);
    void mnuSkyMapClick(QObject* Sender);
    void mnuAboutClick(QObject* Sender);
    // Modes and filter.
    void swOnOffClick(QObject* Sender);
    void swFilterClick(QObject* Sender);
    void ChangeMode(TAntMode NewMode);
    // Off as a click on Off leaves it, also after an error of the line or a
    // failed search. A homing drive still running is held first; a failure
    // to hold it raises once the window is Off.
    void LeaveForOff();
    TAntMode Mode() const { return FMode; }
    void setMode(TAntMode value);
    bool DLLTest();
    void SetReady(bool value);
    bool GetReady() const;
    void setFilter(bool value);
    bool getFilter() const;
    // Homing.
    void ledHomeClick(QObject* Sender);
    void tmrHomingTimer(QObject* Sender);
    void GoHome();
    void RefuseHoming();
    bool AtHome() const { return FAtHome; }
    void SetAtHome(bool value);
    // Status tick.
    void tmrStatusTimer(QObject* Sender);
    int32_t getAzMotorPosition();
    void setAzMotorPosition(int32_t value);
    int32_t getElMotorPosition();
    void setElMotorPosition(int32_t value);
    bool getAzMoveDone();
    bool getElMoveDone();
    // Target conversions.
    void ndlAzYellowChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void ndlAzGreenChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void ndlElYellowChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void ndlElGreenChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void ndlAzMotorRedChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void ndlElMotorRedChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void neAzValueChanged(QObject* Sender);
    void neElValueChanged(QObject* Sender);
    void sbAzTopClick(QObject* Sender);
    void sbAzBottomClick(QObject* Sender);
    void nsElTopClick(QObject* Sender);
    void nsElBottomClick(QObject* Sender);
    // Set while a limit snap's own chain runs: the snapped target is not
    // snapped again, even when limits 0.1 degree apart or closer put it in
    // the other band.
    bool ElSnapRunning = false;
    // Serial ports and test buttons.
    void deviceBoxChange(QObject* Sender);
    void btnSerialConfigClick(QObject* Sender);
    void btnSearchAgainClick(QObject* Sender);
    void WMDeviceChange(const TDeviceChange& Message);
    void btnTestClick(QObject* Sender);
    void btnSimpleMsgBoxClick(QObject* Sender);
    // The rows of the details list: one device's, and one row.
    void AddDeviceInfo(const TSerialDevice* Dev);
    void AddInfo(const QString& Name, const QString& Value);

    // The target properties.
    double getAzYellow() const;
    void SetAzYellow(double Value);
    double getElYellow() const;
    void SetElYellow(double Value);
    double getAzMotorRed() const;
    void setAzMotorRed(double Value);
    double getElMotorRed() const;
    void setElMotorRed(double Value);

    // Own fields; all zero at creation.
    bool MotorsFound = false;
    TAntMode FMode = antRun;
    bool FAtHome = false;
    int32_t FAzMotorPositionSimulated = 0;
    bool FReady = false;
    std::unique_ptr<TRegistry> OruvanNetReg;
    float AzServoPosSimulation = 0;
    float ElServoPosSimulation = 0;
    int32_t FElMotorPositionSimulated = 0;

private:
    std::string FCloseRefusal;  // the error that refused the last close; empty after a save
    bool FLeavingZone = false;  // a target moved out of the keep-out zone is converting
    void SaveSettings();  // at close; raises what refuses the close
    void StopStatusTick();
    void buildGauges();
    void buildControlPanel();
    void buildOthers();
    void buildMenu();
    void bindHandlers();
    void offerLibraryLineSettings();
};

extern TfrmAntenna* frmAntenna;
