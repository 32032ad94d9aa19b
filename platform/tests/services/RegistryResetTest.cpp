// A key that cannot be read is reset only when the file as it was can be
// kept and the file written, standard error says which happened, and the
// backup that it names gives back the file as it was.

#include "platform/Registry.h"
#include "platform/testing/QtPrinters.h"
#include "platform/testing/TestDesktop.h"
#include "platform/testing/WriteFailures.h"
#include "RegistryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include <gtest/gtest.h>

using namespace registry_files;
using platform::testing::TempConfigHome;

namespace {

TEST(RegistryFile, AnUnreadableKeyIsResetOnlyWhenTheFileCanBeKeptAndWritten)
{
    enum Block { none, backupFolder, readOnlyFolder };
    const struct {
        const char* name;
        Block block;
        const char* said;  // after "The settings under ... cannot be read (...)"
    } cases[] = {
        {"the backup cannot be written", backupFolder,
         ", and the file cannot be kept as BAK; the defaults are used for now, and the file is left as it is.\n"},
        {"the folder is read-only and the backup holds the file already", readOnlyFolder,
         ", and the file cannot be written; the defaults are used for now, and the file is left as it is.\n"},
        {"both can be written", none,
         "; they are reset to the defaults, and the file as it was is kept as BAK.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome home;
        writeFile(kFull);
        if (c.block == backupFolder) {
            ASSERT_TRUE(QDir().mkpath(file() + ".bak"));
        }
        if (c.block == readOnlyFolder) {
            ASSERT_TRUE(QFile::copy(file(), file() + ".bak"));
        }
        std::optional<platform::testing::LockedFolder> folder;
        if (c.block == readOnlyFolder) {
            folder.emplace(QFileInfo(file()).absolutePath());
            if (!folder->locked()) {
                ADD_FAILURE() << "cannot lock the settings folder here";
                continue;
            }
        }
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kAntenna, false));
        testing::internal::CaptureStderr();
        const bool reset = ResetUnreadableKey(reg, ERegistryException("Invalid data type for 'Top'"));
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        folder.reset();

        const QString expected = "The settings under \\SOFTWARE\\Oruvan Net\\Antenna cannot be read "
                                 "(Invalid data type for 'Top')" + QString(c.said).replace("BAK", file() + ".bak");
        // A read-only folder may also refuse the lock file, which standard error says first.
        EXPECT_TRUE(said.endsWith(expected)) << said.toStdString();
        EXPECT_EQ(reset, c.block == none);
        EXPECT_EQ(reg.KeyExists(kAntenna), c.block != none);
        if (c.block != none) {
            EXPECT_EQ(bytesOf(file()), kFull) << "nothing deleted without a copy";
        }
        if (c.block != backupFolder) {
            EXPECT_EQ(bytesOf(file() + ".bak"), kFull);
        }
        EXPECT_TRUE(reg.KeyExists(kMount));
    }
}

// A reset says that the file as it was is kept: restoring the backup gives
// back the file's values as they were, each under its key, not lines that
// merely appear somewhere in it.
TEST(RegistryFile, TheBackupThatAResetNamesGivesBackTheFileAsItWas)
{
    QByteArray withoutTop = kFull;
    withoutTop.replace("\"Top\"=dword:00000064\n", "");
    QByteArray otherPort = kFull;
    otherPort.replace("\"Port\"=dword:00000003", "\"Port\"=dword:00000004");
    const struct {
        const char* name;
        QByteArray backup;
    } cases[] = {
        // Hand edits kept in a backup by a rewrite: a second "Port" line and a
        // comment; then "Port" went back to 3 and "Top" was removed.
        {"the file's line replaced there by a later one",
         QByteArray(kFull).replace("\"Port\"=dword:00000003\n",
                                   "\"Port\"=dword:00000003\n\"Port\"=dword:00000004\n; moved\n")},
        {"the file's line there only as a carried comment",
         otherPort + "\n; Lines of an earlier backup that this file no longer holds:\n; \"Port\"=dword:00000003\n"},
        {"the file's line there under another key",
         QByteArray(otherPort).append("\"Port\"=dword:00000003\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome home;
        writeFile(c.backup);
        ASSERT_TRUE(QFile::rename(file(), file() + ".bak"));
        writeFile(withoutTop);

        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kAntenna, false));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ResetUnreadableKey(reg, ERegistryException("Invalid data type for 'Top'")));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("the file as it was is kept as"), std::string::npos) << said;
        EXPECT_TRUE(bytesOf(file() + ".bak").startsWith(withoutTop));

        // The operator restores the backup.
        ASSERT_TRUE(QFile::remove(file()));
        ASSERT_TRUE(QFile::copy(file() + ".bak", file()));
        ASSERT_TRUE(reg.OpenKey(kAntenna, false));
        EXPECT_EQ(reg.ReadInteger("Port"), 3);
        EXPECT_FALSE(reg.ValueExists("Top"));
    }
}

}  // namespace
