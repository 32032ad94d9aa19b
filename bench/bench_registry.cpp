// Start-up cost of the settings file: opening a key and reading its values
// in a file of 10,000 values, as a station with a grown file starts.

#include "platform/Registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

constexpr int kValues = 10000;
const QString kBig = QStringLiteral("\\SOFTWARE\\Oruvan Net\\Big");
const QString kMount = QStringLiteral("\\SOFTWARE\\Oruvan Net\\Mount");

// A settings file with the Mount key and one key of 10,000 integers, last
// changed `age` seconds ago (a file written in an earlier run).
class BigFile {
public:
    BigFile()
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QByteArray text = "Windows Registry Editor Version 5.00\n\n"
                          "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Big]\n";
        for (int i = 0; i < kValues; ++i)
            text += "\"V" + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16) + "\n";
        text += "\n[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\n"
                "\"MountType\"=dword:00000002\n"
                "\"ZoneCenter\"=dword:000000b4\n"
                "\"ZoneWidth\"=dword:0000000a\n"
                "\"ElStop\"=dword:0000005a\n"
                "\"ElStart\"=dword:00000000\n"
                "\"GridSquare\"=\"DM12jw\"\n"
                "\"Longitude\"=hex:00,00,00,e0,89,49,5d,c0\n"
                "\"Latitude\"=hex:00,00,00,e0,ec,48,40,40\n";
        QDir().mkpath(QFileInfo(TRegistry::FilePath()).absolutePath());
        QFile f(TRegistry::FilePath());
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
        age(3600);
    }
    // Rewrites the first value's last digit in place, as an earlier run would have.
    void change(char digit) const
    {
        QFile f(TRegistry::FilePath());
        f.open(QIODevice::ReadWrite);
        QByteArray text = f.readAll();
        text[text.indexOf("\n\"V1\"") - 1] = digit;
        f.seek(0);
        f.write(text);
        f.close();
        age(3600);
    }
    // Sets the file's modification time `seconds` back from now.
    void age(int seconds) const
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec -= seconds;
        const timespec times[2] = {now, now};
        utimensat(AT_FDCWD, QFile::encodeName(TRegistry::FilePath()).constData(), times, 0);
    }

private:
    QTemporaryDir dir;
};

// What the mount window reads at start: eight values of its key.
void readMountKey(benchmark::State& state)
{
    TRegistry reg;
    if (!reg.KeyExists(kMount) || !reg.OpenKey(kMount, false)) {
        state.SkipWithError("no Mount key");
        return;
    }
    benchmark::DoNotOptimize(reg.ReadInteger("MountType"));
    benchmark::DoNotOptimize(reg.ReadInteger("ZoneCenter"));
    benchmark::DoNotOptimize(reg.ReadInteger("ZoneWidth"));
    benchmark::DoNotOptimize(reg.ReadInteger("ElStop"));
    benchmark::DoNotOptimize(reg.ReadInteger("ElStart"));
    benchmark::DoNotOptimize(reg.ReadString("GridSquare"));
    benchmark::DoNotOptimize(reg.ReadFloat("Longitude"));
    benchmark::DoNotOptimize(reg.ReadFloat("Latitude"));
}

// The file unchanged since the last look: open the key and read one value
// of the 10,000, and the Mount key's eight.
void BM_OpenAndReadKey(benchmark::State& state)
{
    BigFile file;
    for (auto _ : state) {
        TRegistry reg;
        if (!reg.OpenKeyReadOnly(kBig)) {
            state.SkipWithError("no Big key");
            break;
        }
        benchmark::DoNotOptimize(reg.ReadInteger("V9999"));
        readMountKey(state);
    }
}
BENCHMARK(BM_OpenAndReadKey);

// The first look at a changed file: one full read and parse of the 10,000
// values, then the Mount key's eight reads.
void BM_FirstReadAfterAChange(benchmark::State& state)
{
    BigFile file;
    char digit = '0';
    for (auto _ : state) {
        state.PauseTiming();
        digit = digit == '0' ? '1' : '0';
        file.change(digit);
        state.ResumeTiming();
        readMountKey(state);
    }
}
BENCHMARK(BM_FirstReadAfterAChange)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
