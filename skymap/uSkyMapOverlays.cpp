// What the sky map draws over its clean chart: the star's X, the antenna's
// + with its beam, the elevation-limit curve, the keep-out zone's outline
// and the L4/L5 labels.

#include "skymap/uSkyMap.h"

#include "astro/UtcClock.h"
#include "astro/uTime.h"
#include "mount/uMount.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

// One sixth of a sidereal year, in whole seconds.
constexpr long long intsec60Deg = static_cast<long long>(secSIyear);

// The local present moment moved by `shift`, to the second. The shift is
// added to the local date and time as they stand, so a change of summer
// time in between does not move the result by the hour.
TTimeSet localTimeSet(std::chrono::seconds shift)
{
    const auto t = std::chrono::floor<std::chrono::seconds>(astro::utcNow());
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    const std::time_t shiftedWall = timegm(&local) + shift.count();
    std::tm shifted{};
    gmtime_r(&shiftedWall, &shifted);
    return {static_cast<std::uint16_t>(shifted.tm_year + 1900), static_cast<std::uint16_t>(shifted.tm_mon + 1),
            static_cast<std::uint16_t>(shifted.tm_mday), static_cast<std::uint16_t>(shifted.tm_hour),
            static_cast<std::uint16_t>(shifted.tm_min), static_cast<std::uint16_t>(shifted.tm_sec), 0};
}

}  // namespace

void TfrmSkyMap::setSymbolPen()
{
    // White, one pixel: every pixel the pen touches becomes white.
    canvas()->setPenColor(clSkyWhite);
}

void TfrmSkyMap::DrawCross(TCanvas*, int X, int Y, int)
{
    // The pen is the caller's; the canvas and colour change nothing.
    TCanvas* c = canvas();
    c->MoveTo(X, Y - 2);
    c->LineTo(X, Y - 7);
    c->MoveTo(X + 2, Y);
    c->LineTo(X + 7, Y);
    c->MoveTo(X, Y + 2);
    c->LineTo(X, Y + 7);
    c->MoveTo(X - 2, Y);
    c->LineTo(X - 7, Y);
}

void TfrmSkyMap::DrawStar()
{
    setSymbolPen();
    int X, Y;
    RAToPix(FStarRA, X);
    DECToPix(FStarDEC, Y);
    TCanvas* c = canvas();
    c->MoveTo(X - 2, Y - 2);
    c->LineTo(X - 7, Y - 7);
    c->MoveTo(X + 2, Y + 2);
    c->LineTo(X + 7, Y + 7);
    c->MoveTo(X - 2, Y + 2);
    c->LineTo(X - 7, Y + 7);
    c->MoveTo(X + 2, Y - 2);
    c->LineTo(X + 7, Y - 7);
}

void TfrmSkyMap::DrawAntenna()
{
    setSymbolPen();
    const float lat = frmMount->FLatitude, lon = frmMount->FLongitude;
    float DEC;
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack()), static_cast<float>(frmMount->getElBlack()), lat, lon,
                FAntRA, DEC);
    int X, Y;
    RAToPix(FAntRA, X);
    DECToPix(DEC, Y);
    DrawCross(canvas(), X, Y, 0x00FFFF);

    // The box reaches a whole beam width each way; each end asks anew.
    float ra, dec;
    int BWX1, BWY1, BWX2, BWY2;
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack() - frmMount->getHPBW()),
                static_cast<float>(frmMount->getElBlack()), lat, lon, ra, dec);
    RAToPix(ra, BWX1);
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack()),
                static_cast<float>(frmMount->getElBlack() - frmMount->getHPBW()), lat, lon, ra, dec);
    DECToPix(dec, BWY1);
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack() + frmMount->getHPBW()),
                static_cast<float>(frmMount->getElBlack()), lat, lon, ra, dec);
    RAToPix(ra, BWX2);
    AzElToRaDec(static_cast<float>(frmMount->getAzBlack()),
                static_cast<float>(frmMount->getElBlack() + frmMount->getHPBW()), lat, lon, ra, dec);
    DECToPix(dec, BWY2);

    // A beam across RA 0 h is one small ellipse cut at the chart's edge and
    // continued at the other, not one spanning the chart.
    const skymap::BeamBoxes boxes = skymap::beamBoxes(X, BWX1, BWY1, BWX2, BWY2, imgSkyMap->width());
    for (int i = 0; i < boxes.count; ++i) {
        const skymap::Box& b = boxes.box[i];
        canvas()->Ellipse(b.x1, b.y1, b.x2, b.y2);
    }
}

