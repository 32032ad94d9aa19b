/*
 * Tests the application layer against a RecordingDesktop whose `errors` list collects each error
 * box as "caption|text". HandleEvent runs a callable and reports through its result whether it
 * returned, turning an escaping exception into one error box titled with the application's title.
 * Timers, forms created through CreateForm, and window closing are checked the same way: handlers
 * that throw land in that list instead of ending the test. The fixture titles the application
 * "Antenna", so the fixture tests expect every error string to begin with "Antenna|".
 */
#include "platform/Application.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/TestDesktop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QTimerEvent>
#include <gtest/gtest.h>

using platform::testing::RecordingDesktop;

namespace {

// `desk` is declared before `app`, so the desktop is built first and is destroyed after the
// application.
struct ApplicationTest : ::testing::Test {
    ApplicationTest() { app.setTitle("Antenna"); }
    RecordingDesktop desk;
    TApplication app;
};

TEST_F(ApplicationTest, TheApplicationObjectIsTheGlobalWhileItLives)
{
    // The global `Application` points at the TApplication that is alive, here the fixture's own.
    EXPECT_EQ(Application, &app);
}

TEST_F(ApplicationTest, AnEscapingErrorIsShownWithTheTitleAndOneFullStop)
{
    // The cases show that a full stop is added only when the text lacks one: "Port not found"
    // becomes "Port not found." while "Already a sentence." is shown unchanged.
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Port not found", "Antenna|Port not found."},
        {"Already a sentence.", "Antenna|Already a sentence."},
        {"Failed to set data for 'Port'", "Antenna|Failed to set data for 'Port'."},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so each case compares exactly one box.
        desk.errors.clear();
        // HandleEvent returns false when the callable threw.
        EXPECT_FALSE(HandleEvent([&] { throw std::runtime_error(c.message); }));
        EXPECT_EQ(desk.errors, QStringList{c.shown}) << c.message;
    }
}

TEST_F(ApplicationTest, AnAbortIsSilentAndAHandlerThatReturnsShowsNothing)
{
    // EAbort still makes HandleEvent return false, but no box is recorded; a callable that returns
    // normally gives true.
    EXPECT_FALSE(HandleEvent([] { throw EAbort(); }));
    EXPECT_TRUE(HandleEvent([] {}));
    EXPECT_TRUE(desk.errors.isEmpty());
}

// An error box that, while open, lets further events with errors run.
struct ReenteringDesktop : RecordingDesktop {
    // How many throwing events each box runs while it is being shown.
    int nested = 0;
    // Records the box first, then runs the nested throwing events, as if they arrived while the
    // box was open.
    void errorBox(const QString& caption, const QString& text) override
    {
        RecordingDesktop::errorBox(caption, text);
        for (int i = 0; i < nested; ++i)
            HandleEvent([] { throw std::runtime_error("again"); });
    }
};

// With `nested` at 3, the first box runs three throwing events, yet only "T|first." is recorded:
// errors raised while a box is showing produce no box of their own.
TEST(ApplicationBoxes, ErrorsWhileABoxIsOpenOpenNoFurtherBox)
{
    ReenteringDesktop desk;
    desk.nested = 3;
    TApplication app;
    app.setTitle("T");
    HandleEvent([] { throw std::runtime_error("first"); });
    EXPECT_EQ(desk.errors, QStringList{"T|first."});
    // Once the box is closed, the next error shows again.
    desk.nested = 0;
    HandleEvent([] { throw std::runtime_error("second"); });
    EXPECT_EQ(desk.errors, (QStringList{"T|first.", "T|second."}));
}

// Both ticks throw, and each gives a box. The timer stays enabled and its Qt timer stays active,
// so a failing handler does not stop later ticks.
TEST_F(ApplicationTest, ATimerWhoseHandlerRaisedKeepsRunning)
{
    TTimer timer;
    timer.setInterval(250);
    int ticks = 0;
    timer.OnTimer = [&](QObject*) {
        ++ticks;
        throw std::runtime_error("tick failed");
    };
    // Fire runs OnTimer directly, without waiting for the interval to pass.
    timer.Fire();
    QTimerEvent tick(timer.qtimer()->timerId());  // a real tick of the running timer
    QCoreApplication::sendEvent(timer.qtimer(), &tick);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(desk.errors.size(), 2);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(timer.qtimer()->isActive());
}

// A new timer is enabled with an interval of 1000. Changing the interval while disabled does not
// start the Qt timer; enabling it again applies the stored 250.
TEST_F(ApplicationTest, TimerEnabledAndIntervalDriveTheQtTimer)
{
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    timer.setEnabled(false);
    EXPECT_FALSE(timer.qtimer()->isActive());
    timer.setInterval(250);
    EXPECT_FALSE(timer.qtimer()->isActive());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.qtimer()->isActive());
    EXPECT_EQ(timer.qtimer()->interval(), 250);
    timer.setInterval(0);  // no ticks at all, not one per idle loop
    EXPECT_FALSE(timer.qtimer()->isActive());
}

// Windows that log their creation and can fail in their handlers.
std::vector<std::string> journal;

// Logs its construction, and its OnCreate logs and then throws "bad start".
struct FirstForm : TForm {
    FirstForm()
    {
        journal.push_back("construct first");
        OnCreate = [](QObject*) { journal.push_back("create first"); throw std::runtime_error("bad start"); };
    }
};
// Filled by CreateForm. SecondForm's constructor checks it, which shows whether the first form's
// pointer is already assigned when the second is built.
FirstForm* first = nullptr;

