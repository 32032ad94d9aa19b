// The sky map window's controls as laid out, and its creation.

#include "skymap/uSkyMap.h"

#include "platform/Controls.h"
#include "platform/Switches.h"
#include "platform/WindowKit.h"
#include "skymap/chart_mapping.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <cmath>
#include <numbers>

// The chart lives in a static library: nothing refers to its resource
// initialiser, so call it by name.
static void loadChartResource()
{
    Q_INIT_RESOURCE(skychart);
}

namespace {

// With auto-fill on, the panel paints its own palette background rather than showing its parent's.
QWidget* panel(QWidget* parent, const QRect& at)
{
    auto* p = new QWidget(parent);
    p->setAutoFillBackground(true);
    p->setGeometry(at);
    return p;
}

// The hint's short text, before the "|", is the tooltip.
void setHint(QWidget* w, const QString& hint)
{
    // For example, "Close Map|Close this picture" gives the tooltip "Close Map"; a hint with no
    // "|" is used whole.
    w->setToolTip(hint.section('|', 0, 0));
}

TStatusBar* statusBar(QWidget* parent, const QRect& at, const QString& hint,
                      std::initializer_list<std::pair<int, const char*>> panels)
{
    auto* bar = new TStatusBar(parent);
    bar->setGeometry(at);
    // Panels are added in list order, so the first pair is panel 0; the read-outs are written and
    // read by that index.
    for (const auto& [width, text] : panels)
        bar->addPanel(width, text);
    setHint(bar, hint);
    return bar;
}

QPixmap glyph(const std::function<void(QPainter&)>& draw)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pm;
}

// A five-pointed yellow star.
QPixmap starGlyph()
{
    return glyph([](QPainter& p) {
        QPolygonF star;
        // Ten vertices alternate between the outer radius 7.5 and the inner radius 3.2, 36 degrees
        // apart, starting straight up: i = 0 gives the top point (8, 1).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.2 : 7.5;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(128, 96, 0), 1));
        p.setBrush(QColor(255, 215, 0));
        p.drawPolygon(star);
    });
}

// A dish on its stand.
QPixmap antennaGlyph()
{
    return glyph([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.4));
        // The stand is two legs running from (8, 9) down to the bottom row at y = 15.
        p.drawLine(QPointF(8, 9), QPointF(5, 15));
        p.drawLine(QPointF(8, 9), QPointF(11, 15));
        p.setBrush(QColor(192, 192, 192));
        QPainterPath dish;
        // The bowl is a curve from (1, 3) to (14, 9) bent toward (4, 13), closed by a straight
        // chord; the line after it is the feed arm.
        dish.moveTo(1, 3);
        dish.quadTo(4, 13, 14, 9);
        dish.closeSubpath();
        p.drawPath(dish);
        p.drawLine(QPointF(7.5, 8), QPointF(11, 2));
    });
}

QPushButton* bitButton(QWidget* parent, const QRect& at, const QPixmap& glyph, const QString& hint)
{
    // The caption is a single space, so the button shows little but its glyph.
    auto* b = new QPushButton(" ", parent);
    b->setGeometry(at);
    b->setIcon(QIcon(glyph));
    b->setIconSize(QSize(16, 16));
    b->setLayoutDirection(Qt::RightToLeft);  // the glyph right of the caption
    // With tab focus only, a click does not take the keyboard focus.
    b->setFocusPolicy(Qt::TabFocus);
    setHint(b, hint);
    return b;
}

}  // namespace

void TfrmSkyMap::buildControls()
{
    setCaption("S K Y   M A P");
    // A tool window with a title and a close box, and no minimise or maximise boxes.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont(11));
    setLeft(920);
    setTop(0);
    resize(1003, 566);

    pnlControls = panel(this, QRect(0, 0, 1003, 26));
    auto* mapControls = new QFrame(pnlControls);
    mapControls->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    mapControls->setGeometry(0, 0, 1003, 21);
    pnlMapControls = mapControls;
    btnCloseMap = new QPushButton(" Close Map", pnlMapControls);
    btnCloseMap->setGeometry(7, 2, 58, 17);
    setHint(btnCloseMap, "Close Map|Close this picture");
    // Seven panels: five of 100 pixels for the mouse's RA, DEC, Az, El and HA, then two empty ones
    // of 50.
    statusControls = statusBar(pnlMapControls, QRect(328, 3, 633, 17), "Mouse|Current mouse position",
                               {{100, "RA:"}, {100, "DEC:"}, {100, "Az:"}, {100, "El:"}, {100, "HA:"},
                                {50, ""}, {50, ""}});

    pnlVertScroll = panel(this, QRect(0, 26, 33, 516));
    btnFindStar = bitButton(pnlVertScroll, QRect(3, 129, 25, 25), starGlyph(), "Star|Current Star Finder");
    btnFindAnt = bitButton(pnlVertScroll, QRect(3, 153, 25, 25), antennaGlyph(),
                           "Antenna|Current Antenna Finder");
    ledLocked = new TLed(pnlVertScroll);
    ledLocked->setGeometry(8, 200, 73, 33);
    swSearch = new TToggleSwitch(pnlVertScroll);
    swSearch->setGeometry(3, 263, 25, 57);
    swSearch->Vertical = true;
    swSearch->TextOn = "1";
    swSearch->TextOff = "0";
    swSearch->ColorOn = clSkyLime;
    swSearch->ColorOff = QColor(255, 0, 0);

    pnlSkyMap = panel(this, QRect(33, 26, 950, 490));
    FillBackground(pnlSkyMap, Qt::black);
    loadChartResource();
    QImage chart(":/skymap/skychart.png");
    // If the chart resource cannot be loaded, a black image of the chart's own size stands in, so
    // the map still has a picture of the expected size to draw on.
    if (chart.isNull()) {
        chart = QImage(starchart::kChartWidth, starchart::kChartHeight, QImage::Format_RGB32);
        chart.fill(Qt::black);
    }
    imgSkyMap = new TImage(pnlSkyMap);
    imgSkyMap->setPicture(chart);
    // imgTemp gets the same chart but belongs to the window, not to the chart panel, and is
    // hidden.
    imgTemp = new TImage(this);
    imgTemp->setPicture(chart);
    imgTemp->hide();

    pnlStatusBars = panel(this, QRect(0, 542, 1003, 24));
    lblAnt = new QLabel("Ant Pos (Left Clk)", pnlStatusBars);
    lblAnt->move(8, 8);
    lblAnt->adjustSize();
    sbAnt = statusBar(pnlStatusBars, QRect(97, 6, 360, 17), "Antenna|Current antenna position",
                      {{70, "RA:"}, {70, "DEC:"}, {70, "Az:"}, {70, "El:"}, {70, "Hr:"}});
    lblStar = new QLabel("Star Pos (Right Clk)", pnlStatusBars);
    lblStar->move(496, 8);
    lblStar->adjustSize();
    sbStar = statusBar(pnlStatusBars, QRect(608, 6, 353, 17), "Star|Current Star position",
                       {{70, "RA:"}, {70, "DEC:"}, {70, "Az:"}, {70, "El:"}, {50, "Hr:"}});
}

