#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");

struct Value {
    QString name;
    TRegDataType type = TRegDataType::rdUnknown;
    QByteArray bytes;  // integer: 4 bytes little-endian; binary: the data
    QString text;      // string
    QString raw;       // a type we do not read (hex(2): and alike), kept as written
};

struct Key {
    QString path;  // with its root, e.g. HKEY_CURRENT_USER\SOFTWARE\Oruvan Net
    std::vector<Value> values;
};

bool samePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool isUnder(const QString& path, const QString& parent)
{
    return path.size() > parent.size() && path.startsWith(parent, Qt::CaseInsensitive)
        && path[parent.size()] == QLatin1Char('\\');
}

// "\SOFTWARE\\Oruvan Net\" -> "HKEY_CURRENT_USER\SOFTWARE\Oruvan Net"
QString fullPath(const QString& key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(kRoot);
    return parts.join(QLatin1Char('\\'));
}

QString quoted(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))  // a line break would end the line
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Reads a quoted text at `pos`; leaves `pos` after the closing quote.
std::optional<QString> unquote(const QString& line, int& pos)
{
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        if (c == QLatin1Char('\\')) {
            if (++pos >= line.size())
                return std::nullopt;
            c = line[pos];
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
        }
        out += c;
    }
    return std::nullopt;
}

std::optional<QByteArray> parseHex(const QString& list)
{
    QByteArray out;
    const QString trimmed = list.trimmed();
    if (trimmed.isEmpty())
        return out;
    for (const QString& item : trimmed.split(QLatin1Char(','))) {
        const QString byte = item.trimmed();
        bool ok = false;
        const uint v = byte.toUInt(&ok, 16);
        if (!ok || byte.size() > 2)
            return std::nullopt;
        out.append(char(v));
    }
    return out;
}

std::optional<Value> parseValue(const QString& line)
{
    Value v;
    int pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else {
        auto name = unquote(line, pos);
        if (!name)
            return std::nullopt;
        v.name = *name;
    }
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return std::nullopt;
    const QString rhs = line.mid(pos + 1).trimmed();
    if (rhs.startsWith(QLatin1Char('"'))) {
        int p = 0;
        auto text = unquote(rhs, p);
        if (!text || p != rhs.size())
            return std::nullopt;
        v.type = TRegDataType::rdString;
        v.text = *text;
    } else if (rhs.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = rhs.mid(6);
        bool ok = false;
        const uint n = digits.toUInt(&ok, 16);
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        v.type = TRegDataType::rdInteger;
        const quint32 le = n;
        v.bytes = QByteArray(4, '\0');
        for (int i = 0; i < 4; ++i)
            v.bytes[i] = char((le >> (8 * i)) & 0xff);
    } else if (rhs.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        auto bytes = parseHex(rhs.mid(4));
        if (!bytes)
            return std::nullopt;
        v.type = TRegDataType::rdBinary;
        v.bytes = *bytes;
    } else if (rhs.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) {
        const int colon = rhs.indexOf(QLatin1Char(':'));
        if (colon < 0 || !parseHex(rhs.mid(colon + 1)))
            return std::nullopt;
        v.raw = rhs;
    } else {
        return std::nullopt;  // damaged, or a deletion mark ("-"): missing
    }
    return v;
}

QString formatValue(const Value& v)
{
    QString line = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    line += QLatin1Char('=');
    switch (v.type) {
    case TRegDataType::rdString:
        return line + quoted(v.text);
    case TRegDataType::rdInteger: {
        quint32 n = 0;
        for (int i = 0; i < 4; ++i)
            n |= quint32(quint8(v.bytes[i])) << (8 * i);
        return line + QStringLiteral("dword:%1").arg(n, 8, 16, QLatin1Char('0'));
    }
    case TRegDataType::rdBinary: {
        QStringList hex;
        for (char c : v.bytes)
            hex << QStringLiteral("%1").arg(uint(quint8(c)), 2, 16, QLatin1Char('0'));
        return line + QStringLiteral("hex:") + hex.join(QLatin1Char(','));
    }
    case TRegDataType::rdUnknown:
        break;
    }
    return line + v.raw;
}

bool opensEntry(const QString& line)
{
    return line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@'))
        || line.startsWith(QLatin1Char('['));
}

// The whole file, read afresh for every operation: it is small, and several
// registry objects may be open at once.
struct Store {
    std::vector<Key> keys;

    Key* find(const QString& path)
    {
        for (Key& k : keys)
            if (samePath(k.path, path))
                return &k;
        return nullptr;
    }

    bool exists(const QString& path) const
    {
        if (samePath(path, kRoot))
            return true;
        for (const Key& k : keys)
            if (samePath(k.path, path) || isUnder(k.path, path))
                return true;
        return false;
    }

    Key& add(const QString& path)
    {
        if (Key* k = find(path))
            return *k;
        keys.push_back({path, {}});
        return keys.back();
    }

