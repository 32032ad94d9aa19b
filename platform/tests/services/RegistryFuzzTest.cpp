// Random damage to a valid registry file: reading never crashes, damage to
// one value's line costs that value alone, and rewriting the file keeps every
// value that was readable.

#include "platform/Registry.h"
#include "platform/testing/TestDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

using platform::testing::TempConfigHome;

namespace {

// The undamaged file that every round starts from. It has a byte-order mark, CRLF line ends and a
// comment line. It holds dword, hex, hex(2) and string values, and a hex list whose first line
// ends in a backslash and continues on the next. One string escapes quotes and a backslash. There
// is a default value written "@", and a third key nested under the second.
const QByteArray kValid =
    "\xef\xbb\xbfWindows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; written by hand\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Antenna]\r\n"
    "\"AzMotorPosition\"=dword:0000000c\r\n"
    "\"Port\"=dword:00000021\r\n"
    "\"Baud\"=dword:00004b00\r\n"
    "\"Left\"=dword:00000064\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount]\r\n"
    "\"MountType\"=dword:00000002\r\n"
    "\"Latitude\"=hex:00,00,00,e0,ec,48,40,40\r\n"
    "\"Chart\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,\\\r\n"
    "  11,12,13\r\n"
    "\"GridSquare\"=\"DM12jw \\\"q\\\" C:\\\\dir\"\r\n"
    "\"Kind\"=hex(2):25,00,00,00\r\n"
    "@=\"default\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\SOFTWARE\\Oruvan Net\\Mount\\Sub]\r\n"
    "\"Deep\"=dword:ffffffff\r\n";

// Names one value by its key path and value name. An empty name stands for the key's default
// value, which the file writes as "@=".
struct Entry {
    const char* key;
    const char* name;
};
// Lists every value line of kValid in file order. Both tests key their snapshots by "key|name",
// built from these pairs.
const Entry kEntries[] = {
    {"\\SOFTWARE\\Oruvan Net\\Antenna", "AzMotorPosition"},
    {"\\SOFTWARE\\Oruvan Net\\Antenna", "Port"},
    {"\\SOFTWARE\\Oruvan Net\\Antenna", "Baud"},
    {"\\SOFTWARE\\Oruvan Net\\Antenna", "Left"},
    {"\\SOFTWARE\\Oruvan Net\\Mount", "MountType"},
    {"\\SOFTWARE\\Oruvan Net\\Mount", "Latitude"},
    {"\\SOFTWARE\\Oruvan Net\\Mount", "Chart"},
    {"\\SOFTWARE\\Oruvan Net\\Mount", "GridSquare"},
    {"\\SOFTWARE\\Oruvan Net\\Mount", "Kind"},
    {"\\SOFTWARE\\Oruvan Net\\Mount", ""},
    {"\\SOFTWARE\\Oruvan Net\\Mount\\Sub", "Deep"},
};

// What each value reads as, through the reader of its type and one of
// another type; a read may raise only the registry's own error.
std::map<std::string, std::string> snapshot()
{
    std::map<std::string, std::string> out;
    TRegistry reg;
    for (const Entry& e : kEntries) {
        // The map entry is made before any read. So a key that cannot be opened still shows up, as
        // "no key", and every snapshot has the same set of entries, which lets two snapshots be
        // compared whole.
        std::string& seen = out[std::string(e.key) + "|" + e.name];
        if (!reg.OpenKeyReadOnly(e.key)) {
            seen = "no key";
            continue;
        }
        // Type and size are recorded before any read. A missing value reports size -1, so ":-1" in
        // a result marks a value the file no longer yields.
        const TRegDataType type = reg.GetDataType(e.name);
        seen = std::to_string(int(type)) + ":" + std::to_string(reg.GetDataSize(e.name));
        // Runs one reader and appends either its result or "!" when it raises ERegistryException.
        // Any other exception escapes and fails the test, which is how "only the registry's own
        // error" is enforced.
        auto read = [&](const char* what, auto reader) {
            try {
                seen += std::string(" ") + what + "=" + reader();
            } catch (const ERegistryException&) {
                seen += std::string(" ") + what + "!";
            }
        };
        auto readInt = [&] { return std::to_string(reg.ReadInteger(e.name)); };
        auto readBin = [&] { return reg.ReadBinaryData(e.name).toHex().toStdString(); };
        auto readStr = [&] { return reg.ReadString(e.name).toStdString(); };
        // Each value is read by the reader of its own type and by one that should not fit. A
        // damaged value whose type changed therefore shows up, and the mismatched readers' refusal
        // paths also run on damaged data.
        switch (type) {
        case TRegDataType::rdInteger:
            read("int", readInt);
            read("str", readStr);
            break;
        case TRegDataType::rdBinary:
            read("bin", readBin);
            read("float", [&] { return std::to_string(reg.ReadFloat(e.name)); });
            break;
        default:
            read("str", readStr);
            read("int", readInt);
            break;
        }
    }
    return out;
}

struct RegistryFuzz : ::testing::Test {
    TempConfigHome home;
    // The fixed seed makes every run apply the same damage, so a round that fails can be
    // reproduced.
    std::mt19937 rng{20240601};

