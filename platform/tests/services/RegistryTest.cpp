/*
 * Tests TRegistry against its text file, which uses the registry editor's export format in a
 * per-test config folder. Each test starts from a fresh TempConfigHome and an unopened TRegistry.
 * writeFile puts raw bytes in the file's place, fileText reads it back as UTF-8, and readError
 * turns an ERegistryException into its message. The tests pin the exact "Invalid data type for"
 * and "Failed to set data for" messages and the on-disk encoding of each type. They also pin that
 * reads tolerate damaged lines, and that a write the disk or folder refuses leaves the old file
 * byte for byte.
 */
#include "platform/Registry.h"
#include "platform/testing/TestDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/testing/QtPrinters.h"
#include "platform/testing/WriteFailures.h"

#include <gtest/gtest.h>

using platform::testing::TempConfigHome;

namespace {

// Given with a leading backslash; CurrentPath reports the same key without it.
const QString kMount = "\\SOFTWARE\\Oruvan Net\\Mount";

struct RegistryTest : ::testing::Test {
    TempConfigHome home;
    TRegistry reg;

    void writeFile(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(TRegistry::FilePath()).absolutePath());
        QFile f(TRegistry::FilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString fileText()
    {
        QFile f(TRegistry::FilePath());
        // Returns an empty string when the file does not exist.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Returns "no error" when the call does not throw, so a test expecting a message fails with
    // that text. Exceptions other than ERegistryException propagate.
    std::string readError(const std::function<void()>& read)
    {
        try {
            read();
        } catch (const ERegistryException& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(RegistryTest, TheFileLivesInTheConfigFolder)
{
    EXPECT_EQ(TRegistry::FilePath(), home.path() + "/antenna/registry.reg");
}

TEST_F(RegistryTest, ValuesOfEachTypeRoundTripThroughTheTextFile)
{
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("MountType", 10);
    reg.WriteInteger("Negative", -2);
    reg.WriteFloat("Latitude", 32.569866);
    reg.WriteBinaryData("Raw", QByteArray("\x01\xff", 2));
    reg.WriteString("GridSquare", "C:\\dir \"q\" DM12jw");
    reg.CloseKey();

    const QString text = fileText();
    // A written file has no byte-order mark and uses LF line ends, unlike the hand-written CRLF
    // files that the reader also accepts.
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n"));
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\n"));
    EXPECT_TRUE(text.contains("\"MountType\"=dword:0000000a\n"));
    // A dword holds the 32-bit two's complement as eight hex digits, so -2 is written fffffffe.
    // Strings escape backslash and quote.
    EXPECT_TRUE(text.contains("\"Negative\"=dword:fffffffe\n"));
    EXPECT_TRUE(text.contains("\"Raw\"=hex:01,ff\n"));
    EXPECT_TRUE(text.contains("\"GridSquare\"=\"C:\\\\dir \\\"q\\\" DM12jw\"\n"));

    TRegistry other;
    // Leading backslash, letter case of the key path and value names all make no difference to
    // lookup.
    ASSERT_TRUE(other.OpenKeyReadOnly("software\\oruvan net\\MOUNT"));  // names ignore case
    EXPECT_EQ(other.ReadInteger("mounttype"), 10);
    EXPECT_EQ(other.ReadInteger("Negative"), -2);
    EXPECT_EQ(other.ReadFloat("Latitude"), 32.569866);
    EXPECT_EQ(other.ReadBinaryData("Raw"), QByteArray("\x01\xff", 2));
    EXPECT_EQ(other.ReadString("GridSquare"), "C:\\dir \"q\" DM12jw");
    // A float has no type of its own: it is stored as eight bytes of binary, so it reports
    // rdBinary and size 8.
    EXPECT_EQ(other.GetDataType("Latitude"), TRegDataType::rdBinary);
    EXPECT_EQ(other.GetDataSize("Latitude"), 8);
    EXPECT_EQ(other.GetDataSize("MountType"), 4);
    // A missing value reports rdUnknown and size -1 rather than raising.
    EXPECT_EQ(other.GetDataType("Nothing"), TRegDataType::rdUnknown);
    EXPECT_EQ(other.GetDataSize("Nothing"), -1);
}

TEST_F(RegistryTest, ADoubleIsStoredAsEightLittleEndianBytes)
{
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteFloat("One", 1.0);
    // 1.0 as an IEEE double is 0x3FF0000000000000. Written least significant byte first, that
    // gives 00,00,00,00,00,00,f0,3f.
    EXPECT_TRUE(fileText().contains("\"One\"=hex:00,00,00,00,00,00,f0,3f\n"));
}

TEST_F(RegistryTest, ReadsOfMissingOrMistypedValuesRaise)
{
    // "Four" has 4 bytes and "Nine" has 9. ReadFloat refuses both, so only exactly eight bytes
    // read as a double.
    writeFile("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\n"
              "\"Text\"=\"Baud\"\n"
              "\"Int\"=dword:00004b00\n"
              "\"Four\"=hex:00,00,80,3f\n"
              "\"Nine\"=hex:00,00,00,00,00,00,f0,3f,00\n");
    ASSERT_TRUE(reg.OpenKeyReadOnly(kMount));
    struct Case {
        const char* name;
        std::function<void(TRegistry&, const QString&)> read;
    } cases[] = {
        {"Missing", [](TRegistry& r, const QString& n) { r.ReadInteger(n); }},
        {"Text", [](TRegistry& r, const QString& n) { r.ReadInteger(n); }},
        {"Four", [](TRegistry& r, const QString& n) { r.ReadInteger(n); }},
        {"Missing", [](TRegistry& r, const QString& n) { r.ReadFloat(n); }},
        {"Int", [](TRegistry& r, const QString& n) { r.ReadFloat(n); }},
        {"Four", [](TRegistry& r, const QString& n) { r.ReadFloat(n); }},
        {"Nine", [](TRegistry& r, const QString& n) { r.ReadFloat(n); }},
        {"Text", [](TRegistry& r, const QString& n) { r.ReadBinaryData(n); }},
        {"Int", [](TRegistry& r, const QString& n) { r.ReadString(n); }},
        {"Four", [](TRegistry& r, const QString& n) { r.ReadString(n); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readError([&] { c.read(reg, c.name); }),
                  "Invalid data type for '" + std::string(c.name) + "'")
            << c.name;
    // Unlike the other readers, ReadString returns an empty string for a missing value. 0x4b00
    // reads as 19200.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadInteger("Int"), 19200);
}

TEST_F(RegistryTest, DamagedLinesReadAsMissingAndTheRestStays)
{
    // Each line breaks one rule: a nine-digit dword, an empty dword, a non-hex byte, an unclosed
    // name quote, an unclosed string, and a line with no "=". Then come a valid continued hex
    // list, a string ending in a continuation backslash, a hex list continued onto a blank line,
    // and a section header without "]". "Lost" follows that header, so it must not land in
    // Antenna.
    writeFile("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Antenna]\n"
              "\"Port\"=dword:00000003\n"
              "\"Baud\"=dword:123456789\n"
              "\"Left\"=dword:\n"
              "\"Top\"=hex:zz,01\n"
              "\"Unclosed=\"x\"\n"
              "\"Text\"=\"no end\n"
              "garbage line\n"
              "\"Long\"=hex:01,02,\\\n"
              "  03\n"
              "\"Torn\"=\"ends in a backslash\\\n"
              "\"Kept\"=dword:00000007\n"
              "\"Cut\"=hex:01,\\\n"
              "\n"
              "[broken section\n"
              "\"Lost\"=dword:00000001\n");
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\Oruvan Net\\Antenna"));
    EXPECT_EQ(reg.ReadInteger("Port"), 3);
    EXPECT_EQ(reg.ReadBinaryData("Long"), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(reg.ReadInteger("Kept"), 7);  // not taken as the torn line's continuation
    for (const char* name : {"Baud", "Left", "Top", "Unclosed", "Text", "Torn", "Cut", "Lost"})
        EXPECT_FALSE(reg.ValueExists(name)) << name;
}

TEST_F(RegistryTest, AFileOfGarbageReadsAsEmptyAndCanBeWrittenAgain)
{
    // A NUL, high bytes, a stray "[" and an unfinished quoted name, followed by 300 DEL bytes:
    // nothing in it is readable.
    writeFile(QByteArray("\x00\xff\xfe[\x01\n\"=", 8) + QByteArray(300, '\x7f'));
    EXPECT_FALSE(reg.KeyExists(kMount));
    EXPECT_FALSE(reg.OpenKey(kMount, false));
    // Creating the key succeeds over the garbage, and the value written then reads back.
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("MountType", 2);
    EXPECT_EQ(reg.ReadInteger("MountType"), 2);
}

TEST_F(RegistryTest, KeysAreCreatedWithTheirParentsAndAnEmptyKeyPersists)
{
    EXPECT_FALSE(reg.KeyExists(kMount));
    EXPECT_FALSE(reg.OpenKey(kMount, false));
    // Creating a key also creates its missing parents, so "\SOFTWARE\Oruvan Net" exists
    // afterwards.
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Oruvan Net\\Mount");
    reg.CloseKey();
    // A key without values is still written as a section header, so another TRegistry finds it.
    EXPECT_TRUE(fileText().contains("[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\n"));
    TRegistry fresh;
    EXPECT_TRUE(fresh.KeyExists(kMount));
    EXPECT_TRUE(fresh.KeyExists("\\SOFTWARE\\Oruvan Net"));
    EXPECT_TRUE(fresh.KeyExists("\\software\\ORUVAN NET\\mount\\"));
    ASSERT_TRUE(fresh.OpenKey(kMount, false));
    EXPECT_FALSE(fresh.ValueExists("MountType"));
}

TEST_F(RegistryTest, DeleteKeyRemovesSubkeysAndLeavesSiblings)
{
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Oruvan Net\\Antenna\\Sub\\Deeper", true));
    reg.WriteInteger("X", 1);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Oruvan Net\\Antenna", true));
    reg.WriteInteger("Port", 1);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Oruvan Net\\AntennaX", true));
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("MountType", 2);

    // Matching is case-insensitive and follows whole path components: Sub\Deeper goes with
    // Antenna, but AntennaX survives although its name starts with Antenna.
    EXPECT_TRUE(reg.DeleteKey("\\software\\oruvan net\\antenna"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Oruvan Net\\Antenna"));
    EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Oruvan Net\\Antenna\\Sub\\Deeper"));
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Oruvan Net\\AntennaX"));
    // reg still has Mount open, so its values stay readable after an unrelated key is deleted.
    EXPECT_EQ(reg.ReadInteger("MountType"), 2);
    // Deleting a key that no longer exists returns false.
    EXPECT_FALSE(reg.DeleteKey("\\SOFTWARE\\Oruvan Net\\Antenna"));
}

// Stray and the Sub subkey are gone afterwards: ReplaceKey keeps only the gathered values.
TEST_F(RegistryTest, ReplaceKeyPutsTheGatheredValuesInPlaceOfTheWholeKey)
{
    ASSERT_TRUE(reg.OpenKey(kMount + "\\Sub", true));
    reg.WriteInteger("Inner", 1);
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("Stray", 1);
    reg.WriteInteger("MountType", 1);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Oruvan Net\\Antenna", true));
    reg.WriteInteger("Port", 3);

    TRegValues values;
    values.WriteInteger("MountType", 2);
    values.WriteFloat("OpFreq", 1420);
    values.WriteString("GridSquare", "DM12jw");
    values.WriteInteger("mounttype", 0);  // a name written again keeps its place
    reg.ReplaceKey(kMount, values);

    TRegistry other;
    EXPECT_FALSE(other.KeyExists(kMount + "\\Sub"));
    ASSERT_TRUE(other.OpenKey(kMount, false));
    // The name written twice keeps its first position but takes the spelling and value of the
    // later write.
    EXPECT_EQ(other.GetValueNames(), (QStringList{"mounttype", "OpFreq", "GridSquare"}));
    EXPECT_EQ(other.ReadInteger("MountType"), 0);
    EXPECT_EQ(other.ReadFloat("OpFreq"), 1420);
    EXPECT_EQ(other.ReadString("GridSquare"), "DM12jw");
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\Oruvan Net\\Antenna", false));
    EXPECT_EQ(other.ReadInteger("Port"), 3);

    // A key that did not exist is made with its parents.
    reg.ReplaceKey("\\SOFTWARE\\New\\Key", values);
    // The new key's parent is written as its own header.
    EXPECT_TRUE(fileText().contains("[HKEY_CURRENT_USER\\SOFTWARE\\New]\n"));
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\New\\Key", false));
    EXPECT_EQ(other.ReadString("GridSquare"), "DM12jw");
}

TEST_F(RegistryTest, AReplaceThatTheDiskRefusesLeavesTheOldKeyWhole)
{
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("MountType", 1);
    reg.WriteString("GridSquare", "FN31pr");
    const QString before = fileText();
    TRegValues values;
    values.WriteInteger("MountType", 2);
    values.WriteString("GridSquare", QString(4096, 'x'));
    std::string error;
    {
        // The file size is capped at the current text's length. Any rewrite carrying the
        // 4096-character string must therefore fail, and the cap is lifted at the end of this
        // block before the checks.
        platform::testing::FileSizeLimit full(before.size());
        ASSERT_TRUE(full.works());
        error = readError([&] { reg.ReplaceKey(kMount, values); });
    }
    // The message names the first gathered value. The file must be identical afterwards, so the
    // old key stays whole.
    EXPECT_EQ(error, "Failed to set data for 'MountType'");
    EXPECT_EQ(fileText(), before);
}

TEST_F(RegistryTest, WritingToADeletedOrUnopenedKeyFails)
{
    // No key has been opened yet, so the write fails.
    EXPECT_EQ(readError([&] { reg.WriteInteger("Port", 1); }), "Failed to set data for 'Port'");
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    ASSERT_TRUE(reg.DeleteKey(kMount));
    // The open key was deleted, so writes to it fail.
    EXPECT_EQ(readError([&] { reg.WriteString("GridSquare", "x"); }),
              "Failed to set data for 'GridSquare'");
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    ASSERT_TRUE(reg.OpenKeyReadOnly(kMount));
    // A read-only open refuses writes even though the key exists.
    EXPECT_EQ(readError([&] { reg.WriteFloat("OpFreq", 1420); }), "Failed to set data for 'OpFreq'");
}

TEST_F(RegistryTest, EveryWriteReplacesTheFileAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("A", 1);
    reg.WriteInteger("A", 2);
    reg.WriteString("B", "line\nbreak");
    const QDir dir(home.path() + "/antenna");
    // Only the file and its lock file remain, so no temporary file is left beside them.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), (QStringList{"registry.reg", "registry.reg.lock"}));
    // A rewritten value keeps a single line.
    EXPECT_EQ(fileText().count("\"A\"="), 1);
    TRegistry other;
    ASSERT_TRUE(other.OpenKey(kMount, false));
    EXPECT_EQ(other.ReadInteger("A"), 2);
    // A line break inside a string survives the text file.
    EXPECT_EQ(other.ReadString("B"), "line\nbreak");
}

TEST_F(RegistryTest, AReadOnlyFolderFailsToSetData)
{
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("MountType", 2);
    const QString folder = home.path() + "/antenna";
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Some accounts ignore folder permissions. In that case the folder's rights are given back and
    // the test is skipped.
    if (QFileInfo(folder).isWritable()) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    // With the folder read-only, writing a value, creating a key and deleting one all fail. What
    // is already in the file still reads.
    EXPECT_EQ(readError([&] { reg.WriteInteger("ZoneWidth", 10); }), "Failed to set data for 'ZoneWidth'");
    TRegistry other;
    EXPECT_FALSE(other.OpenKey("\\SOFTWARE\\Other", true));
    EXPECT_FALSE(other.DeleteKey(kMount));
    EXPECT_EQ(reg.ReadInteger("MountType"), 2);  // what was there stays readable
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(RegistryTest, AWriteThatTheDiskRefusesFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(reg.OpenKey(kMount, true));
    reg.WriteInteger("MountType", 2);
    const QString before = fileText();

    std::string error;
    {
        // 512 bytes is far below what a 4096-character value needs, so the rewrite must fail.
        platform::testing::FileSizeLimit full(512);
        ASSERT_TRUE(full.works());
        error = readError([&] { reg.WriteString("GridSquare", QString(4096, 'x')); });
    }

    EXPECT_EQ(error, "Failed to set data for 'GridSquare'");
    // The refused write leaves the file as it was, and the value written before still reads.
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(reg.ReadInteger("MountType"), 2);
}

TEST_F(RegistryTest, AFolderThatCannotBeMadeLeavesTheKeyUncreated)
{
    ASSERT_TRUE(home.blockSettingsFolder());  // a file where the folder belongs
    // Without its folder the key cannot be created, so it does not exist and a write has no key to
    // go to.
    EXPECT_FALSE(reg.OpenKey(kMount, true));
    EXPECT_FALSE(reg.KeyExists(kMount));
    EXPECT_EQ(readError([&] { reg.WriteInteger("Port", 1); }), "Failed to set data for 'Port'");
}

}  // namespace
