// The main window's mode switch under keys and the wheel: in every mode it
// goes on showing the mode in force, and nothing reaches the servo line.

#include "app/tests/MainWindowFixture.h"
#include "platform/Switches.h"
#include "platform/tests/widgets/WidgetEvents.h"

#include <QApplication>
#include <QKeySequence>

namespace {

using namespace widgets_test;

class ModeSwitchInput : public MainWindow {};

TEST_F(ModeSwitchInput, KeysAndTheWheelChangeNeitherTheSwitchNorTheMode)
{
    struct Mode {
        const char* name;
        TAntMode mode;
        int position;
    };
    // Each position is where clickSwitch puts the switch for that mode, and it is also where the
    // switch must stay under every key and wheel step below.
    const Mode modes[] = {{"Run", antRun, 0}, {"Off", antOff, 1}, {"Sim", antSim, 2}};
    const int keys[] = {Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right,
                        Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        // Each mode starts from fresh windows and a fresh recording, so nothing left by the
        // previous mode's input can hide or fake a change.
        restart();
        w->show();
        // Run is reached homed: a click at 0 and one homing tick. Off and Sim need only their
        // click.
        if (m.mode == antRun) runAndHome();
        else clickSwitch(m.position);
        w->swOnOff->setFocus();
        // The status timer runs in some modes and not in others, so the end check compares it with
        // its own state from before the input.
        const bool ticking = w->tmrStatus->Enabled();
        // Only calls made by the keys and the wheel count from here on.
        calls().clear();

        TRotarySwitch* sw = w->swOnOff;
        const QPointF over = sw->KnobCentre();
        for (int k : keys) {
            key(sw, k);
            EXPECT_EQ(sw->Position(), m.position) << QKeySequence(k).toString().toStdString();
        }
        for (double steps : {1.0, -1.0, 2.0, -2.0}) {
            wheel(sw, over, steps);
            EXPECT_EQ(sw->Position(), m.position) << "wheel " << steps;
        }
        // Events queued by the input are delivered here so that any late reaction shows up before
        // the final checks.
        QApplication::processEvents();

        EXPECT_EQ(w->FMode, m.mode);
        EXPECT_EQ(w->tmrStatus->Enabled(), ticking);
        // gtest streams the message only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(calls().empty()) << calls().front();
        EXPECT_TRUE(desktop.errors.isEmpty()) << desktop.errors.join('\n').toStdString();
    }
}

}  // namespace
