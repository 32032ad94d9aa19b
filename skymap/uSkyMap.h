#pragma once
// The sky map window: the star chart with the antenna, the chosen star and
// the mouse read-out.

#include "platform/Application.h"

class QLabel;
class QWidget;

class TfrmSkyMap : public TForm {
public:
    TfrmSkyMap();

    QWidget* pnlControls = nullptr;
    QWidget* pnlVertScroll = nullptr;
    QWidget* pnlSkyMap = nullptr;
    QLabel* imgSkyMap = nullptr;
    QWidget* pnlStatusBars = nullptr;

    void FormCreate(QObject* Sender);

    // Redraws the overlays; called by the main window's status tick.
    void DrawSearchArea();

    // A left click on the chart waits here for the mount window's poll.
    bool getNewAntAvailable();

    float FMouseAz = 0, FMouseEl = 0;
    bool FNewAntAvailable = false;
};

extern TfrmSkyMap* frmSkyMap;
