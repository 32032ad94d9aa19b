// The settings file on disk: one that cannot be read is left alone, exports
// of the registry editor read, every line the reader drops survives in a
// backup, and the file is read and parsed again only when it changed.

#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/testing/TestDesktop.h"
#include "platform/testing/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include "platform/testing/QtPrinters.h"
#include "RegistryFiles.h"

#include <gtest/gtest.h>

using namespace registry_files;
using platform::testing::TempConfigHome;
namespace registry = platform::registry;

namespace {

// Lists every entry in the folder of the settings file, hidden ones included but not "." and "..",
// so tests can see whether a backup, a lock file or any other file was created.
QStringList folder()
{
    return QDir(QFileInfo(file()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Returns the text of an ERegistryException thrown by the action, or "no error" when the action
// returns; other exceptions pass through.
std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ERegistryException& e) {
        return e.what();
    }
    return "no error";
}

// Sets both the access and the modification time of the settings file to `when`. A failed ASSERT
// here leaves only this helper, not the calling test.
void setModified(const timespec& when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(file()).constData(), times, 0), 0);
}

// The current wall-clock time less 3600 seconds, a time that differs from any write made during
// the test.
timespec hourAgo()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec -= 3600;
    return t;
}

// Each case gets its own temporary config home holding a complete file, then makes that file
// unreadable in one way before any TRegistry touches it.
TEST(RegistryFile, AFileThatExistsButCannotBeReadIsLeftAloneForTheWholeRun)
{
    enum Kind { permission, folderInPlace, ioError };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {
        {"no read permission", permission},
        {"a folder in its place", folderInPlace},
        {"an I/O error on reading", ioError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome home;
        writeFile(kFull);
        // Only the permission case takes rights away. Resetting the optional later gives them back
        // while the test goes on.
        std::optional<platform::testing::NoReadPermission> locked;
        if (c.kind == permission) {
            locked.emplace(file());
            // If the file still opens, the case is reported as failed and skipped, and the loop
            // goes on to the other kinds.
            if (!locked->works()) {
                ADD_FAILURE() << "the file still reads";
                continue;
            }
        }
        if (c.kind == folderInPlace) {
            ASSERT_TRUE(platform::testing::putFolderInPlace(file()));
        }
        if (c.kind == ioError) {
            ASSERT_TRUE(platform::testing::putFailingReadInPlace(file()));
        }

        // Standard error is captured so the warning about the unreadable file can be counted.
        testing::internal::CaptureStderr();
        TRegistry reg;
        EXPECT_TRUE(reg.KeyExists(kMount)) << "it may be in the file: it exists, but will not open";
        EXPECT_FALSE(reg.OpenKey(kMount, false));
        EXPECT_FALSE(reg.OpenKeyReadOnly(kMount));
        EXPECT_FALSE(reg.OpenKey(kMount, true));
        // Even a key the file does not mention cannot be created.
        EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Other", true));
        EXPECT_FALSE(reg.DeleteKey(kAntenna));
        // A write throws ERegistryException carrying this text.
        EXPECT_EQ(errorOf([&] { reg.WriteInteger("Port", 1); }), "Failed to set data for 'Port'");
        locked.reset();  // readable again, and still left alone
        // A new TRegistry also refuses, so the refusal holds for the whole run and not just for
        // one object.
        EXPECT_FALSE(TRegistry().OpenKey(kMount, true));
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());

        // The warning appears exactly once across every TRegistry used in the case.
        EXPECT_EQ(said.count("Cannot read the settings file " + file()), 1) << said.toStdString();
        // Only the settings entry itself is left in the folder: no backup, lock or temporary file
        // is created.
        EXPECT_EQ(folder(), QStringList{"registry.reg"});
        // Each kind's file is left exactly as the setup made it.
        switch (c.kind) {
        case permission: EXPECT_EQ(bytesOf(file()), kFull); break;
        case folderInPlace: EXPECT_EQ(bytesOf(file() + "/inside"), ""); break;
        case ioError: EXPECT_EQ(QFileInfo(file()).symLinkTarget(), "/proc/self/mem"); break;
        }
    }
}

