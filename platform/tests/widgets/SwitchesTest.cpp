/*
 * Tests the rotary, rocker and toggle switches, the LEDs and the spin button, driven by synthetic
 * mouse, key and wheel events and by calls from code. The expectations fix which actions raise
 * events. Mouse clicks and the Click methods raise, setters on the rocker and rotary raise
 * nothing, and the toggle raises on any change of state. Two paint tests install an event filter
 * that collects paint regions; they check that a setter repaints only when the look changes, and
 * that an LED flip repaints only its lamp. The last test checks that a handler exception from a
 * mouse click goes to the error box, while one from code reaches the caller.
 */
#include "platform/Application.h"
#include "platform/Switches.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/TestDesktop.h"
#include "WidgetEvents.h"

#include <QImage>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace widgets_test;

namespace {

// The main window's mode switch.
struct ModeSwitch : ::testing::Test {
    TRotarySwitch sw;
    QList<int> clicks;  // the position each OnClick saw
    ModeSwitch()
    {
        sw.resize(160, 120);
        sw.setPositions({"Run", "Off", "Sim"});
        sw.setPosition(1);
        // Recording Position() inside the handler shows that the switch has already moved before
        // OnClick runs.
        sw.OnClick = [this](QObject* sender) {
            EXPECT_EQ(sender, &sw);
            clicks << sw.Position();
        };
    }
    // The centre of label i's rectangle, a point that selects position i.
    QPointF label(int i) const { return sw.LabelRect(i).center(); }
};

TEST_F(ModeSwitch, AClickMovesToThePositionThenRaisesAlsoWhenAlreadyThere)
{
    // Clicking position 0 twice raises twice, though the second click changes nothing. The third
    // click lands on the knob itself, at the angle of position 2 and 0.7 of its radius out.
    click(&sw, label(0));
    click(&sw, label(0));
    click(&sw, polar(sw.KnobCentre(), sw.FirstAngle + 2 * sw.StepAngle, sw.KnobRadius() * 0.7));
    EXPECT_EQ(clicks, (QList<int>{0, 0, 2}));
    EXPECT_EQ(sw.Position(), 2);

    click(&sw, QPointF(1, sw.height() - 1));  // no position there
    EXPECT_EQ(clicks.size(), 3);
    EXPECT_EQ(sw.Position(), 2);
}

TEST_F(ModeSwitch, PressingAndDraggingTurnsItAlongAndTheReleaseRaisesOnce)
{
    // During the drag the position follows the pointer but no event runs; only the release raises,
    // once, with the last position.
    press(&sw, label(0));
    drag(&sw, label(1));
    EXPECT_EQ(sw.Position(), 1);
    drag(&sw, label(2));
    EXPECT_TRUE(clicks.isEmpty());
    release(&sw, QPointF(-40, -40));  // released off the switch: still the click's end
    EXPECT_EQ(clicks, QList<int>{2});
}

// The switch shows the mode in force: only a click turns it. Keys and the
// wheel leave it where it is, at every position; code moves it silently.
TEST_F(ModeSwitch, KeysAndTheWheelLeaveItCodeMovesItWithoutAnEvent)
{
    const int keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,  Qt::Key_Right, Qt::Key_Home,
                        Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Space, Qt::Key_Return,
                        Qt::Key_Plus,   Qt::Key_Minus};
    // Every key and wheel amount is tried from each of the three positions, with the position set
    // again before each try so that one step's effect cannot hide another's.
    for (int at = 0; at < 3; ++at) {
        for (int k : keys) {
            sw.setPosition(at);
            key(&sw, k);
            EXPECT_EQ(sw.Position(), at) << QKeySequence(k).toString().toStdString();
        }
        for (double steps : {1.0, -1.0, 3.0, -0.25}) {
            sw.setPosition(at);
            wheel(&sw, label(1), steps);
            EXPECT_EQ(sw.Position(), at) << "wheel " << steps;
        }
    }
    EXPECT_TRUE(clicks.isEmpty());

    sw.setPosition(0);
    EXPECT_EQ(sw.Position(), 0);
    sw.setPosition(7);  // held at the last position
    EXPECT_EQ(sw.Position(), 2);
    EXPECT_TRUE(clicks.isEmpty());

    sw.ClickAt(1);  // a click made from code raises like the mouse's
    EXPECT_EQ(clicks, QList<int>{1});
    // A disabled switch ignores the mouse: its position and the event count both stay.
    sw.setEnabled(false);
    click(&sw, label(0));
    EXPECT_EQ(sw.Position(), 1);
    EXPECT_EQ(clicks.size(), 1);
}

