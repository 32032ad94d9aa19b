#pragma once
// The application object: title, the error box for errors that escape an
// event handler, window creation, and the message loop.

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

// An error that ends the current handler silently.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

class TForm;

class TApplication {
public:
    TApplication();
    ~TApplication();

    QString Title() const;  // the executable's name until set
    void setTitle(const QString& title);
    bool MainFormOnTaskBar = false;

    // The first window created through CreateForm.
    TForm* MainForm() const;

    // Shows `e` in an error box titled with the title; the message gets a
    // full stop. EAbort is silent. While one box is open, further errors
    // open no more boxes.
    void ShowException(const std::exception& e);

    // Runs a handler at the outermost level of an event: whatever escapes it
    // goes to ShowException instead of the event loop. Returns false if the
    // handler raised.
    bool HandleEvent(const std::function<void()>& handler);

    // Constructs T (its layout applied and events bound by its constructor),
    // assigns `global`, then runs the window's OnCreate handler; an error
    // escaping that handler is shown and creation goes on.
    template <class T>
    void CreateForm(T*& global)
    {
        auto* form = new T();
        global = form;
        adoptForm(form, [&global] { global = nullptr; });
        form->DoCreate();
    }

    // Shows the main window and runs the message loop until it closes.
    // Destroys the windows afterwards without running their close handlers.
    int Run();

    // Destroys every window created through CreateForm, the last created
    // first, and clears their globals (tests; end of Run).
    void DestroyForms();

    // Asks the message loop to end; set when the main window has closed.
    void Terminate();
    bool Terminated() const;

private:
    void adoptForm(TForm* form, std::function<void()> clearGlobal);
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The one application object; created by the start-up routine (or a test).
extern TApplication* Application;

// Shorthand for Application->HandleEvent, usable before the application
// object exists (then errors go to standard error).
bool HandleEvent(const std::function<void()>& handler);

// A timer whose handler raising does not stop it. As laid out by default it
// is enabled with an interval of 1000 ms; an interval of 0 never ticks.
class TTimer {
public:
    explicit TTimer(QObject* owner = nullptr);
    ~TTimer();
    bool Enabled() const;
    void setEnabled(bool on);
    int Interval() const;
    void setInterval(int ms);
    std::function<void(QObject* Sender)> OnTimer;
    QTimer* qtimer() { return &timer; }  // tests fire it directly

    // Runs OnTimer once, as a tick would (guarded).
    void Fire();

private:
    void update();
    QTimer timer;
    bool enabled = true;
    int interval = 1000;
};

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// A window. Subclasses build their controls in the constructor, apply the
// laid-out values, then bind their handlers.
class TForm : public QWidget {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& c) { setWindowTitle(c); }
    int Left() const;
    void setLeft(int x);
    int Top() const;
    void setTop(int y);
    void setClientSize(int w, int h);
    bool Visible() const { return isVisible(); }
    void setVisible(bool v) override;
    void BringToFront();

    std::function<void(QObject* Sender)> OnCreate;
    std::function<void(QObject* Sender)> OnShow;
    // Action starts as caHide for a window, as caFree for the main window
    // (which then ends the message loop). An error escaping the handler is
    // shown and the window stays open.
    std::function<void(QObject* Sender, TCloseAction& Action)> OnClose;

    void DoCreate();  // runs OnCreate, guarded

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
