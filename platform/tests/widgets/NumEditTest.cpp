/*
 * Tests the numeric edit and spin widgets, and a target chain built on them. Each test sets a
 * value by code, by typed text with Return, or by spin-button mouse events, then checks the stored
 * value, the formatted text and how many value-changed events ran. The expectations fix several
 * rules: the value is stored before the event runs, an event runs only when the shown text
 * changes, limits clamp, and typed text is refused unless it parses to a finite number the target
 * can hold. The TargetChain fixture wires gauge hands and edit boxes into each other so that
 * nested events can be traced. The last test checks that handler exceptions from operator input go
 * to the error box while ones from code reach the caller.
 */
#include "platform/Application.h"
#include "platform/Gauges.h"
#include "platform/NumEdit.h"
#include "platform/Switches.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/TestDesktop.h"
#include "WidgetEvents.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace widgets_test;

namespace {

TEST(NumEdit, ShowsTheValueInItsPatternAndRaisesOnlyWhenTheTextChanges)
{
    // Each case sets from, then to, and compares the text and the event count. For example, 120
    // then 120.001 under "#0.0#" both show "120.0", so no event runs, though Value() still becomes
    // 120.001.
    struct Case {
        const char* format;
        double from, to;
        const char* shown;
        bool raised;
    } cases[] = {
        {"#0.0#", 170, 178, "178.0", true},   {"#0.0#", 0, 3.25, "3.25", true},
        {"#0.0#", 120, 120.001, "120.0", false},  // too fine to show
        {"#0.#", 1420, 3.2, "3.2", true},     {"#0.#", 0, 1420, "1420", true},
        {"#0#", 9, 10, "10", true},           {"#0#", 10, 10.2, "10", false},
        {"#0.0#", -5, -0.9, "-0.9", true},
    };
    for (const auto& c : cases) {
        TNumEdit e;
        e.setFormat(c.format);
        e.setValue(c.from);
        int raised = 0;
        e.OnValueChanged = [&](QObject* sender) {
            EXPECT_EQ(sender, &e);
            EXPECT_DOUBLE_EQ(e.Value(), c.to);  // stored before the event
            ++raised;
        };
        e.setValue(c.to);
        EXPECT_EQ(e.Text(), c.shown) << c.format << " " << c.to;
        EXPECT_DOUBLE_EQ(e.Value(), c.to);
        EXPECT_EQ(raised, c.raised ? 1 : 0) << c.format << " " << c.to;
        e.setValue(c.to);  // the value held: nothing at all
        EXPECT_EQ(raised, c.raised ? 1 : 0);
    }
}

TEST(NumEdit, ValueAsIntRoundsHalvesToEven)
{
    // Halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14, -0.5 gives 0 and -1.5 gives
    // -2. Values such as 12.54 and -2.6 are not halves and round to the nearest whole.
    const struct {
        double value;
        int whole;
    } cases[] = {{12.5, 12}, {13.5, 14}, {-0.5, 0}, {12.54, 13}, {-1.5, -2}, {2.4999, 2}, {-2.6, -3}};
    TNumEdit e;
    for (const auto& c : cases) {
        e.setValue(c.value);
        EXPECT_EQ(e.ValueAsInt(), c.whole) << c.value;
    }
}

TEST(NumEdit, LimitsHoldTheValueOnlyWhenSet)
{
    TNumSpin freq;
    freq.setFormat("#0.#");
    freq.setValue(1420);
    freq.setLimits(0.1, 10000);
    int raised = 0;
    freq.OnValueChanged = [&](QObject*) { ++raised; };
    // Against limits 0.1 and 10000: 20000 clamps to 10000 and raises, and the repeated 20000
    // leaves the text as it was and raises nothing. Then 0 clamps to 0.1 and raises, -3 clamps to
    // the same 0.1 silently, and 500 raises, which gives the three events counted below.
    struct {
        double set, held;
    } cases[] = {{20000, 10000}, {20000, 10000}, {0, 0.1}, {-3, 0.1}, {500, 500}};
    for (const auto& c : cases) {
        freq.setValue(c.set);
        EXPECT_DOUBLE_EQ(freq.Value(), c.held) << c.set;
    }
    EXPECT_EQ(raised, 3);  // 10000, 0.1, 500

    // Without setLimits no clamp applies, so a large negative value is held as set.
    TNumSpin free;
    free.setValue(-1e6);
    EXPECT_DOUBLE_EQ(free.Value(), -1e6);
    EXPECT_FALSE(free.HasLimits());

    // Limits set over a value outside them bring it in.
    TNumEdit late;
    late.setValue(0);
    late.setLimits(0.1, 10000);
    EXPECT_DOUBLE_EQ(late.Value(), 0.1);
}

TEST(NumEdit, TypedTextIsTakenOnEnterAndNonsenseIsRefused)
{
    platform::testing::RecordingDesktop desk;
    TNumEdit e;
    e.setValue(12.5);
    int raised = 0;
    e.OnValueChanged = [&](QObject*) { ++raised; };

    // Setting the inner editor's text alone changes nothing; the Return key is what commits it.
    e.editor()->setText("42.25");
    key(e.editor(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e.Value(), 42.25);
    EXPECT_EQ(raised, 1);

    // Each refused text leaves the value as it was and puts the text back to the held value's
    // "42.25", with no error recorded on the desktop.
    for (const char* nonsense : {"abc", "", "1.2.3", "inf"}) {
        e.editor()->setText(nonsense);
        e.commitTyped();
        EXPECT_DOUBLE_EQ(e.Value(), 42.25) << nonsense;
        EXPECT_EQ(e.Text(), "42.25") << nonsense;
    }
    e.editor()->setText("42.250");  // the same value written otherwise
    // Committing "42.250" reformats the text to "42.25", but the shown text ends where it started,
    // so no event runs.
    e.commitTyped();
    EXPECT_EQ(e.Text(), "42.25");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(desk.errors.isEmpty());

    EXPECT_TRUE(e.TypingAllowed());
    // Turning typing off makes the inner editor read-only.
    e.setTypingAllowed(false);
    EXPECT_TRUE(e.editor()->isReadOnly());
}

TEST(NumEdit, ATypedNumberItsTargetCannotHoldIsRefusedAsTextIs)
{
    platform::testing::RecordingDesktop desk;
    // single chooses a float target: ±3.4e38 fit it, but ±3.5e38, 1e39 and -1e308 do not. A double
    // target takes 1e39 and -1e308 but not 1e400, and infinities and NaN are refused for either.
    const struct {
        const char* typed;
        bool single, taken;
    } cases[] = {
        {"3.4e38", true, true},    {"-3.4e38", true, true},    {"3.5e38", true, false},
        {"-3.5e38", true, false},  {"1e39", true, false},      {"-1e308", true, false},
        {"1e39", false, true},     {"-1e308", false, true},    {"1e400", false, false},
        {"inf", false, false},     {"-inf", true, false},      {"nan", false, false},
    };
    for (const auto& c : cases) {
        TNumSpin width;
        width.setFormat("#0#");
        width.setFeedsSingle(c.single);
        width.setValue(10);
        int raised = 0;
        width.OnValueChanged = [&](QObject*) { ++raised; };
        width.editor()->setText(c.typed);
        key(width.editor(), Qt::Key_Return);
        const std::string what = std::string(c.typed) + (c.single ? " into a float" : "");
        EXPECT_EQ(raised, c.taken ? 1 : 0) << what;
        if (c.taken) {
            EXPECT_DOUBLE_EQ(width.Value(), QString(c.typed).toDouble()) << what;
        } else {
            EXPECT_DOUBLE_EQ(width.Value(), 10) << what;
            EXPECT_EQ(width.Text(), "10") << what;
        }
    }
    EXPECT_TRUE(desk.errors.isEmpty());
}

TEST(NumSpin, StepsByItsIncrementAndRepeatsWhileHeld)
{
    TNumSpin width;
    width.setFormat("#0#");
    width.setIncrement(1);
    width.setValue(10);
    width.resize(80, 21);
    int raised = 0;
    width.OnValueChanged = [&](QObject*) { ++raised; };
    // From 10, two steps up and one down leave 11 after three events.
    width.StepUp();
    width.StepUp();
    width.StepDown();
    EXPECT_DOUBLE_EQ(width.Value(), 11);

    TSpinButton* buttons = width.Buttons();
    // Points 2 pixels inside the top and bottom edges, on the vertical centre line, hit the upper
    // and lower halves.
    const QPointF top(buttons->width() / 2.0, 2), bottom(buttons->width() / 2.0, buttons->height() - 2);
    // A press steps once at once, to 12, and starts the repeat timer at 500 ms; each RepeatTick
    // then steps again, so two ticks reach 14.
    press(buttons, top);
    EXPECT_DOUBLE_EQ(width.Value(), 12);
    EXPECT_TRUE(buttons->RepeatTimer().isActive());
    EXPECT_EQ(buttons->RepeatTimer().interval(), 500);
    buttons->RepeatTick();
    buttons->RepeatTick();
    EXPECT_DOUBLE_EQ(width.Value(), 14);
    release(buttons, top);
    EXPECT_FALSE(buttons->RepeatTimer().isActive());
    buttons->RepeatTick();  // nothing held
    // The bottom click steps down to 13. The seven events are three from the step calls, three
    // from the held top half and one from this click.
    click(buttons, bottom);
    EXPECT_DOUBLE_EQ(width.Value(), 13);
    EXPECT_EQ(raised, 7);
}

// The main window's target chain over two hands and two boxes, with a keep-out
// zone 175 to 185 (centre 180, width 10) and elevation limits 20 and 90.
struct TargetChain : ::testing::Test {
    TAngularGauge azDial;
    TLinearGauge elBar;
    TGaugeHand* azYellow = azDial.addHand();
    TLinearGaugeHand* elYellow = elBar.addHand();
    TNumEdit neAz, neEl;
    TSpinButton nsEl;
    double azMotorRed = 0, elMotorRed = 0;
    int beeps = 0;
    QStringList events;  // value-changed events as they ran
    const double azStart = 185, azStop = 175, elStart = 20, elStop = 90;

    TargetChain()
    {
        azDial.setRange(0, 360);
        azDial.setScaleAngles(90, 90);
        elBar.setRange(0, 90);
    }
    // Laid-out values first, handlers after.
    void layOut(double az, double el)
    {
        azYellow->setValue(az);
        neAz.setValue(az);
        elYellow->setValue(el);
        neEl.setValue(el);
        azYellow->OnChange = [this](TGaugeHand*, double v, double, double) { neAz.setValue(v); };
        neAz.OnValueChanged = [this](QObject*) { neAzValueChanged(); };
        elYellow->OnChange = [this](TGaugeHand*, double v, double, double) { elYellowChange(v); };
        neEl.OnValueChanged = [this](QObject*) {
            events << "neEl " + neEl.Text();
            elMotorRed = neEl.Value() - elStart;
            SetElYellow(neEl.Value());
        };
        nsEl.OnBottomClick = [this](QObject*) { neEl.setValue(neEl.Value() - 1); };
    }
    // The side is read from the hand, not the box: below 180 is the near side.
    bool nearSide() const { return azYellow->Value() < 180; }
    // The near side counts back from azStop and the far side from 360; a hand at 174 gives 175 -
    // 174 = 1.
    void setAzMotorRed(double v) { azMotorRed = nearSide() ? azStop - v : 360 - v; }
    void SetAzYellow(double v)
    {
        azYellow->setValue(v);
        neAz.setValue(v);
    }
    void SetElYellow(double v)
    {
        elYellow->setValue(v);
        neEl.setValue(elYellow->Value());
    }
    void neAzValueChanged()
    {
        events << "neAz " + neAz.Text();
        const int t = neAz.ValueAsInt();
        const int centre = 180, half = 5;
        // A whole-degree target from 175 to 185 is pushed out of the zone, below 180 to azStop - 1
        // = 174 and otherwise to azStart + 1 = 186. The hand's OnChange turns this into a nested
        // neAz event, which runs to its end before this one resumes.
        if (t >= centre - half && t <= centre + half)
            azYellow->setValue(t - centre < 0 ? azStop - 1 : azStart + 1);
        setAzMotorRed(neAz.Value());
        if (nearSide()) {
            setAzMotorRed(azYellow->Value());
            elYellow->setValue(elYellow->Value());
        } else {
            azYellow->setValue(neAz.Value());
            setAzMotorRed(azYellow->Value());
            elYellowChange(elYellow->Value());
        }
    }
    void elYellowChange(double v)
    {
        // Elevations from 0 to 20 are pushed to 20.1, and from 90 up to 90 to 89.9, each with a
        // beep. As the lower-limit test shows, setting the hand raises OnChange again, so this
        // runs once more with the new value, which then lands in the last branch.
        if (v >= 0 && v <= elStart) {
            SetElYellow(elStart + 0.1);
            ++beeps;
        } else if (v >= elStop && v <= 90) {
            SetElYellow(elStop - 0.1);
            ++beeps;
        } else {
            // The far side mirrors the elevation: a hand at 50 gives 50 - 20 = 30 on the near side
            // and (180 - 50) - 20 = 110 on the far side.
            elMotorRed = (nearSide() ? v : 180 - v) - elStart;
        }
    }
};

TEST_F(TargetChain, ADraggedTargetInTheZoneSnapsBelowItThroughANestedEvent)
{
    layOut(170, 50);
    // Trace: 178 raises neAz at "178.0"; 178 lies in the zone below 180, so the hand goes to 174
    // and a nested event shows "174.0". Both events then compute azMotorRed 175 - 174 = 1, and
    // elMotorRed comes to 50 - 20 = 30.
    azYellow->setValue(178);
    EXPECT_EQ(events, (QStringList{"neAz 178.0", "neAz 174.0"}));
    EXPECT_DOUBLE_EQ(azYellow->Value(), 174);
    EXPECT_DOUBLE_EQ(neAz.Value(), 174);
    EXPECT_EQ(neAz.Text(), "174.0");
    EXPECT_DOUBLE_EQ(azMotorRed, 1);
    EXPECT_DOUBLE_EQ(elMotorRed, 30);
}

TEST_F(TargetChain, ASetTargetInTheZoneRunsTheDragsChainThenMeetsTheSnappedTextSilently)
{
    layOut(170, 50);
    SetAzYellow(178);
    // The hand's assignment as in the drag (178, then the nested 174); the
    // box's own 178 then raises once and its snap back to 174 raises nothing.
    EXPECT_EQ(events, (QStringList{"neAz 178.0", "neAz 174.0", "neAz 178.0"}));
    EXPECT_DOUBLE_EQ(azYellow->Value(), 174);
    EXPECT_DOUBLE_EQ(neAz.Value(), 174);
    EXPECT_EQ(neAz.Text(), "174.0");
    EXPECT_DOUBLE_EQ(azMotorRed, 1);
}

TEST_F(TargetChain, ASetTargetInTheZoneComparesTheInnerTextWithTheTextBeforeTheOuter)
{
    layOut(170, 50);
    azYellow->setValue(178);
    events.clear();
    SetAzYellow(178);
    // Each of the two assignments of 178 raises once; the snaps back to 174
    // meet the recorded 174.0 and raise nothing.
    EXPECT_EQ(events, (QStringList{"neAz 178.0", "neAz 178.0"}));
    EXPECT_DOUBLE_EQ(azYellow->Value(), 174);
    EXPECT_DOUBLE_EQ(neAz.Value(), 174);
    EXPECT_EQ(neAz.Text(), "174.0");
    EXPECT_DOUBLE_EQ(azMotorRed, 1);
}

TEST_F(TargetChain, AStepIntoTheLowerLimitSnapsBackWithOneBeep)
{
    layOut(100, 20.1);
    // Trace: the bottom click sets 19.1 and raises once, and the handler moves the hand to 19.1,
    // whose OnChange beeps and sets 20.1. That set's own OnChange sees 20.1 outside both limit
    // bands and gives elMotorRed 20.1 - 20 = 0.1. The box's nested sets to 20.1 meet the text
    // "20.1" recorded before the outer set, so they raise nothing.
    nsEl.ClickBottom();
    EXPECT_EQ(events, QStringList{"neEl 19.1"});
    EXPECT_DOUBLE_EQ(elYellow->Value(), 20.1);
    EXPECT_DOUBLE_EQ(neEl.Value(), 20.1);
    EXPECT_EQ(neEl.Text(), "20.1");
    // The check is for nearness, not equality, because 20.1 - 20 in doubles is not exactly 0.1.
    EXPECT_NEAR(elMotorRed, 0.1, 1e-9);
    EXPECT_EQ(beeps, 1);
}

TEST(NumEditErrors, AnErrorFromTheOperatorsInputGoesToTheErrorBoxOneFromCodeToTheCaller)
{
    platform::testing::RecordingDesktop desk;
    TApplication app;
    app.setTitle("Antenna");
    TNumSpin spin;
    spin.resize(80, 21);
    // Every handler run throws, so each path shows where the exception ends up.
    spin.OnValueChanged = [](QObject*) { throw std::runtime_error("Box failed"); };

    TSpinButton* buttons = spin.Buttons();
    press(buttons, {buttons->width() / 2.0, 2.0});
    // The desktop records each error box as the title and the message joined by '|', with the
    // message ending in a full stop.
    EXPECT_EQ(desk.errors, QStringList{"Antenna|Box failed."});
    EXPECT_FALSE(buttons->RepeatTimer().isActive());  // no repeat after an error
    release(buttons, {buttons->width() / 2.0, 2.0});

    spin.editor()->setText("7");
    // The typed value is stored before the handler throws, so 7 stays held after the second error.
    spin.commitTyped();
    EXPECT_EQ(desk.errors.size(), 2);
    EXPECT_DOUBLE_EQ(spin.Value(), 7);

    // Calls from code pass the exception on without reporting it, so the error count stays at 2.
    EXPECT_THROW(spin.StepUp(), std::runtime_error);
    EXPECT_THROW(spin.setValue(3), std::runtime_error);
    EXPECT_EQ(desk.errors.size(), 2);
}

}  // namespace
