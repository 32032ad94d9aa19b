// The mount window's controls, their laid-out values and their bindings.

#include "mount/uMount.h"

#include "platform/WindowKit.h"

#include "platform/Controls.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Switches.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds the mount window. The constructor sets the tool window's font, caption, place and size,
// then runs three steps in order: buildControls creates each control with its geometry,
// applyLayout gives them their starting values, and bindHandlers wires their events to the
// handlers. The gauges stay in loading state until applyLayout has set their ranges and hands. The
// shared window pointer starts null.
TfrmMount* frmMount = nullptr;

namespace {

// Geometry is in the parent's coordinates; the height defaults to 16.
QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h = 16)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

// Font and palette are copied, changed and set back, so the label's other font settings stay as
// they were.
void makeBold(QLabel* l, const QColor& colour)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
}

// Every number of this window is held in 32-bit floats: the site fields,
// the limits as compared, the zone hand's width and the beam width.
TNumSpin* makeSpin(QWidget* parent, const QString& format, int x, int y, int w)
{
    auto* s = new TNumSpin(parent);
    s->setFeedsSingle(true);
    s->setFormat(format);
    // Each spin step moves one unit, and every spin box is 22 high, like the line edit.
    s->setIncrement(1);
    s->setGeometry(x, y, w, 22);
    return s;
}

}  // namespace

// buildControls must run first, because applyLayout and bindHandlers use the control pointers,
// which start null.
TfrmMount::TfrmMount(QWidget* parent) : TForm(parent)
{
    setWindowFlag(Qt::Tool);
    setFont(WindowFont(11));
    setCaption("Mount Pointing Angles");
    setLeft(720);
    setTop(332);
    setClientSize(531, 272);
    buildControls();
    applyLayout();
    bindHandlers();
}

TfrmMount::~TfrmMount() = default;

void TfrmMount::buildControls()
{
    // Site, mount type and beam, on the left.
    gbMount = new TGroupBox("Mount", this);
    gbMount->setGeometry(8, 6, 201, 221);
    lblGridSquare = makeLabel(gbMount, " Grid Square", 8, 20, 120);
    edGridSquare = new QLineEdit(gbMount);
    edGridSquare->setGeometry(8, 37, 185, 22);
    lblLongitude = makeLabel(gbMount, "Lon:", 8, 72, 24);
    nsLongitude = makeSpin(gbMount, "#0.0#", 32, 69, 66);
    lblLatitude = makeLabel(gbMount, "Lat:", 8, 100, 24);
    nsLatitude = makeSpin(gbMount, "#0.0#", 32, 97, 66);
    lblOpFreq = makeLabel(gbMount, "Freq", 8, 128, 24);
    nsOpFreq = makeSpin(gbMount, "#0.#", 32, 125, 66);
    rgMount = new TRadioGroup("Type", gbMount);
    rgMount->setGeometry(102, 62, 93, 86);
    lblHPBW = makeLabel(gbMount, "HPBW:", 8, 158, 185);
    lblDishDia = makeLabel(gbMount, " DishDia(mtr)", 8, 190, 84);
    nsDishDia = makeSpin(gbMount, "#0.#", 121, 187, 72);
    btnReset = new QPushButton("Factory Reset", this);
    btnReset->setGeometry(8, 238, 201, 26);

    // Zone dial in the middle, elevation bar on the right.
    gZone = new TAngularGauge(this);
    gZone->setGeometry(222, 16, 176, 190);
    // Loading state holds the gauges while their ranges and hands are set; it ends in applyLayout.
    gZone->setLoading(true);
    ndlZone = gZone->addHand();
    gElMinMax = new TLinearGauge(this);
    gElMinMax->setGeometry(428, 6, 97, 219);
    gElMinMax->setLoading(true);
    ndlElStop = gElMinMax->addHand();
    ndlElStart = gElMinMax->addHand();

    // The zone and limit boxes along the bottom edge.
    lblZoneCenter = makeLabel(this, "Zone Center", 222, 228, 90);
    neZoneCenter = new TNumEdit(this);
    neZoneCenter->setFeedsSingle(true);
    neZoneCenter->setGeometry(222, 245, 52, 22);
    spinZoneCenter = new TSpinButton(this);
    spinZoneCenter->setGeometry(275, 245, 17, 22);
    lblZoneWidth = makeLabel(this, "Width", 306, 228, 58);
    // The width box shows whole numbers; zoneHalfWidth halves its integer value.
    nsZoneWidth = makeSpin(this, "#0#", 306, 245, 58);
    lblElStart = makeLabel(this, "El Start", 370, 228, 76);
    nsElStart = makeSpin(this, "#0.0#", 370, 245, 76);
    lblElStop = makeLabel(this, "El Stop", 452, 228, 76);
    nsElStop = makeSpin(this, "#0.0#", 452, 245, 73);
    makeBold(lblZoneCenter, clNavy);
    makeBold(lblZoneWidth, clNavy);
    makeBold(lblElStart, Qt::red);
    makeBold(lblElStop, Qt::red);
}

