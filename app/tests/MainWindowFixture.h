#pragma once
// The program's windows with the servo library replaced by a recording
// stand-in: every library call is logged, answers are scripted. Timers do not
// run by themselves; a test fires their ticks.

#include "app/tests/AppTestFixture.h"
#include "motor/ServoNet.h"
#include "motor/tests/RecordingRotor.h"
#include "mount/uMount.h"

#include <string>
#include <vector>

class MainWindow : public AppWindows {
protected:
    void SetUp() override { restart(); }
    // Fresh windows and a fresh stand-in, as at program start.
    void restart()
    {
        if (Application) Application->DestroyForms();
        recording::script() = recording::Script{};
        ServoNet::setRotorApi(recording::api());
        ServoNet::FFilter = false;
        ServoNet::AzOpenLoop = ServoNet::ElOpenLoop = false;
        CreateAntennaWindows();
        w = frmAntenna;
    }
    void TearDown() override
    {
        AppWindows::TearDown();
        ServoNet::setRotorApi(ServoNet::realRotorApi());
    }

    // As the operator's clicks: whatever escapes goes to the error box.
    void clickSwitch(int position) { HandleEvent([&] { w->swOnOff->ClickAt(position); }); }
    void clickHome() { HandleEvent([&] { w->ledHome->OnClick(w->ledHome); }); }
    void clickFilter() { HandleEvent([&] { w->swFilter->Click(); }); }
    void homingTick() { w->tmrHoming->Fire(); }
    void statusTick() { w->tmrStatus->Fire(); }
    // Run chosen, the modules found, and home found at the first poll.
    void runAndHome()
    {
        clickSwitch(0);
        homingTick();
    }

    std::vector<std::string>& calls() { return recording::script().calls; }
    std::vector<std::string> takeCalls()
    {
        auto c = std::move(calls());
        calls().clear();
        return c;
    }
    static bool has(const std::vector<std::string>& c, const std::string& prefix)
    {
        for (const auto& s : c)
            if (s.rfind(prefix, 0) == 0) return true;
        return false;
    }
    static int count(const std::vector<std::string>& c, const std::string& prefix)
    {
        int n = 0;
        for (const auto& s : c)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }

    TfrmAntenna* w = nullptr;
};