    static Store load(const QString& file)
    {
        Store store;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return store;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        Key* current = nullptr;
        QString pending;
        for (const QString& rawLine : lines) {
            QString line = rawLine.trimmed();
            // Long hex lists continue on the next line after a backslash. A
            // line that opens a value or a key is no continuation: the line
            // before it was damaged and is dropped alone.
            if (!pending.isEmpty() && !opensEntry(line))
                line.prepend(pending);
            pending.clear();
            if (line.endsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1Char('['))) {
                pending = line.chopped(1);
                continue;
            }
            if (line.startsWith(QChar(0xfeff)))
                line.remove(0, 1);
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (line.startsWith(QLatin1Char('['))) {
                current = nullptr;
                if (!line.endsWith(QLatin1Char(']')) || line.startsWith(QLatin1String("[-")))
                    continue;
                const QString path = line.mid(1, line.size() - 2)
                                         .split(QLatin1Char('\\'), Qt::SkipEmptyParts)
                                         .join(QLatin1Char('\\'));
                if (!path.isEmpty())
                    current = &store.add(path);
                continue;
            }
            if (!current)
                continue;
            if (auto v = parseValue(line)) {
                auto& values = current->values;
                auto it = std::find_if(values.begin(), values.end(), [&](const Value& old) {
                    return samePath(old.name, v->name);
                });
                if (it != values.end())
                    *it = *v;
                else
                    values.push_back(*v);
            }
        }
        return store;
    }

    bool save(const QString& file) const
    {
        if (!QDir().mkpath(QFileInfo(file).absolutePath()))
            return false;
        QString text = kHeader + QStringLiteral("\n");
        std::vector<const Key*> sorted;
        for (const Key& k : keys)
            sorted.push_back(&k);
        // Parents before their subkeys, as an export lists them.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Key* a, const Key* b) {
            return a->path.compare(b->path, Qt::CaseInsensitive) < 0;
        });
        for (const Key* k : sorted) {
            text += QStringLiteral("\n[") + k->path + QStringLiteral("]\n");
            for (const Value& v : k->values)
                text += formatValue(v) + QLatin1Char('\n');
        }
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes = text.toUtf8();
        // commit() can report success after a failed buffered write and
        // replace the file with a torn one, so flush and check first.
        if (out.write(bytes) != bytes.size() || !out.flush()) {
            out.cancelWriting();
            return false;
        }
        return out.commit();
    }
};

ERegistryException invalidType(const QString& name)
{
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
}

ERegistryException failedToSet(const QString& name)
{
    return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
}

}  // namespace

struct TRegistry::Impl {
    QString current;  // full path of the open key; empty when none is open
    bool readOnly = false;

    std::optional<Value> find(const QString& name) const
    {
        if (current.isEmpty())
            return std::nullopt;
        Store store = Store::load(FilePath());
        Key* key = store.find(current);
        if (!key)
            return std::nullopt;
        for (const Value& v : key->values)
            if (samePath(v.name, name))
                return v;
        return std::nullopt;
    }

    Value typed(const QString& name, TRegDataType type) const
    {
        auto v = find(name);
        if (!v || v->type != type)
            throw invalidType(name);
        return *v;
    }

    void write(Value value)
    {
        if (current.isEmpty() || readOnly)
            throw failedToSet(value.name);
        const QString file = FilePath();
        Store store = Store::load(file);
        // A key deleted since it was opened takes no more values.
        if (!store.exists(current))
            throw failedToSet(value.name);
        Key& key = store.add(current);
        auto it = std::find_if(key.values.begin(), key.values.end(),
                               [&](const Value& v) { return samePath(v.name, value.name); });
        if (it != key.values.end())
            *it = value;
        else
            key.values.push_back(value);
        if (!store.save(file))
            throw failedToSet(value.name);
    }
};

TRegistry::TRegistry() : d(std::make_unique<Impl>()) {}

TRegistry::~TRegistry() = default;

QString TRegistry::FilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/antenna/registry.reg");
}

bool TRegistry::KeyExists(const QString& key) const
{
    return Store::load(FilePath()).exists(fullPath(key));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    CloseKey();
    const QString path = fullPath(key);
    const QString file = FilePath();
    Store store = Store::load(file);
    if (!store.exists(path)) {
        if (!canCreate)
            return false;
        // The key and each missing parent get their own section.
        QStringList parts = path.split(QLatin1Char('\\'));
        for (int n = 2; n <= parts.size(); ++n) {
            const QString p = QStringList(parts.mid(0, n)).join(QLatin1Char('\\'));
            if (!store.exists(p))
                store.add(p);
        }
        if (!store.save(file))
            return false;
    }
    d->current = path;
    d->readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    CloseKey();
    const QString path = fullPath(key);
    if (!Store::load(FilePath()).exists(path))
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
    if (samePath(path, kRoot))
        return false;
    const QString file = FilePath();
    Store store = Store::load(file);
    if (!store.exists(path))
        return false;
    std::erase_if(store.keys, [&](const Key& k) { return samePath(k.path, path) || isUnder(k.path, path); });
    return store.save(file);
}

QString TRegistry::CurrentPath() const
{
    if (d->current.isEmpty())
        return QString();
    return d->current.mid(kRoot.size() + 1);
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
    if (!v)
        return -1;
    switch (v->type) {
    case TRegDataType::rdString:
        return int(v->text.size() + 1) * 2;  // UTF-16 with its terminating zero
    case TRegDataType::rdInteger:
    case TRegDataType::rdBinary:
        return int(v->bytes.size());
    case TRegDataType::rdUnknown:
        break;
    }
    const int colon = v->raw.indexOf(QLatin1Char(':'));
    return int(parseHex(v->raw.mid(colon + 1)).value_or(QByteArray()).size());
}

int TRegistry::ReadInteger(const QString& name) const
{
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
    auto v = d->find(name);
    if (!v)
        return QString();
    if (v->type != TRegDataType::rdString)
        throw invalidType(name);
    return v->text;
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    Value v{name, TRegDataType::rdInteger, QByteArray(4, '\0'), {}, {}};
    const quint32 n = quint32(value);
    for (int i = 0; i < 4; ++i)
        v.bytes[i] = char((n >> (8 * i)) & 0xff);
    d->write(v);
}

void TRegistry::WriteFloat(const QString& name, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xff);
    d->write(Value{name, TRegDataType::rdBinary, bytes, {}, {}});
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data)
{
    d->write(Value{name, TRegDataType::rdBinary, data, {}, {}});
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    d->write(Value{name, TRegDataType::rdString, {}, value, {}});
}
