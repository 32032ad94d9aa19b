#pragma once
// The program against the emulated modules, through the real rotor library
// on a pseudo-terminal, with the timers running. Time runs scaled so a
// session takes seconds; every wait is for a condition, with a deadline
// generous enough for a loaded machine.

#include "app/tests/AppTestFixture.h"
#include "motor/ServoNet.h"
#include "motor/emulator/PtyServer.h"
#include "motor/rotor/Rotor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

inline constexpr double kTimeScale = 40;  // simulated seconds per real second
inline constexpr int kPort = 97;          // the first of ANTENNA_EXTRA_PORTS

// Lets the message loop run until `done` holds or the deadline passes.
inline bool waitFor(const std::function<bool()>& done, int seconds = 60)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

class RunEndToEnd : public AppWindows {
protected:
    void SetUp() override
    {
        ServoNet::setRotorApi(ServoNet::realRotorApi());
        ServoNet::FFilter = false;
        ServoNet::AzOpenLoop = ServoNet::ElOpenLoop = false;
        // Room for a loaded machine; a lost line is reported at once anyway.
        rotor::setReplyTimeout(std::chrono::milliseconds(1000));
        startEmulator(3);
        CreateAntennaWindows();
        w = frmAntenna;
        usePort();
    }
    void TearDown() override
    {
        AppWindows::TearDown();
        NetShutdown();
        qunsetenv("ANTENNA_EXTRA_PORTS");
    }

    // The modules on a fresh pseudo-terminal, listed as port 97; paced at
    // the line's rate so the motors move between two reads as on hardware.
    void startEmulator(int modules, double homeDistance = 3000)
    {
        server.reset();
        station = std::make_unique<rotor::emu::Station>(rotor::emu::StationConfig{
            .modules = modules, .homeDistance = homeDistance, .timeScale = kTimeScale});
        server = std::make_unique<rotor::emu::PtyServer>(*station, true);
        qputenv("ANTENNA_EXTRA_PORTS", QByteArray::fromStdString(server->devicePath()));
    }
    void usePort()
    {
        w->comPorts.Reload();
        w->comPorts.ComPortNo = kPort;
    }
    void clickSwitch(int position) { HandleEvent([&] { w->swOnOff->ClickAt(position); }); }
    void clickFilter() { HandleEvent([&] { w->swFilter->Click(); }); }
    bool homed() const { return w->FMode == antRun && w->GetReady() && w->tmrStatus->Enabled(); }

    std::unique_ptr<rotor::emu::Station> station;
    std::unique_ptr<rotor::emu::PtyServer> server;
    TfrmAntenna* w = nullptr;
};
