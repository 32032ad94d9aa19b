// The main window's controls with their laid-out values. Nothing here binds
// a handler: the constructor binds them once every value is in place.

#include "app/uAntenna.h"

#include "app/FilterPicture.h"
#include "platform/Controls.h"
#include "platform/WindowKit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Hand colours: yellow marks a target, lime the actual position and tomato the commanded motor
// angle, as the handLook calls below pair them with their pick order.
const QColor clYellow(255, 255, 0);
const QColor clLime(0, 255, 0);
const QColor clTomato(255, 99, 71);

// An invalid colour, such as a default-constructed QColor, skips the fill and leaves the box's
// normal background.
QGroupBox* groupBox(const QString& caption, QWidget* parent, QRect bounds, const QColor& colour)
{
    auto* g = new TGroupBox(caption, parent);
    g->setGeometry(bounds);
    if (colour.isValid()) FillBackground(g, colour);
    return g;
}

// Only the top-left corner is given: adjustSize then sizes the label to its caption.
QLabel* label(const QString& caption, QWidget* parent, int left, int top)
{
    auto* l = new QLabel(caption, parent);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// Room a button leaves its caption: the frame and a little air each side.
constexpr int ButtonMargins = 6;

// The font is replaced only when FitFont returns a different one, so a caption that already fits
// keeps the font the button inherits.
QPushButton* button(const QString& caption, QWidget* parent, QRect bounds)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(bounds);
    // A caption wider than its button steps its font down rather than being
    // cut at both ends.
    const QFont f = FitFont(b->font(), caption, bounds.width() - ButtonMargins);
    if (f != b->font()) b->setFont(f);
    return b;
}

// The targets and motor angles end in 32-bit floats and whole numbers.
TNumEdit* numEdit(QWidget* parent, QRect bounds, const QString& format)
{
    // Every edit starts at 0 in its given display format.
    auto* e = new TNumEdit(parent);
    e->setFeedsSingle(true);
    e->setGeometry(bounds);
    e->setFormat(format);
    e->setValue(0);
    return e;
}

TLed* indicator(const QString& caption, QWidget* parent, QRect bounds)
{
    auto* led = new TLed(parent);
    led->setGeometry(bounds);
    led->setCaption(caption);
    led->setChecked(false);
    return led;
}

// Where hands lie on one another, a press takes the one the operator steers:
// the target before the commanded angle before the actual position, which
// the next tick would put back anyway.
enum HandPick { pickActual, pickCommanded, pickTarget };

// The hand's value is set last, after its colours and pick order, so it is drawn with its final
// look from the start. When selected, the hand shows a darker shade of its colour.
void handLook(TGaugeHand* hand, const QColor& colour, double value, HandPick pick)
{
    hand->setColor(colour);
    hand->setSelectedColor(colour.darker(130));
    hand->setPickOrder(pick);
    hand->setValue(value);
}

// A spin button's default size.
constexpr int SpinWidth = 20, SpinHeight = 25;

}  // namespace

void TfrmAntenna::buildMenu()
{
    menuMain = new QMenuBar(this);
    mnuMount = menuMain->addAction("Mount");
    mnuSkyMap = menuMain->addAction("Sky Map");
    mnuHelp = menuMain->addMenu("Help");
    mnuAbout = mnuHelp->addAction("About");
}

