#include "platform/Application.h"
#include "platform/Gauges.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/TestDesktop.h"
#include "WidgetEvents.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace widgets_test;

namespace {

// What a hand's OnChange saw, one entry per call.
struct ChangeLog {
    struct Call { double value, min, max, heldDuringCall; };
    std::vector<Call> calls;
    void bind(TGaugeHand* h)
    {
        h->OnChange = [this](TGaugeHand* sender, double v, double lo, double hi) {
            calls.push_back({v, lo, hi, sender->Value()});
        };
    }
};

// The main window's azimuth dial: full circle, 0 to 360, two hands.
struct AzimuthDial {
    TAngularGauge gauge;
    TGaugeHand* yellow;
    TGaugeHand* green;
    AzimuthDial()
    {
        gauge.resize(200, 200);
        gauge.setRange(0, 360);
        gauge.setScaleAngles(90, 90);
        gauge.setMajorTicks(13);
        yellow = gauge.addHand();
        green = gauge.addHand();
        yellow->setValue(70);
        green->setValue(200);
    }
    // A point over the scale at value v.
    QPointF at(double v) const { return polar(gauge.Centre(), 90 + v, gauge.Radius() * 0.7); }
};

TEST(GaugeOwnValue, HeldWithinTheRangeExceptWhileLoading)
{
    struct Case {
        double lo, hi, set;
        bool loading;
        double held;
    } cases[] = {
        {0, 360, 400, false, 360}, {0, 90, -5, false, 0}, {0, 90, 45, false, 45},
        {0, 180, 180, false, 180}, {0, 90, 275, true, 275}, {0, 360, -20, true, -20},
    };
    for (const auto& c : cases) {
        TAngularGauge g;
        g.setRange(c.lo, c.hi);
        g.setLoading(c.loading);
        g.setValue(c.set);
        EXPECT_DOUBLE_EQ(g.Value(), c.held) << c.set;
    }

    // The window's value laid out before its range: kept, then brought in.
    TLinearGauge bar;
    bar.setLoading(true);
    bar.setValue(275);
    bar.setRange(0, 90);
    EXPECT_DOUBLE_EQ(bar.Value(), 275);
    bar.setLoading(false);
    EXPECT_DOUBLE_EQ(bar.Value(), 90);
    bar.setRange(0, 45);
    EXPECT_DOUBLE_EQ(bar.Value(), 45);
}

TEST(GaugeHand, RaisesOnEveryAssignmentWithTheGaugesRangeAndIsNeverClamped)
{
    AzimuthDial dial;
    ChangeLog log;
    log.bind(dial.yellow);
    for (double v : {120.0, 120.0, 400.0, -15.0}) dial.yellow->setValue(v);
    ASSERT_EQ(log.calls.size(), 4u);
    const double expected[] = {120, 120, 400, -15};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(log.calls[i].value, expected[i]);
        EXPECT_DOUBLE_EQ(log.calls[i].heldDuringCall, expected[i]);  // stored before the event
        EXPECT_DOUBLE_EQ(log.calls[i].min, 0);
        EXPECT_DOUBLE_EQ(log.calls[i].max, 360);
    }
    EXPECT_DOUBLE_EQ(dial.yellow->Value(), -15);

