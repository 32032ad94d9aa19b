/*
 * Provides the default desktop, which sends beeps and message boxes to Qt, and a replaceable
 * pointer to the desktop in use. MessageBeep and ShowMessage always go through that pointer, so a
 * desktop installed with setDesktop receives them.
 */
#include "platform/Desktop.h"

#include "platform/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace platform {

namespace {

Desktop defaultDesktop;
Desktop* current = &defaultDesktop;

void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // The box is parented to the active window, if there is one, so it sits over it.
    QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

}  // namespace

// The beep type is ignored, since QApplication::beep takes none.
void Desktop::beep(unsigned) { QApplication::beep(); }

void Desktop::messageBox(const QString& caption, const QString& text)
{
    showBox(QMessageBox::NoIcon, caption, text);
}

void Desktop::errorBox(const QString& caption, const QString& text)
{
    showBox(QMessageBox::Critical, caption, text);
}

Desktop& desktop() { return *current; }

Desktop* setDesktop(Desktop* d)
{
    Desktop* previous = current;
    current = d ? d : &defaultDesktop;
    return previous;
}

}  // namespace platform

void MessageBeep(unsigned type) { platform::desktop().beep(type); }

void ShowMessage(const QString& text)
{
    const QString title = Application ? Application->Title()
                                      : QCoreApplication::applicationName();
    platform::desktop().messageBox(title, text);
}
