// The operator at the chart: the mouse read-out, picking a target with the
// left button and a star with the right, the tracking switch and the two
// finders.

#include "skymap/uSkyMap.h"

#include "astro/uTime.h"
#include "mount/uMount.h"
#include "platform/Controls.h"
#include "platform/Switches.h"

namespace {

QString text(const char* prefix, const std::string& value)
{
    return QString::fromLatin1(prefix) + QString::fromStdString(value);
}

}  // namespace

void TfrmSkyMap::imgSkyMapMouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    float RA, DEC;
    PicCoorToRealCoor(X, Y, RA, DEC);
    if (RA > 23.99f) RA = 23.99f;
    if (RA < -23.99f) RA = -23.99f;
    if (DEC < -88.99f) DEC = -88.99f;
    if (DEC > 88.99f) DEC = 88.99f;
    float Azdeg, Eldeg;
    RaDecToAzEl(RA, DEC, frmMount->FLatitude, frmMount->FLongitude, Azdeg, Eldeg);
    statusControls->setPanelText(0, text("RA:", HrsToSex(RA)));
    FMouseAz = Azdeg;
    FMouseEl = Eldeg;
    statusControls->setPanelText(1, text("DEC:", DegsToSex(DEC)));
    statusControls->setPanelText(2, text("AZ:", DegsToSex(Azdeg)));
    statusControls->setPanelText(3, text("EL:", DegsToSex(Eldeg)));
    // The hour angle is in hours; DegsToSex gives the same text.
    statusControls->setPanelText(4, text("HA:", DegsToSex(RAToHa(RA, frmMount->FLongitude))));
    statusControls->setPanelText(5, "pixX:" + QString::number(X));
    statusControls->setPanelText(6, "pixY:" + QString::number(Y));
}

void TfrmSkyMap::imgSkyMapMouseDown(QObject*, TMouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    switch (Button) {
    case TMouseButton::mbRight: {
        // Not clamped: row 0 is exactly +90, column 0 exactly 24 h.
        float MouseRA, MouseDEC;
        PicCoorToRealCoor(X, Y, MouseRA, MouseDEC);
        setStarDEC(MouseDEC);
        setStarRa(MouseRA);
        DrawStar();
        break;
    }
    case TMouseButton::mbLeft:
        // The target is where the pointer last moved when the poll takes
        // the click, not the clicked point.
        DrawAntenna();
        FNewAntAvailable = true;
        break;
    case TMouseButton::mbMiddle:
        return;
    }
    imgSkyMap->Changed();
}

void TfrmSkyMap::swSearchStatusChanged(QObject*)
{
    FSearching = swSearch->Checked();
    // Off, the lock lamp goes dark now, as the next redraw would have it:
    // in Off no redraw comes to clear a lock that nothing keeps.
    if (!FSearching) {
        ledLocked->setColorOff(clSkySilver);
        ledLocked->setChecked(false);
    }
}

void TfrmSkyMap::drawRay(int x1, int y1, int x2, int y2)
{
    canvas()->MoveTo(x1, y1);
    canvas()->LineTo(x2, y2);
}

void TfrmSkyMap::btnFindStarClick(QObject*)
{
    int X, Y;
    RAToPix(FStarRA, X);
    DECToPix(FStarDEC, Y);
    // Yellow itself, whatever the symbols left the pen as.
    canvas()->setPenColor(clSkyYellow);
    drawRay(X - 10, Y - 10, X - 50, Y - 50);
    drawRay(X + 10, Y + 10, X + 50, Y + 50);
    drawRay(X + 10, Y - 10, X + 50, Y - 50);
    drawRay(X - 10, Y + 10, X - 50, Y + 50);
    canvas()->setPenColor(clSkyWhite);
    DrawStar();
    imgSkyMap->Changed();
}

void TfrmSkyMap::btnFindAntClick(QObject*)
{
    float tRa, tDEC;
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack()), static_cast<float>(frmMount->getElBlack()),
                frmMount->FLatitude, frmMount->FLongitude, tRa, tDEC);
    int X, Y;
    RAToPix(tRa, X);
    DECToPix(tDEC, Y);
    canvas()->setPenColor(clSkyYellow);
    drawRay(X, Y - 20, X, Y - 70);
    drawRay(X + 20, Y, X + 70, Y);
    drawRay(X, Y + 20, X, Y + 70);
    drawRay(X - 20, Y, X - 70, Y);
    canvas()->setPenColor(clSkyWhite);
    DrawStar();
    imgSkyMap->Changed();
}
