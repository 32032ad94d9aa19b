// A picture of the sky map as the operator sees it in Sim: a fixed moment,
// tracking on, a star chosen with a right click, one redraw.
//   skymap-screenshot FILE.png
// Runs with a temporary settings folder; on the offscreen platform unless
// another is set (under Xvfb: QT_QPA_PLATFORM=xcb).

#include "app/Antenna.h"
#include "app/uAntenna.h"
#include "astro/UtcClock.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "skymap/uSkyMap.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    if (argc != 2) {
        std::fputs("usage: skymap-screenshot FILE.png\n", stderr);
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    astro::FixedUtcClock clock(astro::makeUtc(2024, 3, 20, 21, 30, 0));
    astro::ScopedUtcClock useClock(clock);

    CreateAntennaWindows();
    frmMount->setAzimuth(140);
    frmMount->setElevation(35);
    frmAntenna->mnuSkyMap->trigger();
    TImage* chart = frmSkyMap->imgSkyMap;
    const QPoint star(820, 150);
    for (const auto type : {QEvent::MouseMove, QEvent::MouseButtonPress}) {
        const auto button = type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
        QMouseEvent e(type, star, chart->mapToGlobal(star), button, button, Qt::NoModifier);
        QApplication::sendEvent(chart, &e);
    }
    frmSkyMap->swSearch->Click();
    // The antenna's RA read-out follows the symbol of the redraw before.
    frmSkyMap->DrawSearchArea();
    frmSkyMap->DrawSearchArea();
    for (int i = 0; i < 20; ++i) {
        qt.processEvents();
        QThread::msleep(10);
    }
    if (!frmSkyMap->grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "skymap-screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    Application->DestroyForms();
    return 0;
}
