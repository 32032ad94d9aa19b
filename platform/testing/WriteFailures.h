#pragma once
// Settings that cannot be written, the ways a station meets them: a
// read-only settings folder, and a disk that fills up during a write.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::testing {

// While it lives nothing can be created in a folder: the settings file there
// still reads, but cannot be replaced. A run as root ignores the folder's
// mode, so the folder is also made immutable where the file system allows.
class LockedFolder {
public:
    explicit LockedFolder(const QString& path) : path(QFile::encodeName(path))
    {
        fd = ::open(this->path.constData(), O_RDONLY | O_DIRECTORY);
        ::chmod(this->path.constData(), 0555);
        int flags = 0;
        if (canCreate() && fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    ~LockedFolder()
    {
        int flags = 0;
        if (immutable && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::chmod(path.constData(), 0755);
        if (fd >= 0) ::close(fd);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool locked() const { return !canCreate(); }

private:
    bool canCreate() const
    {
        const QByteArray probe = path + "/.probe";
        const int f = ::open(probe.constData(), O_CREAT | O_WRONLY, 0600);
        if (f < 0) return false;
        ::close(f);
        ::unlink(probe.constData());
        return true;
    }
    QByteArray path;
    int fd = -1;
    bool immutable = false;
};

// While it lives no file of this process grows beyond `bytes`: a write past
// that fails as it does on a full disk, for root as well. Keep it short:
// standard error captured into a file is held to it too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        set = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool works() const { return set; }

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
    bool set = false;
};

}  // namespace platform::testing
