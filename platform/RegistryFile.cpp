#include "platform/RegistryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <time.h>
#include <unistd.h>

namespace platform::registry {

namespace {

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

// A writer waits this long for a lock held by another one: a write takes
// milliseconds, even a long one of a grown file on a busy disk.
std::chrono::milliseconds lockWait{3000};

// Writers of the settings file, in this process and in others, take turns
// by an flock on a file beside it. The kernel frees the lock when its holder
// ends; a live holder that never lets go costs a write its success after the
// lock wait, never the window. Where no lock can be had at all (the lock
// file cannot be opened, or the file system takes no flock), the write is
// refused and standard error says why: unlocked, it could undo another
// copy's write.
class WriteLock {
public:
    explicit WriteLock(const QString& file);
    ~WriteLock()
    {
        if (fd >= 0)
            ::close(fd);  // and the lock with it
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool ok() const { return fd >= 0; }

private:
    void refuse(const QString& path, int error);
    int fd = -1;
};

WriteLock::WriteLock(const QString& file)
{
    using std::chrono::steady_clock;
    using namespace std::chrono_literals;
    const QString path = file + QStringLiteral(".lock");
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        refuse(path, errno);
        return;
    }
    const auto deadline = steady_clock::now() + lockWait;
    std::chrono::nanoseconds pause = 1ms;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK) {
            refuse(path, errno);
            return;
        }
        const auto now = steady_clock::now();
        if (now >= deadline) {
            ::close(std::exchange(fd, -1));  // another writer holds it: the write fails as it would
            return;
        }
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(pause, deadline - now));
        pause = std::min<std::chrono::nanoseconds>(pause * 2, 5ms);
    }
}

