#pragma once
// The settings file on disk: read and parsed again only when it changed,
// replaced atomically, never replaced while it cannot be read, and kept
// once a run as registry.reg.bak before a rewrite drops lines of it.

#include "platform/RegistryStore.h"

#include <QByteArray>
#include <QString>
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
// reads and writes settings, so this takes no lock.
struct Seen {
    bool known = false;
    Stamp stamp;
    long long lookedAt = 0;  // wall time just before the content was read
    QByteArray bytes;        // that content: to confirm a racy look, and for the backup
    Store store;
    bool unreadable = false;  // for the rest of the run: read nothing, replace nothing
    bool backedUp = false;    // the backup is made once per run

    bool racy() const;
};

// The store as the file holds it now, read again only when the file has
// changed; nullptr when the file exists but cannot be read.
Seen* look(const QString& file);

// Replaces the file with `store`; false when it cannot be written.
bool save(const QString& file, Seen& seen, Store store);

}  // namespace platform::registry
