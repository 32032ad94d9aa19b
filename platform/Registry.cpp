/*
 * Keeps settings as keys and typed values in an export-style file in the user's config directory,
 * using the registry file helpers: look reads the file's store and update applies an edit function
 * and reports whether it went through. TRegistry opens one key at a time, keeping its full path
 * and a read-only flag in Impl. Every read and write goes back to the file, so changes made by
 * another copy of the program show up. Integers are stored as four low-first bytes, and floats as
 * the double's eight bytes in a binary value. TRegValues gathers values for ReplaceKey, and
 * ResetUnreadableKey clears a key whose values cannot be read.
 */
#include "platform/Registry.h"

#include "platform/RegistryFile.h"

#include <QDir>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>

using platform::registry::Key;
using platform::registry::look;
using platform::registry::Seen;
using platform::registry::kRoot;
using platform::registry::Store;
using platform::registry::update;
using platform::registry::Value;

namespace {

// "\SOFTWARE\\Oruvan Net\" -> "HKEY_CURRENT_USER\SOFTWARE\Oruvan Net"
QString fullPath(const QString& key)
{
    // Empty parts from leading, trailing or doubled backslashes are dropped, so "\A\\B\" and "A\B"
    // both become kRoot\A\B.
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(kRoot);
    return parts.join(QLatin1Char('\\'));
}

// Reads throw this both for a missing value and for one of another type.
ERegistryException invalidType(const QString& name)
{
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
}

ERegistryException failedToSet(const QString& name)
{
    return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
}

TRegValue integerValue(const QString& name, int value)
{
    // Low byte first, through an unsigned copy: 258 gives 02 01 00 00, and -1 gives ff ff ff ff.
    TRegValue v{name, TRegDataType::rdInteger, QByteArray(4, '\0'), {}};
    const quint32 n = quint32(value);
    for (int i = 0; i < 4; ++i)
        v.bytes[i] = char((n >> (8 * i)) & 0xff);
    return v;
}

TRegValue floatValue(const QString& name, double value)
{
    // The double's bit pattern is copied as it is, and then written low byte first; ReadFloat
    // reverses this and rejects any size but 8.
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xff);
    return {name, TRegDataType::rdBinary, bytes, {}};
}

TRegValue binaryValue(const QString& name, const QByteArray& data)
{
    return {name, TRegDataType::rdBinary, data, {}};
}

TRegValue stringValue(const QString& name, const QString& value)
{
    return {name, TRegDataType::rdString, {}, value};
}

// The key and each missing parent get their own section, as an export has them.
Key& addWithParents(Store& store, const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('\\'));
    // n starts at 2 because parts[0] is the root, which is never added itself: for "R\A\B" this
    // adds "R\A" when it is missing, then "R\A\B".
    for (qsizetype n = 2; n < parts.size(); ++n) {
        const QString p = parts.mid(0, n).join(QLatin1Char('\\'));
        if (!store.exists(p))
            store.add(p);
    }
    return store.add(path);
}

}  // namespace

void TRegValues::WriteInteger(const QString& name, int value) { put(integerValue(name, value)); }

void TRegValues::WriteFloat(const QString& name, double value) { put(floatValue(name, value)); }

void TRegValues::WriteBinaryData(const QString& name, const QByteArray& data) { put(binaryValue(name, data)); }

void TRegValues::WriteString(const QString& name, const QString& value) { put(stringValue(name, value)); }

void TRegValues::put(TRegValue value)
{
    // Names match case-insensitively; a match is replaced in its place, so the order of first
    // writes is kept.
    for (TRegValue& v : values) {
        if (v.name.compare(value.name, Qt::CaseInsensitive) == 0) {
            v = std::move(value);
            return;
        }
    }
    values.append(std::move(value));
}

struct TRegistry::Impl {
    QString current;  // full path of the open key; empty when none is open
    bool readOnly = false;

