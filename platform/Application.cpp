/*
 * Implements the application object, the guarded timer and the base window. Every event callback
 * in this file (timer tick, window creation, show, close) runs through HandleEvent. HandleEvent
 * turns an escaping error into at most one error box at a time, or into a line on standard error
 * while no application object exists. CreateForm records each window in Impl::forms with a
 * callback that clears its global pointer, and the first one recorded is the main window. Run
 * shows that window and runs a local event loop that Terminate quits; closing the main window
 * calls Terminate, and DestroyForms then deletes the windows in reverse order.
 */
#include "platform/Application.h"

#include "platform/Desktop.h"
#include "platform/Finally.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QShowEvent>
#include <cstdio>
#include <optional>
#include <vector>

// Points at the newest live TApplication; the constructor and destructor keep a chain of older
// ones through Impl::previous.
TApplication* Application = nullptr;

namespace {

// Adds a full stop unless the text is empty or already ends with one: "Disk full" becomes "Disk
// full.", while "Done." stays as it is.
QString messageText(const std::exception& e)
{
    QString text = QString::fromUtf8(e.what());
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

}  // namespace

struct TApplication::Impl {
    std::optional<QString> title;
    // A QPointer reads as null once its window has been deleted elsewhere, and deleting null does
    // nothing.
    struct Created {
        QPointer<TForm> form;
        std::function<void()> clearGlobal;
    };
    std::vector<Created> forms;
    // The global Application value to put back when this object is destroyed.
    TApplication* previous = nullptr;
    bool boxOpen = false;
    // Set by Terminate and never cleared; once it is set, Run returns without entering the loop.
    bool terminated = false;
    // Non-null only while Run's loop exists, so that Terminate can quit it.
    QEventLoop* loop = nullptr;
};

// The newest application object is the global one; the one before comes
// back when it goes (tests create their own).
TApplication::TApplication() : d(std::make_unique<Impl>())
{
    d->previous = Application;
    Application = this;
}

TApplication::~TApplication()
{
    DestroyForms();
    // The global is restored only while it is still this object; a newer object created after this
    // one stays the global.
    if (Application == this)
        Application = d->previous;
}

QString TApplication::Title() const
{
    if (d->title)
        return *d->title;
    // Falls back to Qt's application name, or to an empty string while no Qt application object
    // exists.
    return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}

void TApplication::setTitle(const QString& title) { d->title = title; }

TForm* TApplication::MainForm() const
{
    // Null before the first CreateForm and after DestroyForms.
    return d->forms.empty() ? nullptr : d->forms.front().form.data();
}

void TApplication::ShowException(const std::exception& e)
{
    if (dynamic_cast<const EAbort*>(&e))
        return;
    const QString text = messageText(e);
    // One box at a time: an error raised while the operator still looks at
    // the last one (a timer keeps ticking under a modal box) is not stacked.
    if (d->boxOpen) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return;
    }
    d->boxOpen = true;
    // Clears the flag even if errorBox throws, so a later error can open a box again.
    Finally reset{[this] { d->boxOpen = false; }};
    platform::desktop().errorBox(Title(), text);
}

bool TApplication::HandleEvent(const std::function<void()>& handler)
{
    // EAbort is caught first and shows nothing; other std::exception types go to ShowException,
    // and anything else becomes an "Unknown error." box. Only a normal return yields true.
    try {
        handler();
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(std::runtime_error("Unknown error"));
    }
    return false;
}

void TApplication::adoptForm(TForm* form, std::function<void()> clearGlobal)
{
    d->forms.push_back({form, std::move(clearGlobal)});
}

int TApplication::Run()
{
    TForm* main = MainForm();
    // Without a main window, or after Terminate, no loop runs.
    if (!main || d->terminated)
        return 0;
    // The loop ends when the main window closes, not when the last window does.
    const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
    // The old setting is saved here and restored after the loop, so the behaviour outside Run is
    // unchanged.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QEventLoop loop;
    d->loop = &loop;
    // Showing runs OnShow, which may call Terminate; the check after it avoids entering a loop
    // that nothing would quit.
    main->show();
    if (!d->terminated)
        loop.exec();
    d->loop = nullptr;
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
    DestroyForms();
    return 0;
}

