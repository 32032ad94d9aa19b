/*
 * Shared fixtures for the registry tests: the paths of the two keys, a complete settings file in
 * the registry editor's export form, and helpers that write or read the settings file's bytes.
 * file() takes the path from TRegistry::FilePath. writeFile creates the folder first and truncates
 * whatever was there. bytesOf returns a marker text when the file will not open, so a missing file
 * never compares equal to expected contents, empty ones included.
 */
#pragma once
// A settings file as the registry tests write and read it: both windows'
// keys, complete, and the file's bytes.

#include "platform/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace registry_files {

// Written without the HKEY_CURRENT_USER prefix that the section headers of kFull carry.
inline const QString kMount = "\\SOFTWARE\\Oruvan Net\\Mount";
inline const QString kAntenna = "\\SOFTWARE\\Oruvan Net\\Antenna";

// Both windows' keys, complete.
inline const QByteArray kFull = "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Antenna]\n"
                         "\"AzMotorPosition\"=dword:0000000c\n"
                         "\"ElMotorPosition\"=dword:00000022\n"
                         "\"Port\"=dword:00000003\n"
                         "\"Baud\"=dword:00004b00\n"
                         "\"Left\"=dword:00000064\n"
                         "\"Top\"=dword:00000064\n\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\n"
                         "\"MountType\"=dword:00000001\n"
                         "\"OpFreq\"=hex:00,00,00,00,00,30,96,40\n"
                         "\"Latitude\"=hex:00,00,00,00,00,c0,46,40\n"
                         "\"Longitude\"=hex:00,00,00,00,00,10,59,c0\n"
                         "\"Azimuth\"=hex:00,00,00,00,00,00,24,40\n"
                         "\"Elevation\"=hex:00,00,00,00,00,00,34,40\n"
                         "\"ElStart\"=dword:00000005\n"
                         "\"ElStop\"=dword:00000050\n"
                         "\"ZoneCenter\"=dword:0000005a\n"
                         "\"ZoneWidth\"=dword:00000014\n"
                         "\"GridSquare\"=\"FN31pr\"\n";

inline QString file() { return TRegistry::FilePath(); }

// Creates the folder first, since a fresh config home may not have it. A failed open ends only
// this helper, through the ASSERT.
inline void writeFile(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file()).absolutePath());
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // "(no file)" cannot match the empty contents some tests expect, so a missing file is never
    // mistaken for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

}  // namespace registry_files