TEST(RockerSwitch, AClickTogglesThenRaisesSettingFromCodeRaisesNothing)
{
    TRockerSwitch rocker;
    QList<bool> seen;
    // Each click flips the state, then raises; setChecked is silent both ways, and Click() from
    // code raises like a mouse click, so seen is true, false, true.
    rocker.OnClick = [&](QObject*) { seen << rocker.Checked(); };
    click(&rocker);
    click(&rocker);
    rocker.setChecked(true);
    rocker.setChecked(false);
    rocker.Click();
    EXPECT_EQ(seen, (QList<bool>{true, false, true}));
    EXPECT_TRUE(rocker.Checked());

    press(&rocker, {14, 30});  // pressed, then released off the switch
    release(&rocker, {200, 30});
    EXPECT_EQ(seen.size(), 3);
    // The rocker's default lamp colours are fixed here too.
    EXPECT_EQ(rocker.LedOnColor, QColor(0, 255, 0));
    EXPECT_EQ(rocker.LedOffColor, QColor(0, 128, 0));
}

TEST(ToggleSwitch, RaisesOnlyWhenItsStateChangesByClickOrCode)
{
    TToggleSwitch toggle;
    QList<bool> seen;
    // Unlike the rocker, the toggle raises on setChecked as well, but only when the state changes;
    // the initial false and the repeated true raise nothing.
    toggle.OnStatusChanged = [&](QObject*) { seen << toggle.Checked(); };
    struct Step {
        std::function<void()> act;
        bool checked;
    } steps[] = {
        {[&] { toggle.setChecked(false); }, false},  // already off: nothing
        {[&] { toggle.setChecked(true); }, true},
        {[&] { toggle.setChecked(true); }, true},
        {[&] { click(&toggle); }, false},
        {[&] { toggle.Click(); }, true},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(toggle.Checked(), s.checked);
    }
    EXPECT_EQ(seen, (QList<bool>{true, false, true}));
}

TEST(BlinkLed, ShowsTheColourItsIndexSelectsAndRaisesOnAClick)
{
    TBlinkLed led;
    // Indices 1 to 4 each choose a colour; 0 shows as index 1 does and 9 as index 4 does.
    const struct {
        int index;
        QColor shown;
    } cases[] = {{1, QColor(192, 192, 192)}, {2, QColor(128, 0, 0)}, {3, QColor(255, 255, 0)},
                 {4, QColor(0, 255, 0)},     {0, QColor(192, 192, 192)}, {9, QColor(0, 255, 0)}};
    for (const auto& c : cases) {
        led.setColorIndex(c.index);
        EXPECT_EQ(led.ShownColor(), c.shown) << c.index;
    }
    int clicks = 0;
    led.OnClick = [&](QObject*) { ++clicks; };
    led.setColorIndex(2);
    click(&led);
    EXPECT_EQ(clicks, 1);
}