    TLinearGauge bar;
    bar.setRange(0, 90);
    TLinearGaugeHand* hand = bar.addHand();
    ChangeLog barLog;
    barLog.bind(hand);
    hand->setValue(95);
    ASSERT_EQ(barLog.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(barLog.calls[0].max, 90);
    EXPECT_DOUBLE_EQ(hand->Value(), 95);
}

TEST(GaugeValueAt, ReadsTheScaleUnderAPoint)
{
    TAngularGauge half;  // 0 to 180 over the upper half circle
    half.resize(228, 191);
    half.setRange(0, 180);
    half.setScaleAngles(0, 180);
    TAngularGauge full;  // compass: 0 at 12 o'clock, rising clockwise
    full.resize(200, 200);
    full.setRange(0, 360);
    full.setScaleAngles(90, 90);
    struct Case {
        TAngularGauge* g;
        double angle;  // clockwise from 9 o'clock
        double value;
    } cases[] = {
        {&half, 0, 0},      {&half, 45, 45},     {&half, 90, 90},    {&half, 180, 180},
        {&half, 135, 135},  {&half, 300, 0},     {&half, 240, 180},  // below: the nearer end
        {&full, 90, 0},     {&full, 135, 45},    {&full, 180, 90},   {&full, 270, 180},
        {&full, 0, 270},    {&full, 89.5, 359.5},
    };
    for (const auto& c : cases) {
        const QPointF p = polar(c.g->Centre(), c.angle, c.g->Radius() * 0.5);
        EXPECT_NEAR(c.g->ValueAt(p), c.value, 1e-6) << "angle " << c.angle;
    }

    TLinearGauge bar;
    bar.resize(97, 241);
    bar.setRange(0, 90);
    const double top = bar.ScaleTop(), bottom = bar.ScaleBottom();
    const double x = bar.Track().center().x();
    EXPECT_NEAR(bar.ValueAt({x, bottom}), 0, 1e-9);
    EXPECT_NEAR(bar.ValueAt({x, top}), 90, 1e-9);
    EXPECT_NEAR(bar.ValueAt({x, (top + bottom) / 2}), 45, 1e-9);
    EXPECT_NEAR(bar.ValueAt({x, top - 30}), 90, 1e-9);
    EXPECT_NEAR(bar.ValueAt({x, bottom + 30}), 0, 1e-9);
}

TEST(GaugeDrag, PressPicksTheNearestHandAndEveryMoveSetsIt)
{
    AzimuthDial dial;
    ChangeLog yellowLog, greenLog;
    yellowLog.bind(dial.yellow);
    greenLog.bind(dial.green);

    press(&dial.gauge, dial.at(190));  // nearer the green hand at 200
    EXPECT_EQ(dial.gauge.SelectedHand(), dial.green);
    EXPECT_TRUE(greenLog.calls.empty());  // a press alone sets nothing
    for (double v : {180.0, 150.0, 150.0}) drag(&dial.gauge, dial.at(v));
    release(&dial.gauge, dial.at(150));
    drag(&dial.gauge, dial.at(100));  // released: hovering sets nothing

    ASSERT_EQ(greenLog.calls.size(), 3u);
    EXPECT_NEAR(greenLog.calls[0].value, 180, 1e-6);
    EXPECT_NEAR(greenLog.calls[2].value, 150, 1e-6);
    EXPECT_NEAR(dial.green->Value(), 150, 1e-6);
    EXPECT_TRUE(yellowLog.calls.empty());
    EXPECT_DOUBLE_EQ(dial.yellow->Value(), 70);
}

// Hands at one value: the press takes the highest pick order, the one drawn
// on top among equals, on the hands and on the face beside them alike.
TEST(GaugeDrag, APressOnHandsAtOneValueTakesTheHighestPickOrder)
{
    struct Case {
        int firstOrder, secondOrder;
        bool takesFirst;
    } cases[] = {{2, 0, true}, {0, 2, false}, {0, 0, false}, {1, 1, false}, {2, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstOrder << " under " << c.secondOrder);
        AzimuthDial dial;
        dial.yellow->setPickOrder(c.firstOrder);
        dial.green->setPickOrder(c.secondOrder);
        dial.yellow->setValue(200);
        TGaugeHand* const expected = c.takesFirst ? dial.yellow : dial.green;
        for (double at : {200.0, 215.0}) {  // on the hands, on the face beside them
            press(&dial.gauge, dial.at(at));
            EXPECT_EQ(dial.gauge.SelectedHand(), expected) << at;
            drag(&dial.gauge, dial.at(150));
            release(&dial.gauge, dial.at(150));
            EXPECT_NEAR(expected->Value(), 150, 1e-6);
            expected->setValue(200);
        }
        drag(&dial.gauge, dial.at(200));  // hovering lights the same hand
        EXPECT_EQ(dial.gauge.HotHand(), expected);

        TLinearGauge bar;
        bar.resize(97, 241);
        bar.setRange(0, 90);
        TLinearGaugeHand* first = bar.addHand();
        TLinearGaugeHand* second = bar.addHand();
        first->setPickOrder(c.firstOrder);
        second->setPickOrder(c.secondOrder);
        first->setValue(60);
        second->setValue(60);
        const double x = bar.Track().right() + 8;
        const double y = bar.ScaleBottom() - 60.0 / 90 * (bar.ScaleBottom() - bar.ScaleTop());
        press(&bar, {x, y});
        EXPECT_EQ(bar.SelectedHand(), c.takesFirst ? first : second);
        release(&bar, {x, y});
    }
}

TEST(GaugeDrag, ABarHandFollowsTheMouse)
{
    TLinearGauge bar;
    bar.resize(97, 241);
    bar.setRange(0, 90);
    TLinearGaugeHand* yellow = bar.addHand();
    TLinearGaugeHand* green = bar.addHand();
    yellow->setValue(40);
    green->setValue(70);
    ChangeLog log;
    log.bind(yellow);
    const double x = bar.Track().center().x();
    auto yOf = [&](double v) { return bar.ScaleBottom() - v / 90 * (bar.ScaleBottom() - bar.ScaleTop()); };
    press(&bar, {x, yOf(35)});
    drag(&bar, {x, yOf(20)});
    release(&bar, {x, yOf(20)});
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_NEAR(yellow->Value(), 20, 1e-6);
    EXPECT_DOUBLE_EQ(green->Value(), 70);
}

TEST(GaugeDrag, NothingMovesWhileTheGaugeIsDisabled)
{
    AzimuthDial dial;
    ChangeLog log;
    log.bind(dial.green);
    press(&dial.gauge, dial.at(200));  // selected while enabled
    release(&dial.gauge, dial.at(200));
    dial.gauge.setEnabled(false);
    press(&dial.gauge, dial.at(200));
    drag(&dial.gauge, dial.at(120));
    release(&dial.gauge, dial.at(120));
    wheel(&dial.gauge, dial.at(120), 3);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_DOUBLE_EQ(dial.green->Value(), 200);

    // Disabled in the middle of a drag: the drag ends there.
    dial.gauge.setEnabled(true);
    press(&dial.gauge, dial.at(200));
    drag(&dial.gauge, dial.at(190));
    dial.gauge.setEnabled(false);
    dial.gauge.setEnabled(true);
    drag(&dial.gauge, dial.at(100));
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST(GaugeWheel, MovesTheSelectedHandByAHundredthOfTheScalePerStep)
{
    AzimuthDial dial;
    ChangeLog log;
    log.bind(dial.yellow);
    wheel(&dial.gauge, dial.at(70), 1);  // nothing selected yet
    EXPECT_TRUE(log.calls.empty());

    click(&dial.gauge, dial.at(72));
    wheel(&dial.gauge, dial.at(0), 1);
    wheel(&dial.gauge, dial.at(0), -3);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_NEAR(log.calls[0].value, 73.6, 1e-9);
    EXPECT_NEAR(dial.yellow->Value(), 70 - 2 * 3.6, 1e-9);

    // Not clamped: the wheel carries a hand past the scale's end.
    dial.yellow->setValue(359);
    wheel(&dial.gauge, dial.at(0), 1);
    EXPECT_NEAR(dial.yellow->Value(), 362.6, 1e-9);
}

TEST(GaugeHand, AFullyTransparentHandShowsOnlyUnderTheMouse)
{
    AzimuthDial dial;
    TGaugeHand* zone = dial.gauge.addHand();
    zone->setColor(QColor(0, 0, 255, 0));
    zone->setSelectedColor(Qt::transparent);
    zone->setHotColor(QColor(245, 245, 245));
    zone->setLength(0.8);
    zone->setTailIndentSize(1.0);
    zone->setTipWidth(15);
    zone->setValue(300);
    EXPECT_EQ(zone->ShownColor().alpha(), 0);

    const QPointF over = polar(dial.gauge.Centre(), 90 + 300, dial.gauge.Radius() * 0.6);
    drag(&dial.gauge, over);  // a move without a button: hovering
    EXPECT_EQ(dial.gauge.HotHand(), zone);
    EXPECT_EQ(zone->ShownColor(), QColor(245, 245, 245));
    drag(&dial.gauge, dial.at(30));
    EXPECT_EQ(zone->ShownColor().alpha(), 0);
}

TEST(GaugeErrors, AnErrorFromADragGoesToTheErrorBoxOneFromCodeToTheCaller)
{
    platform::testing::RecordingDesktop desk;
    TApplication app;
    app.setTitle("Antenna");
    AzimuthDial dial;
    int calls = 0;
    dial.green->OnChange = [&](TGaugeHand*, double, double, double) {
        ++calls;
        throw std::runtime_error("Hand failed");
    };
    press(&dial.gauge, dial.at(200));
    drag(&dial.gauge, dial.at(180));
    EXPECT_EQ(desk.errors, QStringList{"Antenna|Hand failed."});
    drag(&dial.gauge, dial.at(170));  // the drag ended with the error
    release(&dial.gauge, dial.at(170));
    EXPECT_EQ(calls, 1);

    click(&dial.gauge, dial.at(180));
    wheel(&dial.gauge, dial.at(180), 1);
    EXPECT_EQ(desk.errors.size(), 2);

    EXPECT_THROW(dial.green->setValue(10), std::runtime_error);
    EXPECT_EQ(desk.errors.size(), 2);
}

}  // namespace

namespace {

// Counts the paint events a widget receives.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

// The timers set every hand on every tick, mostly to the value it holds.
TEST(GaugeRepaint, OnlyAValueThatMovesAHandCostsAPaint)
{
    AzimuthDial dial;
    ChangeLog log;
    log.bind(dial.yellow);
    PaintCount count;
    dial.gauge.installEventFilter(&count);
    dial.gauge.show();
    QApplication::processEvents();

    struct Step { const char* what; std::function<void()> set; bool repaints; };
    const Step steps[] = {
        {"hand to its own value", [&] { dial.yellow->setValue(70); }, false},
        {"hand moved", [&] { dial.yellow->setValue(71); }, true},
        {"own value unchanged", [&] { dial.gauge.setValue(dial.gauge.Value()); }, false},
        {"own value moved", [&] { dial.gauge.setValue(dial.gauge.Value() + 1); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        count.paints = 0;
        s.set();
        QApplication::processEvents();
        EXPECT_EQ(count.paints > 0, s.repaints);
    }
    EXPECT_EQ(log.calls.size(), 2u);  // the change event runs either way
}

namespace {

// What a window shows after its partial repaints (the backing store).
QImage onScreen(QWidget& w) { return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32); }

// Three gauges as the main window lays them out: a part dial, a bar and a
// full dial, overlapping on a coloured background.
struct GaugePanel {
    QWidget window;
    TAngularGauge dial{&window};
    TLinearGauge bar{&window};
    TAngularGauge full{&window};
    TGaugeHand* red;
    TLinearGaugeHand* green;
    TGaugeHand* yellow;
    GaugePanel()
    {
        window.resize(420, 260);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(255, 251, 240));
        window.setPalette(pal);
        dial.setGeometry(0, 0, 228, 191);
        dial.setRange(0, 180);
        dial.setCaption("Az Motor");
        red = dial.addHand();
        red->setColor(QColor(255, 99, 71));
        bar.setGeometry(210, 10, 97, 241);
        bar.setRange(0, 90);
        bar.setCaption("Elevation");
        green = bar.addHand();
        green->setColor(Qt::green);
        full.setGeometry(300, 100, 120, 120);
        full.setRange(0, 360);
        full.setScaleAngles(90, 90);
        full.setOwnHandVisible(false);
        yellow = full.addHand();
        yellow->setColor(Qt::yellow);
    }
    void setStep(int step)
    {
        dial.setValue(step * 4.3);
        red->setValue(170 - step * 3.7);
        green->setValue(step * 2.2);
        bar.setValue(90 - step * 1.9);  // the column
        yellow->setValue(step * 9.1);
    }
    void restyle()
    {
        red->setColor(Qt::magenta);
        full.resize(110, 110);
    }
    void show()
    {
        window.show();
        QApplication::processEvents();
    }
};

}  // namespace

// A moved hand repaints only around where it stood and where it stands, and
// a hand that stays is copied from its last drawing: after many small
// repaints the window must look as one drawn from scratch in the end state.
TEST(GaugeRepaint, PartialRepaintsLeaveThePixelsOfAFreshDrawing)
{
    GaugePanel moved;
    moved.show();
    for (int step = 0; step < 40; ++step) {
        moved.setStep(step);
        QApplication::processEvents();
    }
    GaugePanel fresh;
    fresh.setStep(39);
    fresh.show();
    EXPECT_EQ(onScreen(moved.window), onScreen(fresh.window));

    // A new look or size draws the hands anew.
    moved.restyle();
    QApplication::processEvents();
    GaugePanel restyled;
    restyled.setStep(39);
    restyled.restyle();
    restyled.show();
    EXPECT_EQ(onScreen(moved.window), onScreen(restyled.window));
}