// Each gauge is built between setLoading(true) and setLoading(false), with its hands added inside
// that bracket. The gauge's own blue hand shows the motor's position and the tomato hand shows the
// commanded angle.
void TfrmAntenna::buildGauges()
{
    gAzMotor = new TAngularGauge(client);
    gAzMotor->setLoading(true);
    gAzMotor->setGeometry(8, 7, 228, 191);
    gAzMotor->setRange(0, 180);
    gAzMotor->setScaleAngles(0, 180);
    gAzMotor->setCaption("Az Motor");
    gAzMotor->setOwnHandColor(Qt::blue);
    gAzMotor->setValue(72);
    ndlAzMotorRed = gAzMotor->addHand();
    handLook(ndlAzMotorRed, clTomato, 36, pickCommanded);
    gAzMotor->setLoading(false);

    gElMotor = new TAngularGauge(client);
    gElMotor->setLoading(true);
    gElMotor->setGeometry(325, 8, 200, 185);
    gElMotor->setRange(0, 180);
    gElMotor->setScaleAngles(0, 180);
    gElMotor->setCaption("El Motor");
    gElMotor->setOwnHandColor(Qt::blue);
    gElMotor->setValue(108);
    ndlElMotorRed = gElMotor->addHand();
    handLook(ndlElMotorRed, clTomato, 32, pickCommanded);
    gElMotor->setLoading(false);

    gElevation = new TLinearGauge(client);
    gElevation->setLoading(true);
    gElevation->setGeometry(531, -4, 97, 241);
    gElevation->setRange(0, 90);
    // Ten major ticks over 0 to 90 give nine steps of 10 degrees each.
    gElevation->setMajorTicks(10);
    gElevation->setCaption("Elevation");
    gElevation->setOwnHandVisible(false);
    ndlElYellow = gElevation->addHand();
    // Yellow is the elevation target and lime the actual elevation; the target is picked first
    // where the two overlap.
    handLook(ndlElYellow, clYellow, 40, pickTarget);
    ndlElGreen = gElevation->addHand();
    handLook(ndlElGreen, clLime, 70, pickActual);
    gElevation->setLoading(false);

    gAzimuth = new TAngularGauge(client);
    gAzimuth->setLoading(true);
    gAzimuth->setGeometry(493, 243, 160, 160);
    gAzimuth->setRange(0, 360);
    // Equal start and end angles make the scale a full circle. Thirteen ticks over 0 to 360 give
    // twelve steps of 30 degrees, with 0 and 360 on the same spot.
    gAzimuth->setScaleAngles(90, 90);
    gAzimuth->setMajorTicks(13);
    gAzimuth->setCaption("Az");
    gAzimuth->setOwnHandVisible(false);
    ndlAzYellow = gAzimuth->addHand();
    handLook(ndlAzYellow, clYellow, 70, pickTarget);
    ndlAzGreen = gAzimuth->addHand();
    handLook(ndlAzGreen, clLime, 60, pickActual);
    gAzimuth->setLoading(false);

    neAz = numEdit(client, {415, 350, 42, 21}, "#0.0#");
    // The azimuth and elevation boxes start disabled; only their spin buttons stay usable.
    neAz->setEnabled(false);
    sbAz = new TSpinButton(client);
    sbAz->setGeometry(463, 353, SpinWidth, SpinHeight);
    neEl = numEdit(client, {415, 199, 42, 21}, "#0.0#");
    neEl->setEnabled(false);
    nsEl = new TSpinButton(client);
    nsEl->setGeometry(463, 199, SpinWidth, SpinHeight);

    // QColor() is invalid, so the Position box keeps the default background.
    gbPosition = groupBox("Position", client, {219, 42, 118, 87}, QColor());
    neAzMotorPosition = numEdit(gbPosition, {6, 13, 49, 21}, "#0.#");
    neElMotorPosition = numEdit(gbPosition, {6, 31, 49, 21}, "#0.#");
    lblAzMotor = label("AzMotor", gbPosition, 60, 16);
    lblElMotor = label("ElMotor", gbPosition, 60, 34);
    btnQuickStart = button("Quick Start ", gbPosition, {3, 58, 112, 19});
    btnQuickStart->setEnabled(false);
    gbPosition->setEnabled(false);
}

