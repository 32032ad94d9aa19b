#pragma once
// Test doubles for the desktop and the settings folder.

#include "platform/Desktop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace platform::testing {

// Counts beeps and records boxes instead of showing them; installed for its
// lifetime.
class RecordingDesktop : public Desktop {
public:
    RecordingDesktop() { previous = setDesktop(this); }
    ~RecordingDesktop() override { setDesktop(previous); }
    void beep(unsigned) override { ++beeps; }
    void messageBox(const QString& caption, const QString& text) override
    {
        messages << caption + "|" + text;
    }
    void errorBox(const QString& caption, const QString& text) override
    {
        errors << caption + "|" + text;
    }
    int beeps = 0;
    QStringList messages;  // "caption|text"
    QStringList errors;    // "caption|text"

private:
    Desktop* previous;
};

// Text as the registry editor exports it: UTF-16LE behind a byte-order mark.
inline QByteArray RegistryEditorExport(const QString& text)
{
    QByteArray bytes("\xff\xfe", 2);
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Points XDG_CONFIG_HOME at a fresh temporary folder for its lifetime.
class TempConfigHome {
public:
    TempConfigHome() : old(qgetenv("XDG_CONFIG_HOME")), had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    }
    ~TempConfigHome()
    {
        if (had) qputenv("XDG_CONFIG_HOME", old);
        else qunsetenv("XDG_CONFIG_HOME");
    }
    QString path() const { return dir.path(); }
    // Puts a file where the registry's folder belongs, so that no setting
    // can be written; false when that could not be done.
    bool blockSettingsFolder() const
    {
        const QString folder = dir.path() + "/antenna";
        if (!QDir(folder).removeRecursively()) return false;
        QFile blocker(folder);
        return blocker.open(QIODevice::WriteOnly);
    }

private:
    QTemporaryDir dir;
    QByteArray old;
    bool had;
};

}  // namespace platform::testing