namespace {

// The paint regions a widget receives.
struct PaintRegions : QObject {
    QRegion seen;
    // The filter only collects: it unions every paint region into seen and returns false so that
    // the widget still paints.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) seen += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// Grabs what the window system shows for the widget and converts it to one pixel format, so two
// grabs compare pixel by pixel.
QImage onScreen(QWidget& w) { return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// The status LED flips on every tick: only its lamp repaints, copied from the
// lamp as first drawn, and it looks as an LED drawn from scratch.
TEST(LedRepaint, AFlipRepaintsTheLampOnlyAndLooksAsDrawnAfresh)
{
    TLed led;
    led.resize(72, 19);
    led.setCaption("Status Tick");
    led.show();
    // Events are processed before the filter goes in, so the first full paint is not counted.
    QApplication::processEvents();
    PaintRegions regions;
    led.installEventFilter(&regions);
    for (int tick = 0; tick < 5; ++tick) {
        led.setChecked(!led.Checked());
        QApplication::processEvents();
    }
    EXPECT_FALSE(regions.seen.isEmpty());
    EXPECT_LE(regions.seen.boundingRect().right(), 22);  // the caption starts at 23

    // fresh is drawn once, in the checked state, and the flipped LED must match it pixel for
    // pixel.
    TLed fresh;
    fresh.resize(72, 19);
    fresh.setCaption("Status Tick");
    fresh.setChecked(true);
    fresh.show();
    QApplication::processEvents();
    EXPECT_EQ(onScreen(led), onScreen(fresh));
}

// The timers set LEDs, switches and captions over and over to what they show.
TEST(SwitchRepaint, OnlyASetterThatChangesTheLookCostsAPaint)
{
    TLed led;
    led.setCaption("Ready");
    TRockerSwitch rocker;
    TToggleSwitch toggle;
    toggle.setCaption("Track");
    TRotarySwitch rotary;
    rotary.setPositions({"Run", "Off", "Sim"});
    rotary.setPosition(1);
    struct Step { const char* what; QWidget* w; std::function<void()> set; bool repaints; };
    // Each step gets its own filter, setter call and event processing, so paints from one setter
    // are not counted against the next.
    const Step steps[] = {
        {"LED caption kept", &led, [&] { led.setCaption("Ready"); }, false},
        {"LED caption new", &led, [&] { led.setCaption("Homing"); }, true},
        {"LED colour kept", &led, [&] { led.setColorOn(led.ColorOn); }, false},
        {"LED colour new", &led, [&] { led.setColorOn(Qt::yellow); }, true},
        {"rocker kept", &rocker, [&] { rocker.setChecked(false); }, false},
        {"rocker turned", &rocker, [&] { rocker.setChecked(true); }, true},
        {"toggle caption kept", &toggle, [&] { toggle.setCaption("Track"); }, false},
        {"toggle caption new", &toggle, [&] { toggle.setCaption("Lock"); }, true},
        {"rotary kept", &rotary, [&] { rotary.setPosition(1); }, false},
        {"rotary held at its end", &rotary, [&] { rotary.setPosition(2); rotary.setPosition(7); }, true},
        {"rotary past its end again", &rotary, [&] { rotary.setPosition(9); }, false},
    };
    // All four widgets are shown, and their first paints handled, before any step runs.
    for (QWidget* w : {static_cast<QWidget*>(&led), static_cast<QWidget*>(&rocker),
                       static_cast<QWidget*>(&toggle), static_cast<QWidget*>(&rotary)})
        w->show();
    QApplication::processEvents();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        PaintRegions regions;
        s.w->installEventFilter(&regions);
        s.set();
        QApplication::processEvents();
        EXPECT_EQ(!regions.seen.isEmpty(), s.repaints);
        s.w->removeEventFilter(&regions);
    }
    // setPosition(7) and setPosition(9) both hold at position 2; the second causes no paint
    // because nothing changed.
    EXPECT_EQ(rotary.Position(), 2);
}

TEST(SpinButton, EachHalfRaisesItsOwnEvent)
{
    TSpinButton spin;
    spin.resize(15, 22);
    QStringList seen;
    spin.OnTopClick = [&](QObject*) { seen << "top"; };
    spin.OnBottomClick = [&](QObject*) { seen << "bottom"; };
    // On a 15 by 22 button, y = 3 lies in the upper half and y = 19 in the lower.
    click(&spin, {7, 3});
    click(&spin, {7, 19});
    spin.setEnabled(false);
    click(&spin, {7, 3});
    EXPECT_EQ(seen, (QStringList{"top", "bottom"}));
}

TEST(SwitchErrors, AnErrorFromAMouseClickGoesToTheErrorBoxOneFromCodeToTheCaller)
{
    platform::testing::RecordingDesktop desk;
    TApplication app;
    app.setTitle("Antenna");
    // Every handler throws the same error, so only the path it travels differs.
    auto fail = [](QObject*) { throw std::runtime_error("Switch failed"); };

    TRockerSwitch rocker;
    TToggleSwitch toggle;
    TBlinkLed led;
    TSpinButton spin;
    spin.resize(15, 22);
    TRotarySwitch rotary;
    rotary.resize(160, 120);
    rotary.setPositions({"Run", "Off", "Sim"});
    rocker.OnClick = fail;
    toggle.OnStatusChanged = fail;
    led.OnClick = fail;
    spin.OnTopClick = fail;
    rotary.OnClick = fail;

    struct Case {
        const char* name;
        QWidget* widget;
        QPointF at;
        std::function<void()> fromCode;
    } cases[] = {
        {"rocker", &rocker, {14, 40}, [&] { rocker.Click(); }},
        {"toggle", &toggle, {12, 28}, [&] { toggle.Click(); }},
        {"led", &led, {60, 30}, nullptr},
        {"spin", &spin, {7, 3}, [&] { spin.ClickTop(); }},
        {"rotary", &rotary, rotary.LabelRect(2).center(), [&] { rotary.ClickAt(0); }},
    };
    for (const auto& c : cases) {
        desk.errors.clear();
        // The mouse path must report through the error box with the title, and the code path must
        // throw and add nothing, so the count stays at 1.
        click(c.widget, c.at);
        if (c.widget == &spin) release(&spin, c.at);
        EXPECT_EQ(desk.errors, QStringList{"Antenna|Switch failed."}) << c.name;
        // The LED has no click from code to try.
        if (c.fromCode) {
            EXPECT_THROW(c.fromCode(), std::runtime_error) << c.name;
        }
        EXPECT_EQ(desk.errors.size(), 1) << c.name;
    }
}

}  // namespace
