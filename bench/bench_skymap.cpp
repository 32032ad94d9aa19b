// One sky map redraw, as the status tick makes it every 5 ms in Sim: about
// 1,100 conversions each reading the clock, the copy of the clean chart and
// the strokes; hidden and shown. Beside it the floor: the same copy and the
// same conversions with their pixel mapping, drawing nothing, measured first
// and in a clean vector state, so that nothing the drawing leaves behind
// slows it. The summary prints the medians and each redraw's ratio to it.
#include <benchmark/benchmark.h>

#include "app/Antenna.h"
#include "astro/uTime.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "platform/NumEdit.h"
#include "skymap/VectorState.h"
#include "skymap/uSkyMap.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace {

void redraw(benchmark::State& state, bool shown, bool painted)
{
    frmSkyMap->setVisible(shown);
    frmSkyMap->setSearching(true);
    frmSkyMap->setStarRa(5.5f);
    frmSkyMap->setStarDEC(22.0f);
    for (auto _ : state) {
        frmSkyMap->DrawSearchArea();
        // The repaint it asks for runs later, from the event loop.
        if (painted) QCoreApplication::processEvents();
    }
    frmSkyMap->setSearching(false);
    frmSkyMap->setVisible(false);
}

void BM_DrawSearchArea_Hidden(benchmark::State& state) { redraw(state, false, false); }
void BM_DrawSearchArea_Shown(benchmark::State& state) { redraw(state, true, false); }
// With the window's repaint: the chart once more onto the screen, and the
// read-outs and the LED.
void BM_DrawSearchArea_ShownAndPainted(benchmark::State& state) { redraw(state, true, true); }

// The conversions of one redraw with their mapping: three in the refresh,
// five for the antenna, 943 for the limit curve, the zone's two closing
// passes and its two edges.
void conversionsOfOneRedraw(TfrmSkyMap* w, TfrmMount* m)
{
    const float lat = m->FLatitude, lon = m->FLongitude;
    float ra, dec, az, el;
    int x, y;
    const auto point = [&](float a, float e) {
        AzElToRaDec(a, e, lat, lon, ra, dec);
        w->RAToPix(ra, x);
        w->DECToPix(dec, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    };
    for (int i = 0; i < 2; ++i) RaDecToAzEl(5.5f, 22.0f, lat, lon, az, el);
    benchmark::DoNotOptimize(az);
    for (int i = 0; i < 6; ++i) point(static_cast<float>(m->getAzBlack()), static_cast<float>(m->getElBlack()));
    point(m->getAzStart(), m->getElStart());
    for (int X = 941; X >= 0; --X) point(static_cast<float>(X), m->getElStart());
    const int zoneFrom = static_cast<int>(std::trunc(m->getAzStop()));
    const int zoneTo = static_cast<int>(std::trunc(m->getAzStart()));
    for (const float limit : {m->getElStart(), m->getElStop()})
        for (int X = zoneFrom; X <= zoneTo; ++X) point(static_cast<float>(X), limit);
    for (const float edge : {m->getAzStop(), m->getAzStart()}) {
        point(edge, m->getElStop());
        for (int X = static_cast<int>(m->getElStop()); X >= static_cast<int>(m->getElStart()); --X)
            point(edge, static_cast<float>(X));
    }
}

void BM_Floor_CopyAndConversions(benchmark::State& state)
{
    QImage& shown = frmSkyMap->imgSkyMap->Picture();
    const QImage& clean = frmSkyMap->imgTemp->Picture();
    // Whatever painted before (the windows' creation) leaves nothing here.
    skymap::clearUpperVectorState();
    for (auto _ : state) {
        std::memcpy(shown.bits(), clean.constBits(), static_cast<size_t>(clean.sizeInBytes()));
        benchmark::ClobberMemory();
        conversionsOfOneRedraw(frmSkyMap, frmMount);
    }
}

// The floor first: the benchmarks run in this order.
BENCHMARK(BM_Floor_CopyAndConversions)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSearchArea_Hidden)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSearchArea_Shown)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSearchArea_ShownAndPainted)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps the medians for the summary.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;  // in the runs' unit, ms
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;  // the user's own settings stay as they are
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    CreateAntennaWindows();
    frmMount->nsElStart->setValue(9);
    frmMount->nsElStop->setValue(90);

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& m = reporter.medians;
    const auto get = [&](const char* name) {
        const auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };
    const double floor = get("BM_Floor_CopyAndConversions");
    if (floor > 0) {
        std::printf("\nfloor median %.3f ms\n", floor);
        const std::pair<const char*, const char*> redraws[] = {
            {"BM_DrawSearchArea_Hidden", "hidden"},
            {"BM_DrawSearchArea_Shown", "shown"},
            {"BM_DrawSearchArea_ShownAndPainted", "shown with its repaint"},
        };
        for (const auto& [name, label] : redraws)
            if (const double t = get(name); t > 0)
                std::printf("redraw %s: median %.3f ms, %.2f x the floor\n", label, t, t / floor);
        std::printf("(goal: under 0.5 ms and within 1.5 x the floor)\n");
    }
    Application->DestroyForms();
    benchmark::Shutdown();
    return 0;
}
