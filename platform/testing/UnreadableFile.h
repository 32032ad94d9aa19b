#pragma once
// A settings file that exists but cannot be read, the ways a station meets
// one: no read permission, a folder in its place, an I/O error on reading.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::testing {

// Takes the file's read permission away. Root reads any file through its
// override rights, so the calling thread gives those up while this lives.
class NoReadPermission {
public:
    explicit NoReadPermission(const QString& file) : file(file)
    {
        ::syscall(SYS_capget, &header, saved);
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = ::syscall(SYS_capset, &header, lowered) == 0;
        QFile::setPermissions(file, {});
    }
    ~NoReadPermission()
    {
        if (dropped)
            ::syscall(SYS_capset, &header, saved);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    // False where the file still reads (rights that could not be given up).
    bool works() const
    {
        QFile f(file);
        return !f.open(QIODevice::ReadOnly);
    }

private:
    QString file;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool dropped = false;
};

// Replaces the file by a folder holding it, or by a link to a file whose
// reading fails with an I/O error (this process's own memory at address 0).
inline bool putFolderInPlace(const QString& file)
{
    return QFile::remove(file) && QDir().mkpath(file) && QFile(file + "/inside").open(QIODevice::WriteOnly);
}

inline bool putFailingReadInPlace(const QString& file)
{
    return QFile::remove(file) && QFile::link(QStringLiteral("/proc/self/mem"), file);
}

}  // namespace platform::testing
