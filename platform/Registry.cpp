#include "platform/Registry.h"

#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using platform::registry::Key;
using platform::registry::kRoot;
using platform::registry::Store;
using platform::registry::Value;

namespace {

// One state of the file on disk. Our own rename gives a new inode, and any
// change of the content moves the change time.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime = 0, ctime = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
};

long long nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

Stamp stampOf(const struct stat& st)
{
    return {true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

long long wallClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// File times come from a coarse clock, and some file systems keep whole
// seconds: a change this soon after the last one may leave the stamp as it
// was. Such a look is confirmed against the content until the file is older;
// a change to an older file moves its modification time.
constexpr long long kRacy = 2'000'000'000;

// The settings file as this process last saw it. The GUI thread alone
// reads and writes settings, so this takes no lock.
struct Seen {
    bool known = false;
    Stamp stamp;
    long long lookedAt = 0;  // wall time just before the content was read
    QByteArray bytes;        // that content: to confirm a racy look, and for the backup
    Store store;
    bool unreadable = false;  // for the rest of the run: read nothing, replace nothing
    bool backedUp = false;    // the backup is made once per run

    bool racy() const { return stamp.mtime + kRacy >= lookedAt; }
};

QHash<QString, Seen>& seenFiles()
{
    static QHash<QString, Seen> files;
    return files;
}

int fileReads = 0;

// Reads the whole file; 0 or the error number.
int readAll(const QString& file, QByteArray& bytes, struct stat& st)
{
    ++fileReads;
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    bytes.clear();
    if (!error)
        bytes.reserve(st.st_size);
    char buffer[65536];
    while (!error) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n == 0)
            break;
        else if (errno != EINTR)
            error = errno;
    }
    ::close(fd);
    return error;
}

// A file that exists but cannot be read may hold settings that we cannot
// see: it is left alone for the whole run, never replaced by what we know.
Seen* refuse(Seen& seen, const QString& file, int error)
{
    seen = Seen{};
    seen.unreadable = true;
    std::fprintf(stderr, "Cannot read the settings file %s (%s); it is left as it is and no setting is saved while the program runs.\n",
                 qPrintable(QDir::toNativeSeparators(file)), std::strerror(error));
    return nullptr;
}

// The store as the file holds it now, read again only when the file has
// changed; nullptr when the file exists but cannot be read.
Seen* look(const QString& file)
{
    Seen& seen = seenFiles()[file];
    if (seen.unreadable)
        return nullptr;
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return refuse(seen, file, errno);
        if (!seen.known || seen.stamp.exists) {
            seen.store = Store{};
            seen.bytes.clear();
            seen.stamp = Stamp{};
            seen.known = true;
        }
        return &seen;
    }
    if (seen.known && stampOf(st) == seen.stamp && !seen.racy())
        return &seen;
    const long long lookedAt = wallClock();
    QByteArray bytes;
    if (const int error = readAll(file, bytes, st))
        return refuse(seen, file, error);
    if (!seen.known || bytes != seen.bytes) {
        seen.store = Store::parse(bytes);
        seen.bytes = bytes;
    }
    seen.known = true;
    seen.stamp = stampOf(st);
    seen.lookedAt = lookedAt;
    return &seen;
}

bool replaceFile(const QString& file, const QByteArray& bytes)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // commit() can report success after a failed buffered write and
    // replace the file with a torn one, so flush and check first.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// Replaces the file with `store`. When the file held lines that the new text
// drops (comments, damaged lines), the old file is kept first, once per run.
bool save(const QString& file, Seen& seen, Store store)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    if (seen.store.dropsLines && !seen.backedUp) {
        if (!replaceFile(file + QStringLiteral(".bak"), seen.bytes))
            return false;
        seen.backedUp = true;
    }
    store.dropsLines = false;
    const QByteArray text = store.text();
    const long long lookedAt = wallClock();
    if (!replaceFile(file, text))
        return false;
    // Our own write updates what we know; the next look need not read it.
    struct stat st;
    seen.known = ::stat(QFile::encodeName(file).constData(), &st) == 0;
    seen.stamp = seen.known ? stampOf(st) : Stamp{};
    seen.lookedAt = lookedAt;
    seen.bytes = text;
    seen.store = std::move(store);
    return true;
}

// "\SOFTWARE\\Oruvan Net\" -> "HKEY_CURRENT_USER\SOFTWARE\Oruvan Net"
QString fullPath(const QString& key)
{
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.prepend(kRoot);
    return parts.join(QLatin1Char('\\'));
}

ERegistryException invalidType(const QString& name)
{
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
}

ERegistryException failedToSet(const QString& name)
{
    return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
}

}  // namespace

int platform::registry::FileReadCount() { return fileReads; }

struct TRegistry::Impl {
    QString current;  // full path of the open key; empty when none is open
    bool readOnly = false;

    std::optional<Value> find(const QString& name) const
    {
        if (current.isEmpty())
            return std::nullopt;
        const Seen* seen = look(FilePath());
        const Key* key = seen ? seen->store.find(current) : nullptr;
        const Value* value = key ? key->find(name) : nullptr;
        return value ? std::optional<Value>(*value) : std::nullopt;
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
        const QString name = value.name;
        if (current.isEmpty() || readOnly)
            throw failedToSet(name);
        const QString file = FilePath();
        Seen* seen = look(file);
        // A key deleted since it was opened takes no more values.
        if (!seen || !seen->store.exists(current))
            throw failedToSet(name);
        Store store = seen->store;
        store.add(current).put(std::move(value));
        if (!save(file, *seen, std::move(store)))
            throw failedToSet(name);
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
    // A file that cannot be read may hold the key: it exists, but will not open.
    const Seen* seen = look(FilePath());
    return !seen || seen->store.exists(fullPath(key));
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    CloseKey();
    const QString path = fullPath(key);
    const QString file = FilePath();
    Seen* seen = look(file);
    if (!seen)
        return false;
    if (!seen->store.exists(path)) {
        if (!canCreate)
            return false;
        // The key and each missing parent get their own section.
        Store store = seen->store;
        const QStringList parts = path.split(QLatin1Char('\\'));
        for (qsizetype n = 2; n <= parts.size(); ++n) {
            const QString p = parts.mid(0, n).join(QLatin1Char('\\'));
            if (!store.exists(p))
                store.add(p);
        }
        if (!save(file, *seen, std::move(store)))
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
    if (path.compare(kRoot, Qt::CaseInsensitive) == 0)
        return false;
    const QString file = FilePath();
    Seen* seen = look(file);
    if (!seen || !seen->store.exists(path))
        return false;
    Store store = seen->store;
    store.remove(path);
    return save(file, *seen, std::move(store));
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
    return v ? v->size() : -1;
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
