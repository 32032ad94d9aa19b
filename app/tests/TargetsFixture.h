#pragma once
// The main window with its targets at hand: a standing pose, the chain's
// log of box events, commanded angles and beeps in order.

#include "app/tests/AppTestFixture.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/testing/QtPrinters.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

inline std::string entry(const char* what, double v)
{
    std::ostringstream s;
    s << what << ' ' << v;  // six significant digits: 0.1 for 20.1 - 20
    return s.str();
}

// Counts the beeps and writes them into the chain's log, so that a beep's
// place among the conversions shows.
class BeepLog : public platform::testing::RecordingDesktop {
public:
    explicit BeepLog(Log& log) : log(log) {}
    void beep(unsigned type) override
    {
        RecordingDesktop::beep(type);
        log.push_back("beep");
    }

private:
    Log& log;
};

// Both axes: target hand, target box, commanded motor angle.
struct Pose {
    double azHand, azBox, azCmd, elHand, elBox, elCmd;
};

inline std::ostream& operator<<(std::ostream& o, const Pose& p)
{
    return o << "az " << p.azHand << '/' << p.azBox << " -> " << p.azCmd << ", el " << p.elHand << '/'
             << p.elBox << " -> " << p.elCmd;
}

// First run: Az El mount, zone centre 180 width 10 (175 to 185), limits set
// by each test.
class Targets : public AppWindows {
protected:
    void SetUp() override
    {
        CreateAntennaWindows();
        w = frmAntenna;
        m = frmMount;
        setLimits(20, 90);
        stand(100, 50);
    }

    // Kept in order for the mount window's cross-check on the way.
    void setLimits(double S, double E)
    {
        m->nsElStop->setValue(90);
        m->nsElStart->setValue(S);
        m->nsElStop->setValue(E);
    }
    void setZone(double centre, double width)
    {
        m->ndlZone->setValue(centre);
        m->nsZoneWidth->setValue(width);
    }
    // Standing targets; the log and the beeps start afresh.
    void stand(double az, double el)
    {
        w->SetElYellow(el);
        w->ndlAzYellow->setValue(az);
        log.clear();
        beeps.beeps = 0;
    }

    Pose pose() const
    {
        return {w->ndlAzYellow->Value(), w->neAz->Value(), w->getAzMotorRed(),
                w->ndlElYellow->Value(), w->neEl->Value(), w->getElMotorRed()};
    }
    void expectPose(const Pose& want) const
    {
        const Pose got = pose();
        const double tol = 1e-9;
        EXPECT_NEAR(got.azHand, want.azHand, tol) << got;
        EXPECT_NEAR(got.azBox, want.azBox, tol) << got;
        EXPECT_NEAR(got.azCmd, want.azCmd, tol) << got;
        EXPECT_NEAR(got.elHand, want.elHand, tol) << got;
        EXPECT_NEAR(got.elBox, want.elBox, tol) << got;
        EXPECT_NEAR(got.elCmd, want.elCmd, tol) << got;
    }

    // Logs the boxes' events and every commanded angle, in order.
    void recordChain()
    {
        for (auto [box, name] : {std::pair{w->neAz, "az box"}, {w->neEl, "el box"}}) {
            auto handler = box->OnValueChanged;
            box->OnValueChanged = [this, box, name, handler](QObject* s) {
                log.push_back(entry(name, box->Value()));
                handler(s);
            };
        }
        for (auto [hand, name] : {std::pair{w->ndlAzMotorRed, "az cmd"}, {w->ndlElMotorRed, "el cmd"}}) {
            auto handler = hand->OnChange;
            hand->OnChange = [this, name, handler](TGaugeHand* s, double v, double lo, double hi) {
                log.push_back(entry(name, v));
                handler(s, v, lo, hi);
            };
        }
    }

    TfrmAntenna* w = nullptr;
    TfrmMount* m = nullptr;
    Log log;
    BeepLog beeps{log};
};