struct SecondForm : TForm {
    SecondForm()
    {
        journal.push_back(first ? "construct second, first known" : "construct second");
        // The `sender == this` check shows that OnCreate receives the form itself as its sender.
        OnCreate = [this](QObject* sender) {
            journal.push_back(sender == this ? "create second" : "create ?");
        };
    }
};
SecondForm* second = nullptr;

// The journal order shows each form's OnCreate runs right after its own construction and before
// the next form is built. The exception from the first form becomes one box and does not stop the
// second form. The first created form becomes MainForm, and DestroyForms sets both globals back to
// null.
TEST_F(ApplicationTest, CreateFormAssignsTheGlobalAndGuardsTheCreationHandler)
{
    journal.clear();
    app.CreateForm(first);
    app.CreateForm(second);
    EXPECT_EQ(journal, (std::vector<std::string>{"construct first", "create first",
                                                 "construct second, first known", "create second"}));
    EXPECT_EQ(desk.errors, QStringList{"Antenna|bad start."});
    EXPECT_EQ(app.MainForm(), first);
    app.DestroyForms();
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
}

// Records the action OnClose was offered. It can throw, or set caNone to refuse the close.
struct CloseForm : TForm {
    CloseForm()
    {
        OnClose = [this](QObject*, TCloseAction& action) {
            seen = action;
            if (fail)
                throw std::runtime_error("cannot save");
            if (keep)
                action = TCloseAction::caNone;
        };
    }
    // Starts as caMinimize, which no test expects, so a handler that never ran cannot pass for one
    // that did.
    TCloseAction seen = TCloseAction::caMinimize;
    bool fail = false, keep = false;
};

// Closing the main window offers caFree. A plain close hides it and terminates the application. A
// throwing handler leaves the window open and the application running, with one box. Setting
// caNone keeps the window open without any box.
TEST(ApplicationClose, ClosingTheMainWindowEndsTheLoopUnlessItsHandlerFails)
{
    RecordingDesktop desk;
    struct Case {
        bool fail, keep;
        bool open, terminated;
        int errors;
    } cases[] = {
        {false, false, false, true, 0},
        {true, false, true, false, 1},
        {false, true, true, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh TApplication for each case, so Terminated starts false and this case's form is
        // the first one created, which makes it the main window.
        TApplication local;
        CloseForm* main = nullptr;
        local.CreateForm(main);
        desk.errors.clear();
        main->show();
        main->fail = c.fail;
        main->keep = c.keep;
        main->close();
        EXPECT_EQ(main->seen, TCloseAction::caFree);
        EXPECT_EQ(main->isVisible(), c.open);
        EXPECT_EQ(local.Terminated(), c.terminated);
        EXPECT_EQ(desk.errors.size(), c.errors);
    }
}

// A window that is not the main one is offered caHide and is only hidden; the application is not
// terminated. A throwing handler keeps that window visible and shows its error in a box.
TEST_F(ApplicationTest, ClosingAnotherWindowHidesIt)
{
    CloseForm* main = nullptr;
    CloseForm* other = nullptr;
    app.CreateForm(main);
    app.CreateForm(other);
    other->show();
    other->close();
    EXPECT_EQ(other->seen, TCloseAction::caHide);
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(app.Terminated());
    other->show();
    other->fail = true;
    other->close();
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(desk.errors, QStringList{"Antenna|cannot save."});
    app.DestroyForms();
}

// show() and later setVisible(true) each run OnShow, so two showings give a count of 2; hide()
// does not run it.
TEST_F(ApplicationTest, OnShowRunsEachTimeTheWindowIsShown)
{
    TForm form;
    int shown = 0;
    form.OnShow = [&](QObject*) { ++shown; };
    form.show();
    form.hide();
    form.setVisible(true);
    EXPECT_EQ(shown, 2);
}

TEST_F(ApplicationTest, PositionAndClientSize)
{
    TForm form;
    form.setLeft(120);
    form.setTop(80);
    // After show(), the widget's width and height equal the client size given here, 657 by 423,
    // and Left and Top keep 120 and 80.
    form.setClientSize(657, 423);
    form.show();
    EXPECT_EQ(form.Left(), 120);
    EXPECT_EQ(form.Top(), 80);
    EXPECT_EQ(form.width(), 657);
    EXPECT_EQ(form.height(), 423);
}

// Run shows the main window before its loop runs callbacks, and returns 0 once the main window
// closes. The windows are then destroyed without OnClose running for the other window, and both
// globals become null.
TEST_F(ApplicationTest, RunShowsTheMainWindowAndDestroysWindowsWithoutClosing)
{
    CloseForm* main = nullptr;
    CloseForm* other = nullptr;
    app.CreateForm(main);
    app.CreateForm(other);
    bool otherClosed = false;
    other->OnClose = [&](QObject*, TCloseAction&) { otherClosed = true; };
    bool shownInLoop = false;
    // A zero-delay single shot fires only after Run's event loop has started, so it sees the state
    // inside the loop.
    QTimer::singleShot(0, [&] {
        shownInLoop = main && main->isVisible();
        main->close();
    });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(shownInLoop);
    EXPECT_FALSE(otherClosed);
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(other, nullptr);
}

}  // namespace
