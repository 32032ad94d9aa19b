#pragma once
// The mount window: site, mount type, azimuth keep-out zone, elevation
// limits and beam width. Created hidden at start-up; the main window and the
// sky map read its settings through the accessors below on every use.

#include "astro/uOruvanCommon.h"
#include "platform/Application.h"
#include "platform/Registry.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAngularGauge;
class TGaugeHand;
class TLinearGauge;
class TLinearGaugeHand;
class TNumEdit;
class TNumSpin;
class TRadioGroup;
class TSpinButton;

// Where the settings live, under the current user.
extern const QString OruvanNetMountKey;
// The station's own site, the first-run and factory values.
constexpr double CLongitude = -117.1490099;
constexpr double CLatitude = 32.569866;

class TfrmMount : public TForm {
public:
    explicit TfrmMount(QWidget* parent = nullptr);
    ~TfrmMount() override;

    // Zone edges: centre plus and minus half the width, not wrapped.
    float getAzStart();
    float getAzStop();
    // The elevation limits in force: the values of the limit boxes.
    float getElStart();
    float getElStop();
    // True when TestValue lies in the keep-out zone; Dif is TestValue minus
    // the centre in every case.
    bool InZone(int TestValue, int& Dif);
    // Beam width in degrees from frequency and dish diameter; rewrites the
    // label. A diameter of 0 keeps the last width and label.
    float getHPBW();
    // The antenna position as the dial and the bar show it.
    double getAzBlack();
    double getElBlack();
    void setAzimuth(float Value);
    void setElevation(float Value);
    void setLongitude(float Value);
    void setLatitude(float Value);
    // Hands a pending left click on the sky map to the main window as its
    // new target; true when there was one.
    bool getNewAntennaAzElAvailable();

    // Handlers, bound in the constructor.
    void nsLongitudeValueChanged(QObject* Sender);
    void nsLatitudeValueChanged(QObject* Sender);
    void rgMountClick(QObject* Sender);
    void ndlZoneChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void spinZoneCenterTopClick(QObject* Sender);
    void spinZoneCenterBottomClick(QObject* Sender);
    void nsZoneWidthValueChanged(QObject* Sender);
    void nsElStartValueChanged(QObject* Sender);
    void nsElStopValueChanged(QObject* Sender);
    void ndlElStartChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void ndlElStopChange(TGaugeHand* Sender, double AValue, double AMin, double AMax);
    void FormCreate(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void btnResetClick(QObject* Sender);

    // For the program's end: saves the settings when they differ from those
    // last loaded or saved, however the window was put away. Raises the
    // registry's error when the save fails.
    void SaveSettingsIfChanged();

    // Controls, as laid out.
    QGroupBox* gbMount = nullptr;
    QLabel* lblGridSquare = nullptr;
    QLineEdit* edGridSquare = nullptr;
    QLabel* lblLongitude = nullptr;
    TNumSpin* nsLongitude = nullptr;
    QLabel* lblLatitude = nullptr;
    TNumSpin* nsLatitude = nullptr;
    TRadioGroup* rgMount = nullptr;
    QLabel* lblOpFreq = nullptr;
    TNumSpin* nsOpFreq = nullptr;
    QLabel* lblHPBW = nullptr;
    QLabel* lblDishDia = nullptr;
    TNumSpin* nsDishDia = nullptr;
    QPushButton* btnReset = nullptr;
    TAngularGauge* gZone = nullptr;
    TGaugeHand* ndlZone = nullptr;
    QLabel* lblZoneCenter = nullptr;
    TNumEdit* neZoneCenter = nullptr;
    TSpinButton* spinZoneCenter = nullptr;
    QLabel* lblZoneWidth = nullptr;
    TNumSpin* nsZoneWidth = nullptr;
    TLinearGauge* gElMinMax = nullptr;
    TLinearGaugeHand* ndlElStop = nullptr;
    TLinearGaugeHand* ndlElStart = nullptr;
    QLabel* lblElStart = nullptr;
    TNumSpin* nsElStart = nullptr;
    QLabel* lblElStop = nullptr;
    TNumSpin* nsElStop = nullptr;

    float FHPBW = 0;
    float FOpFreq = 0;      // Hz
    float FLongitude = 0;   // degrees, east positive
    float FLatitude = 0;    // degrees, north positive
    float FAzimuth = 0;     // as last pushed by the main window
    float FElevation = 0;
    float FElStart = 0, FElStop = 0;  // limits last accepted
    float FAzStart = 0, FAzStop = 0;
    double FDiameter = 0;
    bool InUse = false;
    TMount Mount = mtDrift;

private:
    void buildControls();
    void applyLayout();
    void bindHandlers();
    void loadSettings();
    void applyFirstRunDefaults();
    void standInStep();
    void saveSettings();
    // The key as a save writes it; without the position, what a start reads back.
    TRegValues settingsValues(bool withPosition) const;
    // Puts a stored or default pair of limits in whole, past the cross-check.
    void putElLimits(double start, double stop);
    int zoneCenter() const;   // the zone hand's value truncated toward zero
    int zoneHalfWidth() const;

    TRegValues FStoredSettings;  // as last loaded or saved, without the position
    bool FPuttingElLimits = false;
};

extern TfrmMount* frmMount;
