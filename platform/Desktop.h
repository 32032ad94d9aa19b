#pragma once
// What the program asks of the desktop: beeps and message boxes. Tests
// install a recording desktop (platform/testing/TestDesktop.h).

#include <QString>

namespace platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void beep(unsigned type);
    // Modal information box with an OK button.
    virtual void messageBox(const QString& caption, const QString& text);
    // Modal error box; returns when the operator has closed it.
    virtual void errorBox(const QString& caption, const QString& text);
};

// The desktop in use; a default one routes to Qt.
Desktop& desktop();
// Replaces the desktop (nullptr restores the default). Returns the previous one.
Desktop* setDesktop(Desktop* d);

}  // namespace platform

// Sounds the system beep of the given type (0: the default sound).
void MessageBeep(unsigned type);
// Shows a message box with the application's title.
void ShowMessage(const QString& text);