    // Returns a uniform value in [0, n-1]. n must be at least 1; for example, below(5) picks one
    // of five kinds of damage.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void write(const QByteArray& text)
    {
        // The folder may not exist yet in a fresh home. Truncate drops any tail left over from a
        // longer earlier write.
        QDir().mkpath(QFileInfo(TRegistry::FilePath()).absolutePath());
        QFile f(TRegistry::FilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

TEST_F(RegistryFuzz, DamageAnywhereNeverCrashesAndARewriteKeepsWhatWasReadable)
{
    write(kValid);
    const auto valid = snapshot();
    // Baseline check: no value of the undamaged file may read as missing.
    for (const auto& [entry, seen] : valid)
        EXPECT_EQ(seen.find(":-1"), std::string::npos) << entry << " is missing from the valid file";

    // Each round damages a fresh copy of kValid 1 to 4 times. Taking the snapshot is itself the
    // crash check.
    for (int round = 0; round < 1000; ++round) {
        QByteArray text = kValid;
        // Stops once a truncation has emptied the text, since below(0) would have no valid range.
        for (int n = 1 + below(4); n > 0 && !text.isEmpty(); --n) {
            const int at = below(int(text.size()));
            // Five kinds of damage: overwrite one byte, insert one byte, delete up to 8 bytes, cut
            // off the rest, or copy up to 40 bytes from a random place (mid clips at the end) and
            // insert them at the position.
            switch (below(5)) {
            case 0: text[at] = char(below(256)); break;
            case 1: text.insert(at, char(below(256))); break;
            case 2: text.remove(at, 1 + below(8)); break;
            case 3: text.truncate(at); break;
            default: text.insert(at, text.mid(below(int(text.size())), 1 + below(40))); break;
            }
        }
        write(text);
        const auto before = snapshot();
        // Rounds 0, 10, …, 990 write to an unrelated key, which makes the registry rewrite the
        // damaged file. The snapshot afterwards must equal the one before, so the rewrite kept
        // every value that was readable and changed nothing else.
        if (round % 10 == 0) {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Fuzz", true)) << round;
            reg.WriteInteger("Round", round);
            EXPECT_EQ(reg.ReadInteger("Round"), round);
            EXPECT_EQ(snapshot(), before) << "round " << round << ":\n" << text.toStdString();
        }
    }
}

TEST_F(RegistryFuzz, DamageWithinOneValuesLineCostsThatValueAlone)
{
    // The value lines and the entries they hold; the long hex list spans two.
    struct Line {
        qsizetype begin, end;  // without the line break
        std::string entry;
    };
    std::vector<Line> lines;
    // Each line is found by searching for a line break followed by its head, so the same text
    // inside another line cannot match. begin then skips the two break bytes.
    for (const Entry& e : kEntries) {
        const QByteArray head = *e.name ? "\"" + QByteArray(e.name) + "\"=" : QByteArray("@=");
        const qsizetype begin = kValid.indexOf("\r\n" + head) + 2;
        qsizetype end = kValid.indexOf("\r\n", begin);
        // A line ending in a backslash continues onto the next one. This widens the Chart entry to
        // cover both of its lines.
        if (kValid[end - 1] == '\\')
            end = kValid.indexOf("\r\n", end + 2);
        lines.push_back({begin, end, std::string(e.key) + "|" + e.name});
    }
    write(kValid);
    const auto valid = snapshot();

    for (int round = 0; round < 1000; ++round) {
        const Line& line = lines[below(int(lines.size()))];
        QByteArray text = kValid;
        // The damage position lies in [begin, end), so the line breaks themselves are never hit.
        const int at = int(line.begin) + below(int(line.end - line.begin));
        char byte = char(below(256));
        // No line breaks, and no '[' that would make the line look like a key.
        while (byte == '\n' || byte == '\r' || byte == '[')
            byte = char(below(256));
        switch (below(3)) {
        case 0: text[at] = byte; break;
        case 1: text.insert(at, byte); break;
        default: text.remove(at, 1); break;
        }
        write(text);
        const auto damaged = snapshot();
        // Only the damaged line's own entry may change. Every other entry must read exactly as it
        // did in the undamaged file.
        for (const auto& [entry, seen] : valid) {
            if (entry == line.entry)
                continue;
            EXPECT_EQ(damaged.at(entry), seen) << entry << " after damage to " << line.entry << ":\n"
                                               << text.toStdString();
        }
    }
}

}  // namespace
