#pragma once
// The registry's keys and values in memory, and their text in the
// registry-export format. Used by TRegistry; tests may look at the counts.

#include "platform/Registry.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace platform::registry {

extern const QString kRoot;  // HKEY_CURRENT_USER

struct Value : TRegValue {
    QString raw;  // a type we do not read (hex(2): and alike), kept as written

    int size() const;  // in bytes, as stored: a string in UTF-16 with its terminating zero
};

// A key's values in the order they were written, with a lookup by name
// (names ignore case).
class Key {
public:
    explicit Key(QString path) : path(std::move(path)) {}
    QString path;  // with its root, e.g. HKEY_CURRENT_USER\SOFTWARE\Oruvan Net

    const std::vector<Value>& values() const { return list; }
    const Value* find(const QString& name) const;
    // Replaces the value of that name in its place, or appends it; true
    // when an earlier value was replaced.
    bool put(Value value);

private:
    std::vector<Value> list;
    QHash<QString, size_t> byName;  // case-folded name -> position in list
};

struct Store {
    std::vector<Key> keys;  // in the order they were met
    // The text it was read from held lines that its own text would not
    // repeat: comments, damaged lines, values that a later one replaced.
    bool dropsLines = false;

    Key* find(const QString& path);
    const Key* find(const QString& path) const;
    // The key, or a parent of some key, exists.
    bool exists(const QString& path) const;
    Key& add(const QString& path);
    // Removes the key with its subkeys; false when it did not exist.
    bool remove(const QString& path);

    // Reads UTF-8 (with or without a byte-order mark) or UTF-16LE with its
    // mark, as the registry editor exports. Damaged lines read as missing.
    static Store parse(const QByteArray& bytes);
    // UTF-8, parents before their subkeys.
    QByteArray text() const;

private:
    void index();
    QHash<QString, size_t> byPath;  // case-folded path -> position in keys
    QSet<QString> parents;          // case-folded paths of every key's parents
};

// Since the process started: full parses of a file's text, and full reads
// of the settings file (RegistryFile.cpp).
int ParseCount();
int FileReadCount();

}  // namespace platform::registry