// The export uses CRLF line ends and a hex value continued by a backslash onto a second line; both
// read correctly. After a write, the file starts with the same header and holds the text as UTF-8
// with LF line ends.
TEST(RegistryFile, AnExportOfTheRegistryEditorInUtf16IsReadAndWrittenBackAsUtf8)
{
    TempConfigHome home;
    const QString text = "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\r\n"
                         "\"MountType\"=dword:00000001\r\n"
                         "\"Latitude\"=hex:00,00,00,00,00,c0,46,40\r\n"
                         "\"Chart\"=hex:01,02,\\\r\n  03\r\n"
                         "\"GridSquare\"=\"Grüße – 北 DM12jw\"\r\n";
    const QByteArray bytes = platform::testing::RegistryEditorExport(text);
    writeFile(bytes);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kMount, false));
    EXPECT_EQ(reg.ReadInteger("MountType"), 1);
    EXPECT_EQ(reg.ReadFloat("Latitude"), 45.5);
    EXPECT_EQ(reg.ReadBinaryData("Chart"), QByteArray("\x01\x02\x03"));
    EXPECT_EQ(reg.ReadString("GridSquare"), "Grüße – 北 DM12jw");

    reg.WriteInteger("ZoneWidth", 10);
    const QByteArray written = bytesOf(file());
    EXPECT_TRUE(written.startsWith("Windows Registry Editor Version 5.00\n"));
    EXPECT_TRUE(written.contains(QString("\"GridSquare\"=\"Grüße – 北 DM12jw\"\n").toUtf8()));
    EXPECT_EQ(TRegistry().KeyExists(kMount), true);
    EXPECT_EQ(reg.ReadInteger("MountType"), 1);
    // After the write the folder holds the settings file and a lock file, but no backup.
    EXPECT_EQ(folder(), (QStringList{"registry.reg", "registry.reg.lock"})) << "nothing was dropped: no backup";
}

// Each case adds one line that a rewrite does not keep. The first write leaves the untouched
// original in ".bak", and the file itself no longer holds the line.
TEST(RegistryFile, ARewriteThatDropsLinesKeepsTheOldFileBesideIt)
{
    const struct {
        const char* name;
        QByteArray line;  // put into the Mount key before its values, or at the end
        bool atEnd = false;
    } cases[] = {
        {"a comment", "; lower limit raised for the new fence\n"},
        {"a damaged value", "\"ElStop\"=dword:5zz\n"},
        {"a value given twice", "\"MountType\"=dword:00000000\n"},
        {"a line torn by a backslash", "\"Cut\"=hex:01,\\\n"},
        {"a deletion mark", "[-HKEY_CURRENT_USER\\SOFTWARE\\Old]\n", true},
        {"text that is not UTF-8", "\"Site\"=\"caf\xe9\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome home;
        QByteArray original = kFull;
        // Inserting before "MountType" puts the line inside the Mount key; the deletion mark goes
        // at the end.
        original.insert(c.atEnd ? original.size() : original.indexOf("\"MountType\""), c.line);
        writeFile(original);

        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kMount, false));
        reg.WriteInteger("ZoneWidth", 12);
        // The second write leaves ".bak" equal to the original, not to the first rewrite.
        reg.WriteInteger("ZoneWidth", 14);

        EXPECT_EQ(bytesOf(file() + ".bak"), original);
        EXPECT_FALSE(bytesOf(file()).contains(c.line));
        // In the "given twice" case, the added value 0 comes before the original value 1, and 1 is
        // read: the later line wins.
        EXPECT_EQ(reg.ReadInteger("MountType"), 1);
        EXPECT_EQ(reg.ReadInteger("ZoneWidth"), 14);
        EXPECT_EQ(folder(), (QStringList{"registry.reg", "registry.reg.bak", "registry.reg.lock"}));
    }
}

TEST(RegistryFile, ALineAddedWhileTheProgramRunsIsBackedUpBeforeARewriteDropsIt)
{
    TempConfigHome home;
    const QByteArray first = kFull + "; first\n";
    writeFile(first);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kMount, false));
    reg.WriteInteger("ZoneWidth", 12);
    // The first rewrite drops "; first", so the backup is the whole file as it was.
    EXPECT_EQ(bytesOf(file() + ".bak"), first);

    // Values that the program writes are no lines of the operator's.
    reg.WriteInteger("ZoneWidth", 14);
    EXPECT_EQ(bytesOf(file() + ".bak"), first);

    // The operator adds a comment while the program runs, then changes a setting.
    const QByteArray second = bytesOf(file()) + "; second\n";
    // The comment is added on disk behind the running TRegistry's back.
    writeFile(second);
    // This write renews the backup. It starts with the file as the operator left it and carries on
    // the earlier backup's dropped "; first".
    reg.WriteInteger("ZoneWidth", 16);
    const QByteArray backup = bytesOf(file() + ".bak");
    EXPECT_TRUE(backup.startsWith(second)) << backup.toStdString();
    EXPECT_TRUE(backup.contains("\n; first\n")) << "the earlier backup's comment goes on with it";
    EXPECT_EQ(reg.ReadInteger("ZoneWidth"), 16);
    // No comment line remains in the rewritten file.
    EXPECT_FALSE(bytesOf(file()).contains(";"));

    // Once more: the renewed backup holds all three, each once.
    writeFile(bytesOf(file()) + "; third\n");
    reg.WriteInteger("ZoneWidth", 18);
    const QByteArray third = bytesOf(file() + ".bak");
    // After a third renewal, each comment appears only once in the backup, so carried lines are
    // not repeated.
    for (const char* line : {"; first\n", "; second\n", "; third\n"})
        EXPECT_EQ(third.count(line), 1) << line;
}