void TfrmMount::applyLayout()
{
    edGridSquare->setText("Your Grid Square Here");
    rgMount->setItems({"Drift Scan", "Bird Bath", "Az El"});
    // Index 2 is the Az El entry, which rgMountClick maps to mtAzEl.
    rgMount->setItemIndex(2);
    // The frequency is in MHz, since getHPBW multiplies by 1e6. At 1420 with a 3.2 m dish, the
    // wavelength is about 0.211 m, and 0.211 / 3.2 rad is about 3.78 degrees.
    nsOpFreq->setLimits(0.1, 10000);
    nsOpFreq->setValue(1420);
    nsDishDia->setValue(3.2);
    nsZoneWidth->setValue(10);
    neZoneCenter->setFormat("#0.#");
    // With typing off, the centre box only follows the hand through ndlZoneChange.
    neZoneCenter->setTypingAllowed(false);

    gZone->setCaption("Az");
    gZone->setRange(0, 360);
    gZone->setScaleAngles(90, 90);
    // Thirteen ticks over 0 to 360 make twelve steps of 30 degrees.
    gZone->setMajorTicks(13);
    gZone->setOwnHandColor(Qt::black);
    gZone->setOwnHandLength(0.9);
    gZone->setValue(275);

    // The zone hand is drawn as a wedge whose tip width shows the zone width;
    // it is invisible until the mouse is over it.
    ndlZone->setColor(Qt::transparent);
    ndlZone->setSelectedColor(Qt::transparent);
    ndlZone->setHotColor(QColor(245, 245, 245));
    ndlZone->setLength(0.8);
    ndlZone->setTailIndentSize(1.0);
    // The width handler would give width plus 5, so 15 for a width of 10. No handler is bound yet,
    // and standInStep applies the handler's width after the load.
    ndlZone->setTipWidth(10);
    ndlZone->setTailLength(1);
    ndlZone->setTailWidth(0.01);
    // No change handler is bound yet, so the centre box is not filled from this 100.
    ndlZone->setValue(100);

    gElMinMax->setCaption("Elevation");
    gElMinMax->setRange(0, 90);
    // Ten ticks over 0 to 90 make nine steps of 10 degrees.
    gElMinMax->setMajorTicks(10);
    gElMinMax->setOwnHandColor(Qt::black);
    gElMinMax->setValue(45);
    ndlElStop->setColor(Qt::red);
    ndlElStart->setColor(Qt::red);

    gZone->setLoading(false);
    gElMinMax->setLoading(false);
}

void TfrmMount::bindHandlers()
{
    // The handlers are bound last, so none of the values set above raised one.
    nsLongitude->OnValueChanged = Bind(this, &TfrmMount::nsLongitudeValueChanged);
    nsLatitude->OnValueChanged = Bind(this, &TfrmMount::nsLatitudeValueChanged);
    rgMount->OnClick = Bind(this, &TfrmMount::rgMountClick);
    ndlZone->OnChange = Bind(this, &TfrmMount::ndlZoneChange);
    spinZoneCenter->OnTopClick = Bind(this, &TfrmMount::spinZoneCenterTopClick);
    spinZoneCenter->OnBottomClick = Bind(this, &TfrmMount::spinZoneCenterBottomClick);
    nsZoneWidth->OnValueChanged = Bind(this, &TfrmMount::nsZoneWidthValueChanged);
    nsElStart->OnValueChanged = Bind(this, &TfrmMount::nsElStartValueChanged);
    nsElStop->OnValueChanged = Bind(this, &TfrmMount::nsElStopValueChanged);
    ndlElStart->OnChange = Bind(this, &TfrmMount::ndlElStartChange);
    ndlElStop->OnChange = Bind(this, &TfrmMount::ndlElStopChange);
    OnClicked(btnReset, Bind(this, &TfrmMount::btnResetClick));
    // At creation the settings are loaded, or the first-run defaults applied; at close they are
    // saved.
    OnCreate = Bind(this, &TfrmMount::FormCreate);
    OnClose = Bind(this, &TfrmMount::FormClose);
}
