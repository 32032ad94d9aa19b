#pragma once
// The settings file on disk: read and parsed again only when it changed,
// replaced atomically under a lock that writers in every process take in
// turn, never replaced while it cannot be read, and kept as registry.reg.bak
// before a rewrite drops lines that the backup does not hold.

#include "platform/RegistryStore.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <sys/types.h>

namespace platform::registry {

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

// The settings file as this process last saw it. The GUI thread alone
// reads and writes settings, so this takes no lock in the process; other
// processes are kept apart by the file lock of `update`.
struct Seen {
    bool known = false;
    Stamp stamp;
    long long lookedAt = 0;  // wall time just before the content was read
    QByteArray bytes;        // that content: to confirm a racy look, and for the backup
    Store store;
    bool unreadable = false;  // for the rest of the run: read nothing, replace nothing

    bool racy() const;
};

// The store as the file holds it now, read again only when the file has
// changed; nullptr when the file exists but cannot be read.
Seen* look(const QString& file);

// Applies `change` to the store as the file holds it now and replaces the
// file with the result, all under the lock beside the file
// (registry.reg.lock), so that writes of this and other processes follow
// one another and none is lost. False when the file cannot be read, the
// lock cannot be had (within the lock wait, or at all), the file cannot be
// written, or when `change` refuses.
bool update(const QString& file, const std::function<bool(Store&)>& change);

// Keeps the file as it is now as registry.reg.bak (under the same lock),
// unless the backup is that file already; false when the copy cannot be
// written.
bool keepBackup(const QString& file);

// How long a write waits for a lock that another writer holds before it
// fails; tests shorten it. Returns the wait it replaces.
std::chrono::milliseconds setLockWait(std::chrono::milliseconds wait);

}  // namespace platform::registry