void TApplication::DestroyForms()
{
    // The list is moved out first, so MainForm already returns null while the windows are deleted;
    // clear leaves the moved-from vector in a known empty state.
    auto forms = std::move(d->forms);
    d->forms.clear();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        // The window is deleted before its global is cleared.
        delete it->form.data();
        if (it->clearGlobal)
            it->clearGlobal();
    }
}

void TApplication::Terminate()
{
    d->terminated = true;
    // Before or after Run, only the flag is set, and Run checks it.
    if (d->loop)
        d->loop->quit();
}

bool TApplication::Terminated() const { return d->terminated; }

bool HandleEvent(const std::function<void()>& handler)
{
    if (Application)
        return Application->HandleEvent(handler);
    try {
        handler();
        return true;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(messageText(e)));
    } catch (...) {
        std::fprintf(stderr, "Unknown error.\n");
    }
    return false;
}

// ---- TTimer

TTimer::TTimer(QObject*)
{
    // Each timeout goes through Fire, so an error in OnTimer is shown and the QTimer keeps
    // running.
    QObject::connect(&timer, &QTimer::timeout, [this] { Fire(); });
    // Applies the default state of enabled with 1000 ms, so a new timer starts ticking at once.
    update();
}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const { return enabled; }

void TTimer::setEnabled(bool on)
{
    enabled = on;
    update();
}

int TTimer::Interval() const { return interval; }

void TTimer::setInterval(int ms)
{
    // A negative interval is stored as 0, which update treats as stopped.
    interval = ms < 0 ? 0 : ms;
    update();
}

void TTimer::Fire()
{
    ::HandleEvent([this] {
        if (OnTimer)
            OnTimer(&timer);
    });
}

void TTimer::update()
{
    // start restarts the countdown on every setter call, even when the value is unchanged.
    if (enabled && interval > 0)
        timer.start(interval);
    else
        timer.stop();
}

// ---- TForm

TForm::TForm(QWidget* parent) : QWidget(parent, parent ? Qt::Window : Qt::WindowFlags()) {}

TForm::~TForm() = default;

int TForm::Left() const { return x(); }

void TForm::setLeft(int x) { move(x, y()); }

int TForm::Top() const { return y(); }

void TForm::setTop(int y) { move(x(), y); }

void TForm::setClientSize(int w, int h) { resize(w, h); }

void TForm::setVisible(bool v) { QWidget::setVisible(v); }

void TForm::BringToFront()
{
    raise();
    activateWindow();
}

void TForm::DoCreate()
{
    ::HandleEvent([this] {
        if (OnCreate)
            OnCreate(this);
    });
}

void TForm::closeEvent(QCloseEvent* e)
{
    // The main window is decided at close time: it is the global application's first adopted
    // window.
    const bool isMain = Application && Application->MainForm() == this;
    TCloseAction action = isMain ? TCloseAction::caFree : TCloseAction::caHide;
    const bool ok = ::HandleEvent([&] {
        if (OnClose)
            OnClose(this, action);
    });
    // caNone, or a handler that raised, keeps the window open by ignoring the event.
    if (!ok || action == TCloseAction::caNone) {
        e->ignore();
        return;
    }
    // For the main window, every other action, including caHide and caMinimize, ends the message
    // loop.
    if (isMain) {
        e->accept();
        Application->Terminate();
        return;
    }
    if (action == TCloseAction::caMinimize) {
        e->ignore();
        showMinimized();
        return;
    }
    // Other windows live for the whole run: caFree hides as caHide does.
    e->accept();
}

void TForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only shows requested by the program run OnShow; spontaneous ones, which come from the window
    // system, are skipped.
    if (e->spontaneous())
        return;
    ::HandleEvent([this] {
        if (OnShow)
            OnShow(this);
    });
}