void WriteLock::refuse(const QString& path, int error)
{
    if (fd >= 0)
        ::close(std::exchange(fd, -1));
    std::fprintf(stderr, "Cannot lock %s (%s), which keeps two copies of the program from writing the settings at once; "
                 "the settings are not written.\n",
                 qPrintable(QDir::toNativeSeparators(path)), std::strerror(error));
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

QString backupOf(const QString& file) { return file + QStringLiteral(".bak"); }

// Empty when there is none (or it cannot be read: it is then replaced).
QByteArray readBackup(const QString& file)
{
    QFile f(backupOf(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text's lines as UTF-8, trimmed, blank ones left out, in their order.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QByteArray utf8 = bytes;
    if (bytes.startsWith("\xff\xfe"))
        utf8 = QString(QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2))).toUtf8();
    else if (bytes.startsWith("\xef\xbb\xbf"))
        utf8 = bytes.mid(3);
    QList<QByteArray> lines;
    for (const QByteArray& line : utf8.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// The lines of a file that a rewrite drops: those that its store's own
// text does not repeat (comments, damaged lines, values a later one replaced).
QList<QByteArray> droppedLines(const QByteArray& bytes, const Store& store)
{
    const QList<QByteArray> repeated = linesOf(store.text());
    const QSet<QByteArray> kept(repeated.begin(), repeated.end());
    QList<QByteArray> dropped;
    for (const QByteArray& line : linesOf(bytes))
        if (!kept.contains(line))
            dropped << line;
    return dropped;
}

QByteArray asComment(const QByteArray& line) { return line.startsWith(';') ? line : "; " + line; }

// True when `backup` holds every one of `lines`, as it stands or as a
// comment that an earlier renewal carried: enough for lines that a rewrite
// drops, which only need a copy.
bool holdsAll(const QByteArray& backup, const QList<QByteArray>& lines)
{
    const QList<QByteArray> own = linesOf(backup);
    const QSet<QByteArray> held(own.begin(), own.end());
    return std::all_of(lines.begin(), lines.end(), [&](const QByteArray& line) {
        return held.contains(line) || held.contains(asComment(line));
    });
}

// True when `backup` is the file `bytes` as it stands, followed at most by
// the comments that an earlier renewal carried: restoring it gives back the
// file's values as they were, each under its key.
bool isCopyOf(const QByteArray& backup, const QByteArray& bytes)
{
    if (!backup.startsWith(bytes))
        return false;
    QByteArray rest = backup.mid(bytes.size());
    if (bytes.startsWith("\xff\xfe"))
        rest.prepend("\xff\xfe");  // the carried lines are in the file's encoding
    const QList<QByteArray> carried = linesOf(rest);
    return std::all_of(carried.begin(), carried.end(), [](const QByteArray& line) { return line.startsWith(';'); });
}

// A line's text: UTF-8 where the bytes are UTF-8, otherwise Latin-1, which
// gives every byte its own character (what an old editor most likely meant).
QString textOf(const QByteArray& line)
{
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(line);
    return utf8.hasError() ? QString::fromLatin1(line) : text;
}

const QByteArray kCarried = "; Lines of an earlier backup that this file no longer holds:";

// Renews the backup with the file as it is now. The lines that a rewrite
// had dropped into the earlier backup, and that this file lacks, follow it
// as comments, so that a renewal loses none of them.
bool renewBackup(const QString& file, const Seen& seen, const QByteArray& earlier)
{
    const QList<QByteArray> now = linesOf(seen.bytes);
    QSet<QByteArray> held(now.begin(), now.end());
    held.insert(kCarried);
    QList<QByteArray> tail;  // as the lines were, even bytes that are no UTF-8
    for (const QByteArray& line : droppedLines(earlier, Store::parse(earlier))) {
        const QByteArray comment = asComment(line);
        if (!held.contains(line) && !held.contains(comment)) {
            held.insert(comment);
            tail << comment;
        }
    }
    QByteArray text = seen.bytes;
    if (!tail.isEmpty()) {
        tail.prepend(kCarried);
        tail.prepend(QByteArray());
        if (seen.bytes.startsWith("\xff\xfe")) {
            // In the file's own encoding: a registry editor's export is UTF-16.
            QString carried;
            for (const QByteArray& line : tail)
                carried += textOf(line) + QLatin1Char('\n');
            text += QByteArray(QStringEncoder(QStringConverter::Utf16LE)(carried));
        } else {
            text += tail.join('\n') + '\n';
        }
    }
    return replaceFile(backupOf(file), text);
}

}  // namespace

int FileReadCount() { return fileReads; }

std::chrono::milliseconds setLockWait(std::chrono::milliseconds wait) { return std::exchange(lockWait, wait); }

bool Seen::racy() const { return stamp.mtime + kRacy >= lookedAt; }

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

namespace {

// A rewrite that drops lines of the file which the backup does not hold
// (a comment the operator added while the program ran) renews the backup
// first: no line that the operator wrote is lost without a copy.
bool save(const QString& file, Seen& seen, Store store)
{
    if (seen.store.dropsLines) {
        const QByteArray earlier = readBackup(file);
        if (!holdsAll(earlier, droppedLines(seen.bytes, seen.store)) && !renewBackup(file, seen, earlier))
            return false;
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

}  // namespace

bool update(const QString& file, const std::function<bool(Store&)>& change)
{
    // A file that cannot be read is left alone, without a lock beside it.
    if (!look(file) || !QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    const WriteLock lock(file);
    // Read again under the lock: the change applies to what the last
    // writer left, not to what this process saw before.
    Seen* seen = lock.ok() ? look(file) : nullptr;
    if (!seen)
        return false;
    Store store = seen->store;
    return change(store) && save(file, *seen, std::move(store));
}

bool keepBackup(const QString& file)
{
    const Seen* before = look(file);
    if (!before || !before->stamp.exists)
        return before != nullptr;  // no file, nothing to keep
    // A backup that is the file already needs no write, and so no lock.
    if (isCopyOf(readBackup(file), before->bytes))
        return true;
    const WriteLock lock(file);
    const Seen* seen = lock.ok() ? look(file) : nullptr;
    if (!seen)
        return false;
    const QByteArray earlier = readBackup(file);
    return isCopyOf(earlier, seen->bytes) || renewBackup(file, *seen, earlier);
}

}  // namespace platform::registry