void TfrmSkyMap::bindHandlers()
{
    // FormCreate runs only when OnCreate is fired; until then the scales stay zero.
    OnCreate = Bind(this, &TfrmSkyMap::FormCreate);
    OnClicked(btnCloseMap, Bind(this, &TfrmSkyMap::btnCloseMapClick));
    OnClicked(btnFindStar, Bind(this, &TfrmSkyMap::btnFindStarClick));
    OnClicked(btnFindAnt, Bind(this, &TfrmSkyMap::btnFindAntClick));
    swSearch->OnStatusChanged = Bind(this, &TfrmSkyMap::swSearchStatusChanged);
    imgSkyMap->OnMouseMove = Bind(this, &TfrmSkyMap::imgSkyMapMouseMove);
    imgSkyMap->OnMouseDown = Bind(this, &TfrmSkyMap::imgSkyMapMouseDown);
}

void TfrmSkyMap::FormCreate(QObject*)
{
    // The panel is put right of the side column and below the top bar: at (33, 26), 950 x 490.
    // Each resize changes one side and keeps the other.
    pnlSkyMap->move(pnlVertScroll->width(), pnlControls->height());
    pnlSkyMap->resize(950, pnlSkyMap->height());
    pnlSkyMap->resize(pnlSkyMap->width(), 490);
    // The image's y becomes 26 - 26 = 0, and its x below becomes 33 - 33 = 0, so it sits at the
    // panel's top left corner; imgTemp follows each move.
    imgSkyMap->move(imgSkyMap->x(), pnlSkyMap->y() - pnlControls->height());
    imgTemp->move(imgTemp->x(), imgSkyMap->y());
    imgSkyMap->move(pnlSkyMap->x() - pnlVertScroll->width(), imgSkyMap->y());
    imgTemp->move(imgSkyMap->x(), imgTemp->y());
    // Both images become 942 x 485, a little smaller than the 950 x 490 panel.
    imgSkyMap->resize(imgSkyMap->width(), 485);
    imgTemp->resize(imgTemp->width(), 485);
    imgSkyMap->resize(942, imgSkyMap->height());
    imgTemp->resize(942, imgTemp->height());
    pnlVertScroll->resize(pnlVertScroll->width(), pnlSkyMap->height());
    // Read only after the resizes, so the scales fit the final image: 942 / 24 = 39.25 pixels per
    // hour of RA, 485 / 180 ≈ 2.694 pixels per degree, ≈ 0.371 degrees per pixel.
    const int W = imgSkyMap->width(), H = imgSkyMap->height();
    RAPixPerHour = W / 24.0;
    DECPixPerDeg = H / 180.0;
    DECDegPerPix = 1 / DECPixPerDeg;
    // The window's laid-out 1003 x 566 (the panel's size + 20 across, + the
    // inner top bar + 55 down) is its outer size, frame included. Here the
    // inside is sized: it fits the bars and the chart panel exactly, the
    // bottom bar right under the panel. A tool window keeps its size; the
    // bars follow it.
    setFixedSize(pnlSkyMap->x() + pnlSkyMap->width(),
                 pnlSkyMap->y() + pnlSkyMap->height() + pnlStatusBars->height());
    // With the inside fixed at 33 + 950 = 983 by 26 + 490 + 24 = 540, both top bars are stretched
    // to 983 across.
    pnlControls->resize(width(), pnlControls->height());
    pnlMapControls->resize(width(), pnlMapControls->height());
    // The bottom bar goes to y = 540 - 24 = 516, which is 26 + 490, the panel's lower edge.
    pnlStatusBars->setGeometry(0, height() - pnlStatusBars->height(), width(), pnlStatusBars->height());
    // The window stays hidden after creation.
    setVisible(false);
}
