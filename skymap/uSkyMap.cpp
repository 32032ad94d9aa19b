#include "skymap/uSkyMap.h"

#include "platform/WindowKit.h"
#include "tools/starchart/chart_mapping.h"

#include <QLabel>
#include <QPixmap>

TfrmSkyMap* frmSkyMap = nullptr;

// The chart lives in a static library: nothing refers to its resource
// initialiser, so call it by name.
static void loadChartResource()
{
    Q_INIT_RESOURCE(skychart);
}

namespace {

QWidget* panel(QWidget* parent)
{
    auto* p = new QWidget(parent);
    p->setAutoFillBackground(true);
    return p;
}

}  // namespace

TfrmSkyMap::TfrmSkyMap()
{
    setCaption("S K Y   M A P");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont(11));
    setLeft(920);
    setTop(0);

    pnlControls = panel(this);
    pnlControls->setGeometry(0, 0, 1003, 26);
    pnlVertScroll = panel(this);
    pnlVertScroll->setGeometry(0, 26, 33, 490);
    pnlSkyMap = panel(this);
    FillBackground(pnlSkyMap, Qt::black);
    imgSkyMap = new QLabel(pnlSkyMap);
    imgSkyMap->setScaledContents(true);
    loadChartResource();
    QPixmap chart(":/skymap/skychart.png");
    if (chart.isNull()) {
        chart = QPixmap(starchart::kChartWidth, starchart::kChartHeight);
        chart.fill(Qt::black);
    }
    imgSkyMap->setPixmap(chart);
    pnlStatusBars = panel(this);

    OnCreate = Bind(this, &TfrmSkyMap::FormCreate);
}

void TfrmSkyMap::FormCreate(QObject*)
{
    pnlSkyMap->move(pnlVertScroll->width(), pnlControls->height());
    pnlSkyMap->resize(950, 490);
    const int innerTopBar = 21;
    // A tool window: fixed size.
    setFixedSize(pnlSkyMap->width() + pnlVertScroll->width() + 20,
                 pnlSkyMap->height() + innerTopBar + 55);
    imgSkyMap->setGeometry(0, 0, starchart::kChartWidth, starchart::kChartHeight);
    pnlVertScroll->resize(pnlVertScroll->width(), pnlSkyMap->height());
    pnlStatusBars->setGeometry(0, height() - 24, width(), 24);
    setVisible(false);
}

bool TfrmSkyMap::getNewAntAvailable()
{
    const bool pending = FNewAntAvailable;
    FNewAntAvailable = false;
    return pending;
}

void TfrmSkyMap::DrawSearchArea()
{
    // The overlays come with the chart's redraw.
}
