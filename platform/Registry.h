#pragma once
// A small per-user registry: keys holding typed values, kept in one file,
// $XDG_CONFIG_HOME/antenna/registry.reg (default ~/.config), in the
// registry-export text format: read as UTF-8 or as UTF-16LE with its
// byte-order mark (the registry editor's export), written as UTF-8. Every
// write reads, changes and replaces the file (atomically) under a lock that
// writers in all processes take in turn, so a write that succeeds is in the
// file; a write that cannot take the lock is refused. When the file holds
// lines that a rewrite drops (comments, damaged lines) and that
// registry.reg.bak does not hold, the file is first kept as
// registry.reg.bak. A damaged file or line reads as missing. A file that
// exists but cannot be read is left alone for the whole run: its keys exist
// but do not open, and writes fail. The file is parsed again only when it
// changed on disk.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <stdexcept>

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

// One typed value as it is stored.
struct TRegValue {
    QString name;
    TRegDataType type = TRegDataType::rdUnknown;
    QByteArray bytes;  // integer: 4 bytes little-endian; binary: the data
    QString text;      // string
    bool operator==(const TRegValue&) const = default;
};

// A key's values gathered in memory, in the order written (a name written
// again keeps its place), for TRegistry::ReplaceKey.
class TRegValues {
public:
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);  // 8-byte binary, little-endian
    void WriteBinaryData(const QString& name, const QByteArray& data);
    void WriteString(const QString& name, const QString& value);
    const QList<TRegValue>& Values() const { return values; }
    bool operator==(const TRegValues&) const = default;

private:
    void put(TRegValue value);
    QList<TRegValue> values;
};

class TRegistry {
public:
    // Root is always HKEY_CURRENT_USER. Key paths are absolute, such as
    // "\SOFTWARE\Oruvan Net\Mount" (the leading backslash is optional).
    TRegistry();
    ~TRegistry();

    bool KeyExists(const QString& key) const;
    // Opens the key; with canCreate, creates it (and its parents) when missing.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // Deletes the key with its subkeys; false when it did not exist or
    // cannot be deleted.
    bool DeleteKey(const QString& key);
    // Replaces the key, with its subkeys, by one holding `values` alone, in
    // one write of the file: when that fails the old key stays in force
    // whole. Raises "Failed to set data for '<first value>'" then.
    void ReplaceKey(const QString& key, const TRegValues& values);
    QString CurrentPath() const;
    // Keeps the file as it is now as registry.reg.bak, unless the backup is
    // that file already; false when it cannot.
    bool KeepBackup();

    // The open key's value names, in their order.
    QStringList GetValueNames() const;
    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;  // rdUnknown when missing
    int GetDataSize(const QString& name) const;           // -1 when missing

    // Reads raise ERegistryException "Invalid data type for '<name>'" when
    // the value is missing or of another type or size.
    int ReadInteger(const QString& name) const;
    double ReadFloat(const QString& name) const;   // binary, exactly 8 bytes
    QByteArray ReadBinaryData(const QString& name) const;
    // A missing value reads as empty text; another type raises.
    QString ReadString(const QString& name) const;

    // Writes raise ERegistryException "Failed to set data for '<name>'" when
    // no key is open, the file cannot be written, or another writer holds
    // the lock for longer than a write ever takes.
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);  // 8-byte binary, little-endian
    void WriteBinaryData(const QString& name, const QByteArray& data);
    void WriteString(const QString& name, const QString& value);

    // The file in use (for tests and diagnostics).
    static QString FilePath();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// For a loader whose read of the open key failed with `error`: deletes the
// key so that its defaults apply at the next start as well, first keeping
// the file as it was as registry.reg.bak, and says on standard error what
// could not be read and what became of the key. An empty key (as a first run
// leaves it) goes silently. A key that cannot be kept or deleted is left as
// it is, the file untouched. True when the key is gone. Either way the
// loader goes on with its defaults.
bool ResetUnreadableKey(TRegistry& reg, const std::exception& error);
