#include "platform/RegistryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace

int FileReadCount() { return fileReads; }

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

// When the file held lines that the new text drops (comments, damaged
// lines), the old file is kept first, once per run.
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

}  // namespace platform::registry
