// Writers of the settings file in several processes take turns: every
// write that reported success is in the file, a window's close (delete the
// key, write it anew) costs no other key its values, and a lock holder that
// never lets go fails a write after a bounded wait instead of hanging it;
// where no lock can be had at all, writes are refused.

#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "platform/testing/TestDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <csignal>
#include <memory>
#include <vector>
#include "platform/testing/QtPrinters.h"

#include <gtest/gtest.h>

using platform::testing::TempConfigHome;
using namespace std::chrono_literals;

namespace {

const QString kShared = "\\SOFTWARE\\Oruvan Net\\Shared";
const QString kClosed = "\\SOFTWARE\\Oruvan Net\\Closed";

// A registry_writer process; started at once, working after go().
class Writer {
public:
    explicit Writer(const QStringList& args)
    {
        process.start(REGISTRY_WRITER, args);
        started = process.waitForStarted(10000) && process.waitForReadyRead(10000);
    }
    ~Writer()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    void go()
    {
        process.write("go\n");
        process.waitForBytesWritten(10000);  // no event loop would send it
    }
    // The lines it printed after "ready": one per write that succeeded.
    QStringList finish()
    {
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0);
        QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        lines.removeAll("ready");
        return lines;
    }
    qint64 pid() const { return process.processId(); }
    bool started = false;

private:
    QProcess process;
};

struct RegistryLock : ::testing::Test {
    ~RegistryLock() override { platform::registry::setLockWait(wait); }
    TempConfigHome home;
    std::chrono::milliseconds wait = platform::registry::setLockWait(300ms);
};

TEST_F(RegistryLock, WritersInSeveralProcessesLoseNoWriteThatSucceeded)
{
    constexpr int kWrites = 150, kRounds = 40;
    std::vector<std::unique_ptr<Writer>> writers;
    writers.push_back(std::make_unique<Writer>(QStringList{"add", kShared, "A", QString::number(kWrites)}));
    writers.push_back(std::make_unique<Writer>(QStringList{"add", kShared, "B", QString::number(kWrites)}));
    // A window's close on another key, over and over, meanwhile.
    writers.push_back(std::make_unique<Writer>(QStringList{"close", kClosed, QString::number(kRounds)}));
    for (auto& w : writers)
        ASSERT_TRUE(w->started);
    for (auto& w : writers)
        w->go();
    const QStringList a = writers[0]->finish();
    const QStringList b = writers[1]->finish();
    const QStringList closed = writers[2]->finish();

    EXPECT_EQ(a.size(), kWrites) << "under ordinary contention no write gives up";
    EXPECT_EQ(b.size(), kWrites);
    EXPECT_EQ(closed.size(), kRounds);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kShared, false));
    int missing = 0;
    for (const QString& name : a + b)
        missing += !reg.ValueExists(name);
    EXPECT_EQ(missing, 0);
    ASSERT_TRUE(reg.OpenKey(kClosed, false));
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Round", "Value"}));
    EXPECT_EQ(reg.ReadInteger("Round"), kRounds);
    EXPECT_EQ(reg.ReadInteger("Value"), kRounds * 10);
}

TEST_F(RegistryLock, AHolderThatNeverLetsGoFailsTheWriteAfterTheWaitAndADeadOneFreesIt)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kShared, true));
    reg.WriteInteger("Before", 1);
    QFile f(TRegistry::FilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    auto holder = std::make_unique<Writer>(QStringList{"hold"});
    ASSERT_TRUE(holder->started);
    QElapsedTimer waited;
    waited.start();
    std::string error = "no error";
    try {
        reg.WriteInteger("During", 2);
    } catch (const ERegistryException& e) {
        error = e.what();
    }
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_LT(waited.elapsed(), 3000);
    EXPECT_EQ(error, "Failed to set data for 'During'");
    EXPECT_FALSE(TRegistry().OpenKey(kClosed, true));
    EXPECT_FALSE(TRegistry().DeleteKey(kShared));
    EXPECT_FALSE(TRegistry().KeepBackup());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // The kernel frees the lock of a process that dies.
    ::kill(pid_t(holder->pid()), SIGKILL);
    holder.reset();
    EXPECT_NO_THROW(reg.WriteInteger("After", 3));
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Before", "After"}));
}

TEST_F(RegistryLock, WithoutALockEveryWriteIsRefusedAndStandardErrorSaysWhy)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kShared, true));
    reg.WriteInteger("Before", 1);
    const QString file = TRegistry::FilePath();
    ASSERT_TRUE(QFile::remove(file + ".lock"));
    ASSERT_TRUE(QDir().mkpath(file + ".lock"));  // a folder in its place: no lock to be had
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    testing::internal::CaptureStderr();
    std::string error = "no error";
    try {
        reg.WriteInteger("During", 2);
    } catch (const ERegistryException& e) {
        error = e.what();
    }
    TRegValues values;
    values.WriteInteger("Round", 1);
    EXPECT_THROW(TRegistry().ReplaceKey(kClosed, values), ERegistryException);
    EXPECT_FALSE(TRegistry().OpenKey(kClosed, true));
    EXPECT_FALSE(TRegistry().DeleteKey(kShared));
    EXPECT_FALSE(TRegistry().KeepBackup());
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());

    EXPECT_EQ(error, "Failed to set data for 'During'");
    EXPECT_EQ(said.count("Cannot lock " + file + ".lock (Is a directory), which keeps two copies of the program "
                         "from writing the settings at once; the settings are not written.\n"),
              5)
        << said.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(reg.GetValueNames(), QStringList{"Before"});
}

}  // namespace
