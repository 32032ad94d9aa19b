#pragma once
// Version strings built into an executable at build time (see
// VersionResource.cmake) and read back by the file's name.

#include <QString>

class TVersionInfo {
public:
    // A bare file name is looked up beside the running executable.
    void setFileName(const QString& name);
    QString FileName() const { return fileName; }
    // The string value under its standard name (CompanyName, FileVersion,
    // ProductName, ...); empty when the file or the value is missing.
    QString Value(const QString& key) const;

private:
    QString fileName;
};