void TfrmSkyMap::startCurve(float az0, float el0, skymap::JumpRule& rule)
{
    float ra, dec;
    AzElToRaDec(az0, el0, frmMount->FLatitude, frmMount->FLongitude, ra, dec);
    int x, y;
    RAToPix(ra, x);
    DECToPix(dec, y);
    canvas()->MoveTo(x, y);
    rule = skymap::JumpRule(x);
}

void TfrmSkyMap::curveTo(float az, float el, skymap::JumpRule& rule)
{
    float ra, dec;
    AzElToRaDec(az, el, frmMount->FLatitude, frmMount->FLongitude, ra, dec);
    int x, y;
    RAToPix(ra, x);
    DECToPix(dec, y);
    if (rule.drawsTo(x))
        canvas()->LineTo(x, y);
    else
        canvas()->MoveTo(x, y);
}

void TfrmSkyMap::DrawSunrise(float ElMin)
{
    // Opens on the right edge at the DEC of the zone's upper edge on the
    // lower limit, whatever ElMin is.
    float ra, dec;
    AzElToRaDec(frmMount->getAzStart(), frmMount->getElStart(), frmMount->FLatitude, frmMount->FLongitude, ra,
                dec);
    int x, y;
    RAToPix(0, x);
    DECToPix(dec, y);
    canvas()->MoveTo(x, y);
    skymap::JumpRule rule(x);
    // 942 azimuths go round the horizon about 2.6 times; the later turns
    // fall on the first.
    for (int X = 941; X >= 0; --X)
        curveTo(static_cast<float>(X), ElMin, rule);
}

void TfrmSkyMap::drawZoneClosing()
{
    // The zone's bottom and top between its edges, so that it shows as a
    // closed outline between the limits.
    const auto [from, to] = skymap::degreeWalk(frmMount->getAzStop(), frmMount->getAzStart());
    skymap::JumpRule rule(0);
    for (const bool top : {false, true}) {
        const auto limit = [top] { return top ? frmMount->getElStop() : frmMount->getElStart(); };
        startCurve(static_cast<float>(from), limit(), rule);
        for (int X = from + 1; X <= to; ++X)
            curveTo(static_cast<float>(X), limit(), rule);
    }
}

void TfrmSkyMap::drawZoneEdges()
{
    const auto [from, to] = skymap::degreeWalk(frmMount->getElStop(), frmMount->getElStart());
    skymap::JumpRule rule(0);
    for (const bool upper : {false, true}) {
        const auto edge = [upper] { return upper ? frmMount->getAzStart() : frmMount->getAzStop(); };
        startCurve(edge(), frmMount->getElStop(), rule);
        for (int X = from; X >= to; --X)
            curveTo(edge(), static_cast<float>(X), rule);
    }
}

void TfrmSkyMap::DrawL4L5()
{
    struct Label {
        long long shift;
        const char* text;
    };
    for (const Label& l : {Label{intsec60Deg, " L4 "}, Label{-intsec60Deg, " L5 "}}) {
        const TTimeSet when = localTimeSet(std::chrono::seconds(l.shift));
        const TEquatorialStarLoc sun = getSunPosition(when);
        canvas()->setBrushColor(clSkyYellow);
        setSymbolPen();
        int x, y;
        RAToPix(sun.RA, x);
        DECToPix(sun.DEC, y);
        canvas()->TextOut(x, y, l.text);
    }
}
