// Renders the widgets with the settings the windows lay out, one PNG each
// and one panel of all of them, for a look at them.

#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Switches.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>

namespace {

// The output folder, set in main before any shot; each shot writes folder/name.png, and the image
// format is taken from the suffix.
QString folder;

void shoot(QWidget* w, const QString& name)
{
    // grab() renders the widget into a pixmap without the widget being shown.
    w->grab().save(folder + "/" + name + ".png");
}

}  // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller chose one, so the shots need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The first argument, if given, names the folder; otherwise it is a widget-shots folder under
    // the temp path. mkpath creates missing parents and also succeeds if the folder exists.
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/widget-shots";
    QDir().mkpath(folder);

    // Every widget below is created with panel as its parent, so panel owns and deletes them, and
    // panel.png shows them together.
    QWidget panel;
    panel.resize(900, 640);
    panel.setAutoFillBackground(true);
    QFont console("MS Sans Serif");  // the windows' font
    console.setPointSize(8);
    // Children without a font of their own inherit this one.
    panel.setFont(console);

    // Both motor gauges span 0 to 180 over a scale from 0 to 180 degrees, and each shows its own
    // value and one added hand.
    auto* azMotor = new TAngularGauge(&panel);
    azMotor->setGeometry(8, 7, 228, 191);
    azMotor->setRange(0, 180);
    azMotor->setScaleAngles(0, 180);
    azMotor->setCaption("Az Motor");
    azMotor->setValue(72);
    azMotor->addHand()->setColor(QColor(255, 99, 71));
    azMotor->Hands()[0]->setValue(36);

    auto* elMotor = new TAngularGauge(&panel);
    elMotor->setGeometry(245, 8, 200, 185);
    elMotor->setRange(0, 180);
    elMotor->setScaleAngles(0, 180);
    elMotor->setCaption("El Motor");
    elMotor->setValue(108);
    elMotor->addHand()->setColor(QColor(255, 99, 71));
    elMotor->Hands()[0]->setValue(32);

    // The elevation and azimuth gauges hide the gauge's own hand and show two added hands instead.
    auto* elevation = new TLinearGauge(&panel);
    elevation->setGeometry(455, 4, 97, 241);
    elevation->setRange(0, 90);
    elevation->setMajorTicks(10);
    elevation->setCaption("Elevation");
    elevation->setOwnHandVisible(false);
    elevation->addHand()->setColor(Qt::yellow);
    elevation->addHand()->setColor(QColor(0, 255, 0));
    elevation->Hands()[0]->setValue(40);
    elevation->Hands()[1]->setValue(70);

    auto* azimuth = new TAngularGauge(&panel);
    azimuth->setGeometry(560, 4, 170, 170);
    azimuth->setRange(0, 360);
    azimuth->setScaleAngles(90, 90);
    azimuth->setMajorTicks(13);
    azimuth->setCaption("Az");
    azimuth->setOwnHandVisible(false);
    azimuth->addHand()->setColor(Qt::yellow);
    azimuth->addHand()->setColor(QColor(0, 255, 0));
    azimuth->Hands()[0]->setValue(70);
    azimuth->Hands()[1]->setValue(60);

    // This gauge keeps its own hand, in black at 275, and adds a hand at 180 shaped by its length
    // and tail settings.
    auto* zone = new TAngularGauge(&panel);
    zone->setGeometry(8, 250, 176, 190);
    zone->setRange(0, 360);
    zone->setScaleAngles(90, 90);
    zone->setMajorTicks(13);
    zone->setCaption("Az");
    zone->setOwnHandColor(Qt::black);
    zone->setValue(275);
    TGaugeHand* zoneHand = zone->addHand();
    zoneHand->setColor(QColor(245, 245, 245));  // as under the mouse
    zoneHand->setLength(0.8);
    zoneHand->setTailIndentSize(1.0);
    zoneHand->setTipWidth(15);
    zoneHand->setTailLength(1);
    zoneHand->setTailWidth(0.01);
    zoneHand->setValue(180);

    auto* elMinMax = new TLinearGauge(&panel);
    elMinMax->setGeometry(190, 250, 97, 219);
    elMinMax->setRange(0, 90);
    elMinMax->setCaption("Elevation");
    elMinMax->setOwnHandColor(Qt::black);
    // The own hand sits at 45, with two added hands at 90 and 9.
    elMinMax->setValue(45);
    elMinMax->addHand()->setValue(90);
    elMinMax->addHand()->setValue(9);

    auto* neAz = new TNumEdit(&panel);
    neAz->setGeometry(300, 260, 42, 21);
    neAz->setValue(178.25);
    // Disabled to show the box's disabled look; sbAz sits beside it and is not connected to it.
    neAz->setEnabled(false);
    auto* sbAz = new TSpinButton(&panel);
    sbAz->setGeometry(348, 260, 15, 21);

    auto* nsOpFreq = new TNumSpin(&panel);
    nsOpFreq->setGeometry(300, 290, 70, 21);
    // With "#0.#", 1420 shows as "1420".
    nsOpFreq->setFormat("#0.#");
    nsOpFreq->setValue(1420);

    auto* ledReady = new TLed(&panel);
    ledReady->setGeometry(300, 330, 72, 19);
    ledReady->setCaption("Ready");
    ledReady->setChecked(true);
    // ledTick stays unchecked and has no entry in shots, so it appears only in panel.png.
    auto* ledTick = new TLed(&panel);
    ledTick->setGeometry(300, 350, 90, 19);
    ledTick->setCaption("Status Tick");

    auto* ledLocked = new TLed(&panel);
    ledLocked->setGeometry(300, 372, 73, 33);
    ledLocked->setColorOn(Qt::yellow);
    ledLocked->setChecked(true);

    // ledHome keeps its default colour index, while ledHome4 is set to index 4.
    auto* ledHome = new TBlinkLed(&panel);
    ledHome->setGeometry(400, 330, 138, 61);
    ledHome->setCaption("Off ");
    QFont tahoma("Tahoma");
    tahoma.setPixelSize(16);
    ledHome->setCaptionFont(tahoma, QColor(0, 0, 128));

    auto* ledHome4 = new TBlinkLed(&panel);
    ledHome4->setGeometry(400, 395, 138, 61);
    ledHome4->setCaption("Ready");
    ledHome4->setCaptionFont(tahoma, QColor(0, 0, 128));
    ledHome4->setColorIndex(4);

    auto* swOnOff = new TRotarySwitch(&panel);
    swOnOff->setGeometry(550, 250, 160, 120);
    swOnOff->setPositions({"Run", "Off", "Sim"});
    swOnOff->setPosition(1);
    QFont arial("Arial");
    arial.setPointSize(8);
    // The label font is assigned as a field, not through a setter.
    swOnOff->LabelFont = arial;

    auto* swFilter = new TRockerSwitch(&panel);
    swFilter->setGeometry(730, 250, 28, 65);
    auto* swFilterOn = new TRockerSwitch(&panel);
    swFilterOn->setGeometry(765, 250, 28, 65);
    swFilterOn->setChecked(true);

    auto* swSearch = new TToggleSwitch(&panel);
    swSearch->setGeometry(730, 330, 25, 57);
    auto* swSearchOn = new TToggleSwitch(&panel);
    swSearchOn->setGeometry(765, 330, 25, 57);
    swSearchOn->setChecked(true);

    // Each pair is a widget and the file name its shot is saved under.
    const QList<QPair<QWidget*, QString>> shots = {
        {azMotor, "gAzMotor"},   {elMotor, "gElMotor"},       {elevation, "gElevation"},
        {azimuth, "gAzimuth"},   {zone, "gZone"},             {elMinMax, "gElMinMax"},
        {neAz, "neAz"},          {sbAz, "sbAz"},              {nsOpFreq, "nsOpFreq"},
        {ledReady, "ledReady"},  {ledLocked, "ledLocked"},    {ledHome, "ledHome"},
        {ledHome4, "ledHome4"},  {swOnOff, "swOnOff"},        {swFilter, "swFilter"},
        {swFilterOn, "swFilterOn"}, {swSearch, "swSearch"},   {swSearchOn, "swSearchOn"},
    };
    for (const auto& [w, name] : shots) shoot(w, name);
    shoot(&panel, "panel");
    // The gauge is disabled only after the panel shot, so panel.png shows the azimuth gauge
    // enabled.
    azimuth->setEnabled(false);
    shoot(azimuth, "gAzimuth-disabled");
    // No event loop runs; every image comes from grab().
    return 0;
}
