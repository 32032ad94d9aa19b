// A second program writing the settings file, for the tests of writers in
// several processes. Prints "ready", waits for a line on standard input,
// then works and prints one line per write that reported success:
//   registry_writer add KEY PREFIX COUNT   writes PREFIX0 .. PREFIXn-1 = i
//   registry_writer close KEY ROUNDS       per round, as a window's close:
//                                          replaces KEY by Round and Value
//   registry_writer hold                   takes the writers' lock and keeps it

#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

void waitForGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

void said(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == "hold") {
        const QString file = TRegistry::FilePath();
        QDir().mkpath(QFileInfo(file).absolutePath());
        const int fd = ::open(QFile::encodeName(file + ".lock").constData(), O_RDONLY | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            return 2;
        said("held");
        for (;;)
            ::pause();
    }
    if (argc != 5 && !(mode == "close" && argc == 4))
        return 2;
    const QString key = QString::fromLocal8Bit(argv[2]);
    waitForGo();
    if (mode == "add") {
        const QString prefix = QString::fromLocal8Bit(argv[3]);
        TRegistry reg;
        if (!reg.OpenKey(key, true))
            return 1;
        for (int i = 0, n = std::atoi(argv[4]); i < n; ++i) {
            try {
                reg.WriteInteger(prefix + QString::number(i), i);
                said(prefix + QString::number(i));
            } catch (const ERegistryException&) {
            }
        }
        return 0;
    }
    if (mode == "close") {
        for (int round = 1, n = std::atoi(argv[3]); round <= n; ++round) {
            TRegistry reg;
            TRegValues values;
            values.WriteInteger("Round", round);
            values.WriteInteger("Value", round * 10);
            try {
                reg.ReplaceKey(key, values);
                said(QString::number(round));
            } catch (const ERegistryException&) {
            }
        }
        return 0;
    }
    return 2;
}
