/*
 * Turns the settings file's bytes into a Store of keys and values and turns a Store back into
 * export text. Store::parse decodes the bytes, joins continued lines, adds a Key for each key
 * header and puts each value line into the current key; anything it cannot keep sets dropsLines,
 * which tells the file layer that a rewrite would lose lines. Keys and values are found through
 * case-folded indexes that map to positions in their vectors. After any erase from `keys`, index()
 * must rebuild those indexes. Store::text writes every key sorted by path, each value through
 * formatValue, as UTF-8.
 */
#include "platform/RegistryStore.h"

#include <QStringDecoder>
#include <QStringList>
#include <QStringTokenizer>
#include <algorithm>

namespace platform::registry {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kOldHeader = QStringLiteral("REGEDIT4");
int parses = 0;

// Needs a backslash right after the prefix: "A\B\C" is under "A\B", but "A\BC" is not.
bool isUnder(const QString& path, const QString& parent)
{
    return path.size() > parent.size() && path.startsWith(parent, Qt::CaseInsensitive)
        && path[parent.size()] == QLatin1Char('\\');
}

// Only backslash, quote, line feed and carriage return are escaped, so unquote gives back exactly
// what this wrote.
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
std::optional<QString> unquote(const QString& line, qsizetype& pos)
{
    // Returns nothing for a missing opening quote, a closing quote that never comes, or a
    // backslash at the very end. After a backslash, any character other than n or r stands for
    // itself.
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

// An empty list is valid and gives no bytes. Each item must be one or two hex digits, so "1ff" or
// an empty item such as the one in "01,,02" rejects the whole list.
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
    qsizetype pos = 0;
    // "@" names the default value, which keeps an empty name.
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else {
        auto name = unquote(line, pos);
        if (!name)
            return std::nullopt;
        v.name = *name;
    }
    // The "=" must directly follow the name.
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return std::nullopt;
    const QString rhs = line.mid(pos + 1).trimmed();
    if (rhs.startsWith(QLatin1Char('"'))) {
        qsizetype p = 0;
        auto text = unquote(rhs, p);
        // A string value must end at its closing quote: text after it marks the line as damaged.
        if (!text || p != rhs.size())
            return std::nullopt;
        v.type = TRegDataType::rdString;
        v.text = *text;
    } else if (rhs.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = rhs.mid(6);
        bool ok = false;
        const uint n = digits.toUInt(&ok, 16);
        // "dword:102" gives n = 0x102, stored low byte first as 02 01 00 00. More than eight
        // digits would not fit in four bytes.
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        v.type = TRegDataType::rdInteger;
        v.bytes = QByteArray(4, '\0');
        for (int i = 0; i < 4; ++i)
            v.bytes[i] = char((n >> (8 * i)) & 0xff);
    } else if (rhs.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        auto bytes = parseHex(rhs.mid(4));
        if (!bytes)
            return std::nullopt;
        v.type = TRegDataType::rdBinary;
        v.bytes = *bytes;
    } else if (rhs.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) {
        // Other typed values such as "hex(2):..." are kept as their raw text (type rdUnknown) once
        // their list checks out, so a rewrite writes them back unchanged.
        const qsizetype colon = rhs.indexOf(QLatin1Char(':'));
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
    // Writes the value back in the form that parseValue reads, so that each parsed value comes out
    // again as a line with the same meaning.
    QString line = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    line += QLatin1Char('=');
    switch (v.type) {
    case TRegDataType::rdString:
        return line + quoted(v.text);
    case TRegDataType::rdInteger: {
        quint32 n = 0;
        for (int i = 0; i < 4; ++i)
            n |= quint32(quint8(v.bytes[i])) << (8 * i);
        // Always eight lowercase digits: the bytes 02 01 00 00 give "dword:00000102".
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
    // rdUnknown values keep their raw text from "hex(" onward.
    return line + v.raw;
}

// A line that starts a new value or key, which a pending continuation must not swallow.
bool opensEntry(const QString& line)
{
    return line.startsWith(QLatin1Char('"')) || line.startsWith(QLatin1Char('@'))
        || line.startsWith(QLatin1Char('['));
}

// The file's text; `lossy` when some bytes were no valid text.
QString decode(const QByteArray& bytes, bool& lossy)
{
    // Without the UTF-16LE byte-order mark the bytes are taken as UTF-8.
    const bool utf16 = bytes.startsWith("\xff\xfe");
    QStringDecoder decoder(utf16 ? QStringConverter::Utf16LE : QStringConverter::Utf8);
    QString text = decoder(utf16 ? bytes.mid(2) : bytes);
    lossy = decoder.hasError();
    return text;
}

}  // namespace

int ParseCount() { return parses; }

int Value::size() const
{
    switch (type) {
    case TRegDataType::rdString:
        // Counted as UTF-16 code units with a terminator, two bytes each: "ab" gives (2 + 1) * 2 =
        // 6.
        return int(text.size() + 1) * 2;
    case TRegDataType::rdInteger:
    case TRegDataType::rdBinary:
        return int(bytes.size());
    case TRegDataType::rdUnknown:
        break;
    }
    // For raw values, the number of bytes in the hex list after the type's colon.
    return int(parseHex(raw.mid(raw.indexOf(QLatin1Char(':')) + 1)).value_or(QByteArray()).size());
}

const Value* Key::find(const QString& name) const
{
    const auto it = byName.constFind(name.toCaseFolded());
    return it == byName.cend() ? nullptr : &list[*it];
}

// True when the name (compared case-folded) already existed. The new value then takes the old
// one's place in the list. Otherwise it is appended.
bool Key::put(Value value)
{
    const QString folded = value.name.toCaseFolded();
    const auto it = byName.constFind(folded);
    if (it != byName.cend()) {
        list[*it] = std::move(value);
        return true;
    }
    byName.insert(folded, list.size());
    list.push_back(std::move(value));
    return false;
}

Key* Store::find(const QString& path)
{
    const auto it = byPath.constFind(path.toCaseFolded());
    return it == byPath.cend() ? nullptr : &keys[*it];
}

const Key* Store::find(const QString& path) const
{
    const auto it = byPath.constFind(path.toCaseFolded());
    return it == byPath.cend() ? nullptr : &keys[*it];
}

bool Store::exists(const QString& path) const
{
    const QString folded = path.toCaseFolded();
    // The root, and any key that is only a parent of a stored key, also count as existing.
    return folded == kRoot.toCaseFolded() || byPath.contains(folded) || parents.contains(folded);
}

Key& Store::add(const QString& path)
{
    if (Key* k = find(path))
        return *k;
    const QString folded = path.toCaseFolded();
    byPath.insert(folded, keys.size());
    // Records every prefix that ends before a backslash: "A\B\C" adds "a" and "a\b" as parents.
    for (qsizetype at = folded.indexOf(QLatin1Char('\\')); at > 0;
         at = folded.indexOf(QLatin1Char('\\'), at + 1))
        parents.insert(folded.left(at));
    // Growing the vector can move the keys, so earlier Key pointers and references become invalid.
    keys.emplace_back(path);
    return keys.back();
}

bool Store::remove(const QString& path)
{
    if (!exists(path))
        return false;
    // Removes the key and every subkey, matched case-insensitively. The key may exist only as a
    // parent.
    std::erase_if(keys, [&](const Key& k) {
        return k.path.compare(path, Qt::CaseInsensitive) == 0 || isUnder(k.path, path);
    });
    // Erasing shifts the positions that byPath holds, and `parents` may name keys that are gone.
    index();
    return true;
}

void Store::index()
{
    // Each key is added again by its path and then overwritten with its old content, values
    // included.
    std::vector<Key> all = std::move(keys);
    keys.clear();
    byPath.clear();
    parents.clear();
    for (Key& k : all) {
        Key& added = add(k.path);
        added = std::move(k);
    }
}

Store Store::parse(const QByteArray& bytes)
{
    ++parses;
    Store store;
    // Bytes that are not valid text cannot be written back, so they count as dropped lines.
    const QString text = decode(bytes, store.dropsLines);
    auto drop = [&store] { store.dropsLines = true; };
    Key* current = nullptr;
    std::optional<QString> pending;
    for (const QStringView rawLine : QStringTokenizer(text, QLatin1Char('\n'))) {
        QString line = rawLine.trimmed().toString();
        // Long hex lists continue on the next line after a backslash. A
        // line that opens a value or a key is no continuation: the line
        // before it was damaged and is dropped alone.
        if (pending) {
            // For example, "hex:01,02,\" followed by "03" becomes "hex:01,02,03".
            if (opensEntry(line))
                drop();
            else
                line.prepend(*pending);
        }
        pending.reset();
        // A key line ends with "]" and never continues, even when its path ends in a backslash.
        if (line.endsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1Char('['))) {
            pending = line.chopped(1);
            continue;
        }
        if (line.startsWith(QChar(0xfeff)))
            line.remove(0, 1);
        if (line.isEmpty() || line == kHeader || line == kOldHeader)
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // After a damaged key line, the values that follow belong to no key and are dropped.
            current = nullptr;
            // Empty path parts are skipped, so "[A\\B\]" names "A\B". A line without a closing
            // bracket, or a deletion mark "[-...]", gives an empty path.
            const QString path = line.endsWith(QLatin1Char(']')) && !line.startsWith(QLatin1String("[-"))
                ? line.mid(1, line.size() - 2).split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'))
                : QString();
            if (path.isEmpty())
                drop();  // damaged, or a deletion mark
            else
                current = &store.add(path);  // valid until the next key is added
            continue;
        }
        // Comments, and values outside a key or damaged, read as missing.
        auto value = current ? parseValue(line) : std::nullopt;
        // A name that appears again replaces the earlier value, whose line is then dropped.
        if (!value || current->put(std::move(*value)))
            drop();
    }
    // A continuation that the file never finished is lost.
    if (pending)
        drop();
    return store;
}

QByteArray Store::text() const
{
    QString out = kHeader + QStringLiteral("\n");
    std::vector<const Key*> sorted;
    for (const Key& k : keys)
        sorted.push_back(&k);
    // Parents before their subkeys, as an export lists them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key* a, const Key* b) {
        return a->path.compare(b->path, Qt::CaseInsensitive) < 0;
    });
    for (const Key* k : sorted) {
        // A blank line goes before each key, as an export writes it.
        out += QStringLiteral("\n[") + k->path + QStringLiteral("]\n");
        for (const Value& v : k->values())
            out += formatValue(v) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

}  // namespace platform::registry
