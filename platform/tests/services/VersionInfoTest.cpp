/*
 * Tests TVersionInfo reading a block of key and value strings from an executable file, here the
 * test binary itself, found by bare name or full path. Keys match without regard to case. Files
 * that are missing, empty, lack the marker, or end before a whole block give empty values.
 */
#include "platform/VersionInfo.h"
#include "platform/testing/QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The test binary's file name without its folders.
QString ownName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

TEST(VersionInfo, ReadsTheBlockBuiltIntoItsOwnExecutableByName)
{
    TVersionInfo info;
    info.setFileName(ownName());
    EXPECT_EQ(info.FileName(), ownName());
    struct Case {
        const char* key;
        QString value;
    } cases[] = {
        {"ProductName", "Version Test"},
        {"FileVersion", "1.2.3"},
        {"fileversion", "1.2.3"},
        {"Comments", QString::fromUtf8("Quotes \"inside\", a back\\slash and ümlauts")},
        {"LegalTrademarks", ""},
        {"CompanyName", ""},
        {"Version Test", ""},  // a value is not a key
    };
    for (const auto& c : cases)
        EXPECT_EQ(info.Value(c.key), c.value) << c.key;
}

TEST(VersionInfo, AFullPathWorksToo)
{
    TVersionInfo info;
    info.setFileName(QCoreApplication::applicationFilePath());
    EXPECT_EQ(info.Value("ProductName"), "Version Test");
}

TEST(VersionInfo, FilesWithoutAWholeBlockGiveEmptyValues)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // torn and noend both carry a ProductName entry after the marker, yet must read empty. The
    // explicit lengths keep the embedded nulls: 11 + 1 + 4 + 1 = 17 bytes.
    const QByteArray marker = QByteArray("\x7f") + "ANTENNA-VERSION-INFO" + "\x01";
    const QString files[] = {
        dir.path() + "/missing",
        write("empty", {}),
        write("plain", "no version strings here"),
        write("torn", marker + QByteArray("ProductName\0Torn\0", 17)),
        write("noend", marker + QByteArray("ProductName\0Torn\0\0garbage", 25)),
    };
    for (const QString& file : files) {
        TVersionInfo info;
        info.setFileName(file);
        EXPECT_EQ(info.Value("ProductName"), "") << file.toStdString();
    }
}

}  // namespace
