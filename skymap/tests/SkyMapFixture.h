#pragma once
// The program's windows with the sky map at hand: a fixed clock in UTC, a
// fixed site, limits 9 and 90, and a black chart, so that every white or
// yellow pixel is an overlay.

#include "app/tests/AppTestFixture.h"
#include "astro/UtcClock.h"
#include "astro/uTime.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <ctime>

class SkyMapFixture : public AppWindows {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        oldTz = tz ? tz : "";
        hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        CreateAntennaWindows();
        w = frmSkyMap;
        m = frmMount;
        m->setLatitude(lat);
        m->setLongitude(lon);
        m->nsElStart->setValue(9);
        m->nsElStop->setValue(90);
        m->ndlZone->setValue(180);
        m->nsZoneWidth->setValue(10);
        w->imgTemp->Picture().fill(Qt::black);
        w->imgSkyMap->Picture().fill(Qt::black);
    }
    void TearDown() override
    {
        AppWindows::TearDown();
        if (hadTz) setenv("TZ", oldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    // Where the chart puts a sky position given in azimuth and elevation.
    QPoint pixelOfAzEl(float az, float el)
    {
        float ra, dec;
        AzElToRaDec(az, el, lat, lon, ra, dec);
        return pixelOfRaDec(ra, dec);
    }
    QPoint pixelOfRaDec(float ra, float dec)
    {
        int x, y;
        w->RAToPix(ra, x);
        w->DECToPix(dec, y);
        return {x, y};
    }
    QRgb at(int x, int y) { return w->imgSkyMap->Picture().pixel(x, y); }
    QRgb at(QPoint p) { return at(p.x(), p.y()); }
    bool white(int x, int y) { return at(x, y) == qRgb(255, 255, 255); }
    bool white(QPoint p) { return white(p.x(), p.y()); }
    bool yellow(int x, int y) { return at(x, y) == qRgb(255, 255, 0); }
    // A white pixel at p or next to it (a stroke's rasterisation is Qt's).
    bool whiteNear(QPoint p)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (q.x() >= 0 && q.y() >= 0 && q.x() < 942 && q.y() < 485 && white(q)) return true;
            }
        return false;
    }
    // The longest run of white pixels along any row.
    int widestWhiteRun()
    {
        const QImage& img = w->imgSkyMap->Picture();
        int widest = 0;
        for (int y = 0; y < img.height(); ++y) {
            int run = 0;
            for (int x = 0; x < img.width(); ++x) {
                run = img.pixel(x, y) == qRgb(255, 255, 255) ? run + 1 : 0;
                widest = std::max(widest, run);
            }
        }
        return widest;
    }
    int whiteCount(int x0, int x1)
    {
        int n = 0;
        for (int y = 0; y < 485; ++y)
            for (int x = x0; x <= x1; ++x) n += white(x, y);
        return n;
    }
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, p, w->imgSkyMap->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(w->imgSkyMap, &e);
    }
    void moveTo(QPoint p, Qt::MouseButtons held = Qt::NoButton)
    {
        mouse(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    void press(QPoint p, Qt::MouseButton button) { mouse(QEvent::MouseButtonPress, p, button, button); }
    void pointAntennaAt(float az, float el)
    {
        m->setAzimuth(az);
        m->setElevation(el);
    }

    const float lat = 52.0f, lon = 5.0f;
    astro::FixedUtcClock clock{astro::makeUtc(2024, 3, 20, 21, 30, 0)};
    astro::ScopedUtcClock useClock{clock};
    TfrmSkyMap* w = nullptr;
    TfrmMount* m = nullptr;
    std::string oldTz;
    bool hadTz = false;
};