// The existing backup already holds both lines the rewrite drops, so it stays byte for byte even
// though its other text differs from the current file. ElStop reads 0x50 from the valid line,
// since the damaged one is dropped.
TEST(RegistryFile, ABackupThatHoldsTheDroppedLinesIsLeftAsItIs)
{
    TempConfigHome home;
    const QByteArray earlier = "an older copy\n; kept\n\"ElStop\"=dword:5zz\n";
    writeFile(earlier);
    QFile::rename(file(), file() + ".bak");
    QByteArray now = kFull;
    now.insert(now.indexOf("\"MountType\""), "; kept\n\"ElStop\"=dword:5zz\n");
    writeFile(now);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kMount, false));
    reg.WriteInteger("ZoneWidth", 12);
    EXPECT_EQ(bytesOf(file() + ".bak"), earlier);
    EXPECT_EQ(reg.ReadInteger("ElStop"), 0x50);
}

// Carried lines keep what they said: one that is no UTF-8 (an older
// editor's Latin-1) goes into the UTF-16 text as the characters its bytes are.
TEST(RegistryFile, ARenewedBackupOfAnExportInUtf16StaysUtf16)
{
    TempConfigHome home;
    // An older backup whose second comment holds a byte that is not valid UTF-8.
    writeFile("; from the first export\n; caf\xe9 au lait\n");
    QFile::rename(file(), file() + ".bak");
    const QString text = "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\r\n"
                         "; Grüße\r\n"
                         "\"MountType\"=dword:00000001\r\n";
    const QByteArray bytes = platform::testing::RegistryEditorExport(text);
    writeFile(bytes);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kMount, false));
    reg.WriteInteger("ZoneWidth", 12);
    const QByteArray backup = bytesOf(file() + ".bak");
    // The backup starts with the current UTF-16 file. The tail is compared against the helper's
    // encoding of a heading line and the earlier backup's lines, without its first two bytes, so
    // the Latin-1 byte must come through as the character "é".
    EXPECT_TRUE(backup.startsWith(bytes));
    EXPECT_EQ(backup.mid(bytes.size()),
              platform::testing::RegistryEditorExport("\n; Lines of an earlier backup that this file no longer holds:\n"
                                                      "; from the first export\n; café au lait\n")
                  .mid(2));
}

// What both windows read at start.
void readAtStart()
{
    // Reads every value both windows read at start, through one TRegistry. The ASSERTs end only
    // this helper.
    TRegistry reg;
    ASSERT_TRUE(reg.KeyExists(kAntenna));
    ASSERT_TRUE(reg.OpenKey(kAntenna, false));
    for (const char* name : {"AzMotorPosition", "ElMotorPosition", "Port", "Baud", "Left", "Top"})
        reg.ReadInteger(name);
    reg.CloseKey();
    ASSERT_TRUE(reg.KeyExists(kMount));
    ASSERT_TRUE(reg.OpenKey(kMount, false));
    for (const char* name : {"MountType", "ZoneCenter", "ZoneWidth", "ElStop", "ElStart"})
        reg.ReadInteger(name);
    reg.ReadString("GridSquare");
    reg.ReadFloat("Longitude");
    reg.ReadFloat("Latitude");
}

// Two full rounds of start-up reads give one file read and one parse, since the file did not
// change between them. The modification time is set an hour back so that it can be restored after
// a later rewrite.
TEST(RegistryFile, TheFileIsReadAndParsedAgainOnlyWhenItChanged)
{
    TempConfigHome home;
    writeFile(kFull);
    const timespec written = hourAgo();
    setModified(written);
    const int reads = registry::FileReadCount();
    const int parses = registry::ParseCount();

    readAtStart();
    readAtStart();
    EXPECT_EQ(registry::FileReadCount() - reads, 1);
    EXPECT_EQ(registry::ParseCount() - parses, 1);

    // Rewritten in place, same size, its modification time put back.
    QByteArray changed = kFull;
    // The old and new values have the same length, so the file keeps its size.
    changed.replace("\"MountType\"=dword:00000001", "\"MountType\"=dword:00000002");
    writeFile(changed);
    // Size and modification time both match the first read, yet the new value 2 is read and
    // parsed: those two alone do not hide the change.
    setModified(written);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kMount, false));
    EXPECT_EQ(reg.ReadInteger("MountType"), 2);
    EXPECT_EQ(registry::ParseCount() - parses, 2);

    // Our own write needs no parse to be seen.
    reg.WriteInteger("MountType", 0);
    EXPECT_EQ(reg.ReadInteger("MountType"), 0);
    // Neither reading back this program's own write nor opening a new TRegistry afterwards adds a
    // parse.
    EXPECT_EQ(TRegistry().OpenKey(kMount, false), true);
    EXPECT_EQ(registry::ParseCount() - parses, 2);
}

}  // namespace
