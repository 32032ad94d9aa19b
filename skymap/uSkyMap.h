#pragma once
// The sky map window: the star chart with the antenna and its beam, the
// chosen star, the elevation-limit curve, the zone's edges and the L4/L5
// labels; the mouse read-out, picking with the mouse and star tracking.
// Created hidden at start-up; the main window's status tick redraws it on
// every tick, shown or hidden.

#include "platform/Application.h"
#include "skymap/SkyImage.h"
#include "skymap/SkyMapGeometry.h"

#include <QColor>

class QLabel;
class QPushButton;
class TLed;
class TStatusBar;
class TToggleSwitch;

// The overlays' colours.
inline const QColor clSkyWhite(255, 255, 255);
inline const QColor clSkyYellow(255, 255, 0);
inline const QColor clSkyLime(0, 255, 0);
inline const QColor clSkySilver(192, 192, 192);

class TfrmSkyMap : public TForm {
public:
    TfrmSkyMap();
    ~TfrmSkyMap() override;

    // Controls, as laid out.
    QWidget* pnlControls = nullptr;
    QWidget* pnlMapControls = nullptr;
    QPushButton* btnCloseMap = nullptr;
    TStatusBar* statusControls = nullptr;
    QWidget* pnlVertScroll = nullptr;
    QPushButton* btnFindStar = nullptr;
    QPushButton* btnFindAnt = nullptr;
    TLed* ledLocked = nullptr;
    TToggleSwitch* swSearch = nullptr;
    QWidget* pnlSkyMap = nullptr;
    TImage* imgSkyMap = nullptr;
    TImage* imgTemp = nullptr;  // hidden: the clean chart
    QWidget* pnlStatusBars = nullptr;
    QLabel* lblAnt = nullptr;
    TStatusBar* sbAnt = nullptr;
    QLabel* lblStar = nullptr;
    TStatusBar* sbStar = nullptr;

    void FormCreate(QObject* Sender);
    void btnCloseMapClick(QObject* Sender);

    // The pixel mapping; see SkyMapGeometry.h.
    void RAToPix(float RA, int& PixX);
    void DECToPix(float DEC, int& PixY);
    void PicCoorToRealCoor(int px, int py, float& RA, float& DEC);

    // Accessors.
    bool Searching() const { return FSearching; }
    void setSearching(bool Value);
    // A left click on the chart waits here for the mount window's poll;
    // reading takes it.
    bool getNewAntAvailable();
    float MouseAz() const { return FMouseAz; }
    float MouseEl() const { return FMouseEl; }
    float StarRa() const { return FStarRA; }
    float StarDEC() const { return FStarDEC; }
    void setStarRa(float Value);
    void setStarDEC(float Value);
    float getStarAz();
    float getStarEl();
    // The antenna as last drawn: its hour angle now, its RA, and the DEC of
    // the mount window's present position.
    float getAntHa();
    float getAntRA();
    float getAntDEC();

    // The redraw; called by the main window's status tick.
    void DrawSearchArea();
    void Refresh();

    // Overlays.
    void DrawCross(TCanvas* Canvas, int X, int Y, int Color);
    void DrawStar();
    void DrawAntenna();
    void DrawSunrise(float ElMin);
    void DrawL4L5();

    // Mouse, switch and find buttons.
    void imgSkyMapMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void imgSkyMapMouseDown(QObject* Sender, TMouseButton Button, Qt::KeyboardModifiers Shift,
                            int X, int Y);
    void swSearchStatusChanged(QObject* Sender);
    void btnFindStarClick(QObject* Sender);
    void btnFindAntClick(QObject* Sender);

    // Fields; all zero and false at creation.
    double RAPixPerHour = 0;
    double DECPixPerDeg = 0;
    double DECDegPerPix = 0;
    bool FNewAntAvailable = false;
    float FAntRA = 0;    // hours, where the antenna was last drawn
    float FStarDEC = 0;
    float FStarRA = 0;
    float FMouseAz = 0;  // under the pointer at its last move over the chart
    float FMouseEl = 0;
    float FStarAz = 0;
    float FStarEl = 0;
    bool FSearching = false;

private:
    void buildControls();
    void bindHandlers();
    void track();
    void writeReadOuts();
    void drawZoneClosing();
    void drawZoneEdges();
    // One curve of constant azimuth or elevation under the jump rule,
    // opened at the pixel of (az0, el0).
    void startCurve(float az0, float el0, skymap::JumpRule& rule);
    void curveTo(float az, float el, skymap::JumpRule& rule);
    void setSymbolPen();
    void drawRay(int x1, int y1, int x2, int y2);
    TCanvas* canvas() { return imgSkyMap->Canvas(); }
    skymap::ChartScale scale() const;
};

extern TfrmSkyMap* frmSkyMap;
