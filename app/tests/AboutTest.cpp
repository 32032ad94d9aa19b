/*
 * Tests the About box. ShowVersion reads version strings from the file named by VersionFileName,
 * writes one memo line per value found, sizes the memo to those lines and fills the labels from
 * them. A missing value leaves its label as it was, except Comments, which is cleared. Other tests
 * check the caption and the OK button.
 */
#include "app/tests/AppTestFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// This test executable carries all ten values; the helper beside it only
// FileVersion and ProductName (see CMakeLists.txt).
const char* const TwoValuesFile = "app_about_two_values";

QString ownFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QStringList memoLines()
{
    const QString text = frmAbout->moInfo->toPlainText();
    // An empty memo gives an empty list rather than one empty line, so the no-strings case can
    // expect isEmpty.
    return text.isEmpty() ? QStringList() : text.split('\n');
}

}  // namespace

using AboutBox = AppWindows;

TEST_F(AboutBox, ListsTheTenValuesInOrderAndSizesTheMemo)
{
    CreateAntennaWindows();
    EXPECT_FALSE(frmAbout->Visible());
    frmAbout->VersionFileName = ownFileName();
    EXPECT_EQ(frmAbout->ShowVersion(), "1.2.3.4");
    EXPECT_TRUE(frmAbout->Visible());
    const QStringList expected{
        "Company: Test Company",        "FileDescription: About box test",
        "FileVersion: 1.2.3.4",         "InternalName: about-test",
        "Copyright: (C) Test Company",  "Trademarks: Test Mark",
        "OriginalFileName: about.test", "ProductName: Test Product",
        "ProductVersion: 5.6",          "Comments: All ten here",
    };
    EXPECT_EQ(memoLines(), expected);
    // Every expected height fits 20 plus 44 per line: 20 + 10 × 44 = 460 here, 20 + 2 × 44 = 108
    // for two values, and 20 for none.
    EXPECT_EQ(frmAbout->moInfo->height(), 460);
    EXPECT_EQ(frmAbout->lblCompanyName->text(), "Test Company");
    EXPECT_EQ(frmAbout->lblVersion->text(), "FileVersion: 1.2.3.4");
    EXPECT_EQ(frmAbout->lblProductName->text(), "Test Product");
    EXPECT_EQ(frmAbout->lblComments->text(), "All ten here");
    EXPECT_EQ(frmAbout->size(), QSize(273, 300)) << "the window keeps its size";

    // Again: one set of lines, the same height.
    frmAbout->ShowVersion();
    EXPECT_EQ(memoLines(), expected);
    EXPECT_EQ(frmAbout->moInfo->height(), 460);
}

TEST_F(AboutBox, MissingValuesAddNoLineAndKeepTheirLabelsButCommentsIsCleared)
{
    CreateAntennaWindows();
    frmAbout->VersionFileName = TwoValuesFile;
    EXPECT_EQ(frmAbout->ShowVersion(), "9.8");
    EXPECT_EQ(memoLines(), QStringList({"FileVersion: 9.8", "ProductName: Two Values"}));
    EXPECT_EQ(frmAbout->moInfo->height(), 108);
    EXPECT_EQ(frmAbout->lblComments->text(), "");
    // With no Company value the label keeps its earlier text, here the widget's own name.
    EXPECT_EQ(frmAbout->lblCompanyName->text(), "lblCompanyName");
    EXPECT_EQ(frmAbout->lblVersion->text(), "FileVersion: 9.8");
    EXPECT_EQ(frmAbout->lblProductName->text(), "Two Values");
}

TEST_F(AboutBox, CaptionNamesTheBitnessOnceAndOkHidesTheBox)
{
    CreateAntennaWindows();
    // On a 64-bit build sizeof(void*) * 8 is 64, giving "About box: (64 Bit)".
    const QString caption = QString("About box: (%1 Bit)").arg(sizeof(void*) * 8);
    EXPECT_EQ(frmAbout->Caption(), caption);
    EXPECT_FALSE(frmAbout->ProgramIcon->pixmap().isNull()) << "the icon resource is linked in";
    frmAbout->VersionFileName = TwoValuesFile;
    frmAbout->ShowVersion();
    frmAbout->OKButton->click();
    EXPECT_FALSE(frmAbout->Visible());
    // Reopening through the main window's About menu must not add the bitness to the caption a
    // second time.
    frmAntenna->mnuAbout->trigger();
    EXPECT_TRUE(frmAbout->Visible());
    EXPECT_EQ(frmAbout->Caption(), caption);
}

TEST_F(AboutBox, AFileWithoutVersionStringsLeavesTheMemoEmpty)
{
    CreateAntennaWindows();
    frmAbout->VersionFileName = "no-such-file";
    // With no version strings ShowVersion returns an empty string, and lblVersion keeps its
    // earlier text.
    EXPECT_EQ(frmAbout->ShowVersion(), "");
    EXPECT_TRUE(memoLines().isEmpty());
    EXPECT_EQ(frmAbout->moInfo->height(), 20);
    EXPECT_EQ(frmAbout->lblComments->text(), "");
    EXPECT_EQ(frmAbout->lblVersion->text(), "lblVersion:");
}