    // Each call reads the file again and returns a copy. The result is empty when no key is open,
    // the file cannot be read, the key has gone or the name is missing.
    std::optional<Value> find(const QString& name) const
    {
        if (current.isEmpty())
            return std::nullopt;
        const Seen* seen = look(FilePath());
        const Key* key = seen ? seen->store.find(current) : nullptr;
        const Value* value = key ? key->find(name) : nullptr;
        return value ? std::optional<Value>(*value) : std::nullopt;
    }

    // A missing value and a wrongly typed one are both reported as invalidType.
    Value typed(const QString& name, TRegDataType type) const
    {
        auto v = find(name);
        if (!v || v->type != type)
            throw invalidType(name);
        return *v;
    }

    void write(TRegValue value)
    {
        const QString name = value.name;
        // Writing to a read-only key, or with no key open, fails before the file is touched.
        if (current.isEmpty() || readOnly)
            throw failedToSet(name);
        const bool written = update(FilePath(), [&](Store& store) {
            // A key deleted since it was opened takes no more values.
            if (!store.exists(current))
                return false;
            store.add(current).put(Value{std::move(value), {}});
            return true;
        });
        // Also reached when update itself fails or the callback refused the write.
        if (!written)
            throw failedToSet(name);
    }
};

TRegistry::TRegistry() : d(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() = default;

QString TRegistry::FilePath()
{
    // An unset or relative XDG_CONFIG_HOME falls back to ~/.config.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/antenna/registry.reg");
}

bool TRegistry::KeyExists(const QString& key) const
{
    // A file that cannot be read may hold the key: it exists, but will not open.
    const Seen* seen = look(FilePath());
    return !seen || seen->store.exists(fullPath(key));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    // The old key is closed first, so a failed open leaves no key open.
    CloseKey();
    const QString path = fullPath(key);
    const Seen* seen = look(FilePath());
    // An unreadable file opens nothing, even with canCreate, so a store that could not be read is
    // never written over.
    if (!seen)
        return false;
    if (!seen->store.exists(path)) {
        if (!canCreate)
            return false;
        const bool created = update(FilePath(), [&](Store& store) {
            // Missing parents are added as well, so "A\B\C" in an empty store also adds sections
            // for A and A\B.
            addWithParents(store, path);
            return true;
        });
        if (!created)
            return false;
    }
    d->current = path;
    d->readOnly = false;
    return true;
}

// Never creates the key; writes through this key then throw failedToSet.
bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    CloseKey();
    const QString path = fullPath(key);
    const Seen* seen = look(FilePath());
    if (!seen || !seen->store.exists(path))
        return false;
    d->current = path;
    d->readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    d->current.clear();
    d->readOnly = false;
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QString path = fullPath(key);
    // The root cannot be deleted; the comparison ignores case, as key paths do.
    if (path.compare(kRoot, Qt::CaseInsensitive) == 0)
        return false;
    const Seen* seen = look(FilePath());
    if (!seen || !seen->store.exists(path))
        return false;
    return update(FilePath(), [&](Store& store) { return store.remove(path); });
}

void TRegistry::ReplaceKey(const QString& key, const TRegValues& values)
{
    const QString path = fullPath(key);
    // Used only to name the failure; empty when there are no values.
    const QString first = values.Values().isEmpty() ? QString() : values.Values().first().name;
    if (path.compare(kRoot, Qt::CaseInsensitive) == 0)
        throw failedToSet(first);
    const bool written = update(FilePath(), [&](Store& store) {
        // The key's old contents are dropped before the new values are put in, so values left out
        // of `values` disappear.
        store.remove(path);
        Key& replaced = addWithParents(store, path);
        for (const TRegValue& v : values.Values())
            replaced.put(Value{v, {}});
        return true;
    });
    if (!written)
        throw failedToSet(first);
}

bool TRegistry::KeepBackup() { return platform::registry::keepBackup(FilePath()); }

QString TRegistry::CurrentPath() const
{
    if (d->current.isEmpty())
        return QString();
    // Strips the root and its backslash: "R\A\B" gives "A\B", which fullPath turns back into the
    // same key.
    return d->current.mid(kRoot.size() + 1);
}