void TfrmAntenna::buildControlPanel()
{
    pnlAntennaControl = new QFrame(client);
    pnlAntennaControl->setGeometry(8, 186, 401, 211);
    pnlAntennaControl->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAntennaControl->setLineWidth(2);
    FillBackground(pnlAntennaControl, clCream);

    gbAntennaControl = groupBox("Antenna Subsystem Control ", pnlAntennaControl, {4, 4, 393, 203}, clCream);
    QWidget* g = gbAntennaControl;

    deviceBox = new TDeviceBox(g);
    deviceBox->setGeometry(3, 24, 225, 21);
    // The box lists the ports held in comPorts. buildOthers reloads comPorts at its end, which
    // refills this box.
    deviceBox->setPorts(&comPorts);
    btnSerialConfig = button("...", g, {234, 24, 45, 21});
    btnSerialConfig->setToolTip("Show RS232 Config Dialog");

    gbStatus = groupBox("Status", g, {15, 51, 96, 78}, clMoneyGreen);
    ledReady = indicator("Ready", gbStatus, {3, 11, 72, 19});
    ledStatusTick = indicator("Status Tick", gbStatus, {3, 28, 72, 19});
    ledHoming = indicator("Homing Tick", gbStatus, {3, 53, 90, 19});

    btnSearchAgain = button("Search Again", g, {153, 51, 75, 20});
    CheckBox1 = new QCheckBox("Presented ports only", g);
    CheckBox1->setGeometry(181, 210, 137, 17);
    CheckBox1->setChecked(true);

    swOnOff = new TRotarySwitch(g);
    swOnOff->setGeometry(133, 84, 160, 120);
    // The positions run in TAntMode order, so positionOf and the cases of swOnOffClick (0 Run, 1
    // Off, 2 Sim) index them directly. Position 1 starts the switch at Off.
    swOnOff->setPositions({"Run", "Off", "Sim"});
    swOnOff->FirstAngle = 90;
    swOnOff->LabelFont = WindowFont(11, QStringLiteral("Arial"));
    swOnOff->LabelColor = Qt::black;
    swOnOff->setPosition(1);

    ledHome = new TBlinkLed(g);
    ledHome->setGeometry(15, 124, 138, 61);
    ledHome->setCaption("Off ");
    ledHome->setCaptionFont(WindowFont(16, QStringLiteral("Tahoma")), clNavy);
    // Colour index 1 is the Off look that ChangeMode also uses for antOff. Index 2 marks homing or
    // a required home, and index 4 marks Ready.
    ledHome->setColorIndex(1);

    gbLNAControl = groupBox("LNA Control", g, {299, 15, 92, 186}, clMoneyGreen);
    imgBPF = new QLabel(gbLNAControl);
    imgBPF->setGeometry(9, 25, 73, 65);
    imgBPF->setScaledContents(true);
    imgBPF->setPixmap(QPixmap::fromImage(FilterPicture()));
    swFilter = new TRockerSwitch(gbLNAControl);
    swFilter->setGeometry(9, 96, 28, 65);
    swFilter->Vertical = true;
    swFilter->LedOnColor = clLime;
    swFilter->LedOffColor = QColor(0, 128, 0);
    // The filter switch starts unchecked. SetAtHome checks it once the dish is homed.
    swFilter->setChecked(false);
    lblBandpass = label("Bandpass", gbLNAControl, 43, 106);
    lblFilter = label("Filter", gbLNAControl, 43, 125);
    lblInOut = label("In/Out", gbLNAControl, 43, 144);
}

void TfrmAntenna::buildOthers()
{
    btnTest = button("Test 6^2", client, {415, 225, 50, 25});
    btnSimpleMsgBox = button("btnSimpleMsgBox", client, {415, 260, 75, 25});

    lvProperties = new QTreeWidget(client);
    lvProperties->setGeometry(659, 230, 56, 150);
    lvProperties->setColumnCount(0);
    // With no columns and a hidden header, the list shows nothing until AddInfo fills rows.
    lvProperties->header()->hide();

    sbAntenna = new TStatusBar(client);
    // The bar sits on the client area's bottom edge, at top 423 - 19 = 404. Its six panels are
    // created in the order of the Csb constants, so panel 5 (CsbNote) is the one that takes notes.
    sbAntenna->setGeometry(0, client->height() - 19, 657, 19);
    sbAntenna->addPanel(60, "Az Status:");
    sbAntenna->addPanel(150, "StatusText");
    sbAntenna->addPanel(60, "El Status:");
    sbAntenna->addPanel(150, "StatusText");
    sbAntenna->addPanel(40, "Note:");
    sbAntenna->addPanel(150, "NoteText");

    // Both timers start disabled at 250 ms. Run and Sim reset the status interval to 150 ms and 5
    // ms before enabling it, while the homing timer keeps 250 ms.
    tmrStatus = std::make_unique<TTimer>(this);
    tmrStatus->setInterval(250);
    tmrStatus->setEnabled(false);
    tmrHoming = std::make_unique<TTimer>(this);
    tmrHoming->setInterval(250);
    tmrHoming->setEnabled(false);

    // These values only seed the list. FormCreate then overwrites the port and baud from the
    // settings key, or with the defaults 1 and 19200.
    comPorts.ComPortNo = 3;
    comPorts.BaudRate = 9600;
    comPorts.Reload();  // refills the device box too
}
