// Writes pictures of the windows as the program creates them, and one of
// the sky map as the operator sees it in use (a fixed moment, tracking on,
// a star chosen with a right click):
//   antenna-screenshots DIR
// Runs with a temporary settings folder, so the user's settings stay as
// they are. Meant for the offscreen platform.

#include "app/Antenna.h"
#include "app/uAbout.h"
#include "app/uAntenna.h"
#include "astro/UtcClock.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "skymap/uSkyMap.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>

static bool save(QWidget* w, const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name);
    if (!w->grab().save(path, "PNG")) {
        std::fprintf(stderr, "antenna-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    if (argc != 2) {
        std::fputs("usage: antenna-screenshots DIR\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

    CreateAntennaWindows();
    frmAntenna->show();
    frmAntenna->mnuAbout->trigger();
    frmAntenna->mnuMount->trigger();
    frmAntenna->mnuSkyMap->trigger();
    qt.processEvents();
    bool ok = save(frmAntenna, dir, "main-window.png");
    ok = save(frmAbout, dir, "about-box.png") && ok;
    ok = save(frmMount, dir, "mount-window.png") && ok;
    ok = save(frmSkyMap, dir, "sky-map.png") && ok;

    astro::FixedUtcClock clock(astro::makeUtc(2024, 3, 20, 21, 30, 0));
    astro::ScopedUtcClock useClock(clock);
    frmMount->setAzimuth(140);
    frmMount->setElevation(35);
    QWidget* chart = frmSkyMap->imgSkyMap;
    const QPoint star(820, 150);
    for (const auto type : {QEvent::MouseMove, QEvent::MouseButtonPress}) {
        const auto button = type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
        QMouseEvent e(type, star, chart->mapToGlobal(star), button, button, Qt::NoModifier);
        QApplication::sendEvent(chart, &e);
    }
    frmSkyMap->swSearch->Click();
    // The antenna's read-outs follow the symbol of the redraw before.
    frmSkyMap->DrawSearchArea();
    frmSkyMap->DrawSearchArea();
    qt.processEvents();
    ok = save(frmSkyMap, dir, "sky-map-tracking.png") && ok;
    Application->DestroyForms();
    return ok ? 0 : 1;
}
