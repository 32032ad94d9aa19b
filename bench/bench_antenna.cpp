// The main window's status tick: one Sim tick (all its steps, the sky map's
// redraw included) against the 5 ms interval, one Run tick against the
// emulated modules (CPU time and bytes on the wire against the wire time),
// and a Sim soak that runs the program's own tick loop and watches memory.

#include "app/Antenna.h"
#include "app/uAntenna.h"
#include "astro/uTime.h"
#include "motor/ServoNet.h"
#include "motor/emulator/PtyServer.h"
#include "motor/rotor/Rotor.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/testing/TestDesktop.h"
#include "skymap/uSkyMap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program's windows on a scratch settings folder, errors and beeps
// recorded instead of shown.
struct Program {
    platform::testing::TempConfigHome home;
    platform::testing::RecordingDesktop desktop;
    Program()
    {
        ServoNet::setRotorApi(ServoNet::realRotorApi());
        CreateAntennaWindows();
    }
    ~Program()
    {
        if (Application) Application->DestroyForms();
        NetShutdown();
    }
    TfrmAntenna& w() { return *frmAntenna; }
    void clickSwitch(int position) { HandleEvent([&] { frmAntenna->swOnOff->ClickAt(position); }); }
};

// Keeps both simulated axes moving: the commands swing between the ends.
void keepMoving(TfrmAntenna& w)
{
    if (w.ledHome->Caption() == "Go Home") {
        const bool up = w.gAzMotor->Value() < 90;
        w.ndlAzMotorRed->setValue(up ? 175 : 5);
        w.ndlElMotorRed->setValue(up ? 85 : 5);
    }
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Points the antenna at a star through tracking and waits, ticking, until
// both axes rest on it with the lock lamp lime.
bool trackToRest(TfrmAntenna& w)
{
    float ra, dec;
    AzElToRaDec(120, 45, frmMount->FLatitude, frmMount->FLongitude, ra, dec);
    frmSkyMap->setStarRa(ra);
    frmSkyMap->setStarDEC(dec);
    frmSkyMap->setSearching(true);
    for (int settle = 0; settle < 100000; ++settle) {
        w.tmrStatusTimer(nullptr);
        if (w.ledHome->Caption() == "Go Home" && frmSkyMap->ledLocked->ColorOn == clSkyLime)
            return true;
    }
    return false;
}

// Arg 1: the main window shown, and the repaint that the tick causes
// counted with it (offscreen). Arg 2: shown, with both axes at rest, where a
// tick changes no more than the status LED. Arg 3: as 2, with the sky map
// shown too and tracking a star, the antenna resting on it.
void SimTick(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    const bool atRest = state.range(0) >= 2;
    const bool tracking = state.range(0) == 3;
    Program p;
    TfrmAntenna& w = p.w();
    if (shown) {
        w.show();
        if (tracking) frmSkyMap->show();
        QCoreApplication::processEvents();
    }
    p.clickSwitch(2);
    w.tmrStatus->setEnabled(false);  // ticks are driven here
    if (tracking && !trackToRest(w)) {
        state.SkipWithError("the antenna did not come to rest on the star");
        return;
    }
    for (int settle = 0; atRest && settle < 100000 && w.ledHome->Caption() != "Go Home"; ++settle)
        w.tmrStatusTimer(nullptr);
    if (shown) QCoreApplication::processEvents();
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        w.tmrStatusTimer(nullptr);
        if (shown) QCoreApplication::processEvents();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (atRest) continue;
        state.PauseTiming();
        keepMoving(w);
        state.ResumeTiming();
    }
    std::nth_element(us.begin(), us.begin() + long(us.size() / 2), us.end());
    const double median = us[us.size() / 2];
    state.counters["median_us"] = median;
    state.counters["share_of_5ms_pct"] = median / 5000.0 * 100.0;
}
BENCHMARK(SimTick)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void RunTick(benchmark::State& state)
{
    const int baud = int(state.range(0));
    rotor::emu::Station station({.modules = 3, .homeDistance = 600, .timeScale = 50});
    rotor::emu::PtyServer server(station);
    qputenv("ANTENNA_EXTRA_PORTS", QByteArray::fromStdString(server.devicePath()));
    Program p;
    TfrmAntenna& w = p.w();
    w.comPorts.Reload();
    w.comPorts.ComPortNo = 97;
    w.comPorts.BaudRate = baud;
    p.clickSwitch(0);
    QElapsedTimer clock;
    clock.start();
    while (!(w.GetReady() && w.tmrStatus->Enabled()) && clock.elapsed() < 30000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!w.GetReady()) {
        state.SkipWithError("homing against the emulator did not end");
        return;
    }
    w.tmrStatus->setEnabled(false);  // ticks are driven here
    w.ndlAzYellow->setValue(100);
    const uint64_t before = station.bytesOnWire();
    for (auto _ : state)
        w.tmrStatusTimer(nullptr);
    const double perTick = double(station.bytesOnWire() - before) / double(state.iterations());
    state.counters["bytes_per_tick"] = perTick;
    // The same bytes on a real line, ten bits per byte, against the 150 ms interval.
    state.counters["wire_ms"] = perTick * 10.0 / baud * 1000.0;
    state.counters["wire_share_of_150ms_pct"] = perTick * 10.0 / baud * 1000.0 / 150.0 * 100.0;
    state.counters["errors"] = double(p.desktop.errors.size());
    qunsetenv("ANTENNA_EXTRA_PORTS");
}
// CPU time is the GUI thread's alone: the emulated modules answer from their
// own thread in this process, which is not the program's work.
BENCHMARK(RunTick)->Arg(19200)->Arg(115200)->Unit(benchmark::kMicrosecond);

// The program's own loop in Sim for SOAK_MINUTES (2 unless set): the 5 ms
// timer ticks, the axes kept moving; memory must stay flat.
void SimSoak(benchmark::State& state)
{
    double minutes = 2;
    if (const QByteArray env = qgetenv("SOAK_MINUTES"); !env.isEmpty()) minutes = env.toDouble();
    Program p;
    TfrmAntenna& w = p.w();
    p.clickSwitch(2);
    long startKiB = 0, endKiB = 0;
    int ticks = 0;
    for (auto _ : state) {
        // Count ticks through the status LED, which every tick toggles.
        QTimer watch;
        bool led = w.ledStatusTick->Checked();
        QObject::connect(&watch, &QTimer::timeout, [&] { keepMoving(w); });
        watch.start(50);
        // Settle first, so start-up allocations do not count as growth.
        QEventLoop settle;
        QTimer::singleShot(2000, &settle, &QEventLoop::quit);
        settle.exec();
        startKiB = residentKiB();
        std::printf("SimSoak: resident %ld KiB at start, running %.1f minutes\n", startKiB, minutes);
        std::fflush(stdout);
        QTimer counter;
        counter.setTimerType(Qt::PreciseTimer);
        QObject::connect(&counter, &QTimer::timeout, [&] {
            if (w.ledStatusTick->Checked() != led) ++ticks;
            led = w.ledStatusTick->Checked();
        });
        counter.start(1);
        QEventLoop loop;
        QTimer::singleShot(int(minutes * 60000), &loop, &QEventLoop::quit);
        loop.exec();
        endKiB = residentKiB();
        std::printf("SimSoak: resident %ld KiB at end\n", endKiB);
    }
    state.counters["rss_start_KiB"] = double(startKiB);
    state.counters["rss_end_KiB"] = double(endKiB);
    state.counters["rss_growth_KiB"] = double(endKiB - startKiB);
    state.counters["ticks_per_s"] = ticks / (minutes * 60);
}
BENCHMARK(SimSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