QStringList TRegistry::GetValueNames() const
{
    QStringList names;
    // With no open key, or a file that cannot be read, the list is empty.
    const Seen* seen = d->current.isEmpty() ? nullptr : look(FilePath());
    if (const Key* key = seen ? seen->store.find(d->current) : nullptr)
        for (const Value& v : key->values())
            names << v.name;
    return names;
}

bool TRegistry::ValueExists(const QString& name) const { return d->find(name).has_value(); }

TRegDataType TRegistry::GetDataType(const QString& name) const
{
    auto v = d->find(name);
    return v ? v->type : TRegDataType::rdUnknown;
}

int TRegistry::GetDataSize(const QString& name) const
{
    auto v = d->find(name);
    // -1 marks a missing value, since 0 is a valid size.
    return v ? v->size() : -1;
}

int TRegistry::ReadInteger(const QString& name) const
{
    // The reverse of integerValue: the bytes are put together low byte first, then cast back to a
    // signed int.
    const Value v = d->typed(name, TRegDataType::rdInteger);
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n |= quint32(quint8(v.bytes[i])) << (8 * i);
    return int(n);
}

double TRegistry::ReadFloat(const QString& name) const
{
    const Value v = d->typed(name, TRegDataType::rdBinary);
    if (v.bytes.size() != 8)
        throw invalidType(name);
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= quint64(quint8(v.bytes[i])) << (8 * i);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    return d->typed(name, TRegDataType::rdBinary).bytes;
}

QString TRegistry::ReadString(const QString& name) const
{
    // Unlike the other reads, a missing string gives an empty string instead of throwing; only a
    // wrong type throws.
    auto v = d->find(name);
    if (!v)
        return QString();
    if (v->type != TRegDataType::rdString)
        throw invalidType(name);
    return v->text;
}

void TRegistry::WriteInteger(const QString& name, int value) { d->write(integerValue(name, value)); }

void TRegistry::WriteFloat(const QString& name, double value) { d->write(floatValue(name, value)); }

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data) { d->write(binaryValue(name, data)); }

void TRegistry::WriteString(const QString& name, const QString& value) { d->write(stringValue(name, value)); }

// Works on the key open in reg and leaves no key open. It returns true only when the key is gone
// afterwards, so the caller can then write the defaults.
bool ResetUnreadableKey(TRegistry& reg, const std::exception& error)
{
    const QString key = reg.CurrentPath();
    const bool holdsValues = !reg.GetValueNames().isEmpty();
    reg.CloseKey();
    // An empty key, as a first run leaves it, holds nothing to lose.
    if (!holdsValues) {
        reg.DeleteKey(key);
        return !reg.KeyExists(key);
    }
    // Used only in the messages; KeepBackup makes the copy.
    const QString backup = QDir::toNativeSeparators(TRegistry::FilePath() + QStringLiteral(".bak"));
    // A key that holds values is deleted only after the file has been kept, so an unreadable key
    // is never lost without a copy.
    if (!reg.KeepBackup()) {
        std::fprintf(stderr, "The settings under \\%s cannot be read (%s), and the file cannot be kept as %s; "
                     "the defaults are used for now, and the file is left as it is.\n",
                     qPrintable(key), error.what(), qPrintable(backup));
        return false;
    }
    // Another copy of the program may have deleted it meanwhile: what counts
    // is that it is gone.
    if (!reg.DeleteKey(key) && reg.KeyExists(key)) {
        std::fprintf(stderr, "The settings under \\%s cannot be read (%s), and the file cannot be written; "
                     "the defaults are used for now, and the file is left as it is.\n",
                     qPrintable(key), error.what());
        return false;
    }
    std::fprintf(stderr, "The settings under \\%s cannot be read (%s); they are reset to the defaults, and the file as it was is kept as %s.\n",
                 qPrintable(key), error.what(), qPrintable(backup));
    return true;
}
