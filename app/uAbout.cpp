/*
 * Builds the About dialog and fills it with the version information of a file. The constructor
 * lays out a fixed 273 by 300 window whose labels carry placeholder captions, and binds FormCreate
 * to OnCreate, where the caption gains the build bitness. ShowVersion reads VersionFileName or,
 * when that is empty, the running executable's file name. It copies each non-empty key into the
 * memo and some keys into the labels, sizes the memo, shows the dialog and returns FileVersion.
 * OK, Return and Enter close the dialog.
 */
#include "app/uAbout.h"

#include "platform/WindowKit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QShortcut>
#include <cstdlib>

TfrmAbout* frmAbout = nullptr;

// The icon is a resource of the static library: its initialiser is called by
// name or the linker leaves it out.
static void loadIconResource()
{
    Q_INIT_RESOURCE(antenna_app);
}

namespace {

// Places a label at left, top and sizes it to its caption. The background is filled only when a
// valid colour is given, since the default QColor is invalid.
QLabel* label(const QString& caption, QWidget* parent, int left, int top, const QFont& font,
              const QColor& text, const QColor& background = QColor())
{
    auto* l = new QLabel(caption, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, text);
    if (background.isValid()) {
        pal.setColor(QPalette::Window, background);
        l->setAutoFillBackground(true);
    }
    l->setPalette(pal);
    l->move(left, top);
    l->adjustSize();
    return l;
}

// Takes the font by value and returns the changed copy, so the caller's font is left untouched.
QFont styled(QFont f, bool bold, bool italic)
{
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The labels were sized to their placeholder captions, so each new text resizes its label.
void setLabel(QLabel* l, const QString& text)
{
    l->setText(text);
    l->adjustSize();
}

}  // namespace

TfrmAbout::TfrmAbout()
{
    // Loaded before the icon pixmap below, which is read from the resource.
    loadIconResource();
    setCaption("About box:");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont(11));
    FillBackground(this, clMoneyGreen);
    setLeft(440);
    setTop(187);
    setClientSize(273, 300);
    // Fixed size, since every child is placed at absolute coordinates.
    setFixedSize(273, 300);

    pnlAbout = new QFrame(this);
    pnlAbout->setGeometry(0, 0, 273, 300);
    pnlAbout->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlAbout->setLineWidth(2);
    FillBackground(pnlAbout, Qt::white);

    gradient = new TGradient(pnlAbout);
    gradient->setGeometry(2, -88, 265, 240);
    gradient->StartColor = clMoneyGreen;
    gradient->EndColor = clCream;
    gradient->Horizontal = true;
    gradient->Active = false;

    lblProductName = label("lblProductName", pnlAbout, 8, 4, WindowFont(19, "Arial"), clNavy);
    ProgramIcon = new QLabel(pnlAbout);
    ProgramIcon->setGeometry(8, 32, 74, 64);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QPixmap(":/app/antenna-icon.png"));
    lblVersion = label("lblVersion:", pnlAbout, 88, 32, styled(WindowFont(13), true, false), Qt::black,
                       clMoneyGreen);
    lblComments = label("lblComments:", pnlAbout, 88, 58, styled(WindowFont(12), true, false), Qt::black);
    lblCompanyName = label("lblCompanyName", pnlAbout, 88, 77,
                           styled(WindowFont(19, "Mathematica7Mono"), false, true), Qt::black, clMoneyGreen);
    lblPellinor = label("by: Pellinor", pnlAbout, 148, 102, styled(WindowFont(11, "Arial Unicode MS"), true, true),
                        Qt::blue);

    moInfo = new QPlainTextEdit(pnlAbout);
    moInfo->setGeometry(1, 123, 265, 147);
    moInfo->setFont(styled(WindowFont(11), true, false));
    moInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    moInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    moInfo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    moInfo->setPlainText("moInfo");

    OKButton = new QPushButton("OK", pnlAbout);
    OKButton->setGeometry(2, 276, 264, 18);
    OKButton->setDefault(true);

    OnCreate = Bind(this, &TfrmAbout::FormCreate);
    OnClicked(OKButton, Bind(this, &TfrmAbout::OKButtonClick));
    // Return and the keypad Enter both click OK, which closes the dialog.
    for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        QObject::connect(enter, &QShortcut::activated, OKButton, &QPushButton::click);
    }
}

void TfrmAbout::FormCreate(QObject*)
{
    // Runs on OnCreate and appends the build bitness, in parentheses, to the caption set in the
    // constructor.
    setCaption(Caption() + " (" + BuildBitness() + " Bit)");
}

void TfrmAbout::OKButtonClick(QObject*)
{
    close();
}

QString TfrmAbout::ShowVersion()
{
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Falls back to the running executable's file name when no VersionFileName is set.
    VersionInfo.setFileName(VersionFileName.isEmpty() ? own : VersionFileName);

    moInfo->setUpdatesEnabled(false);
    moInfo->clear();
    // Comments is set even when empty, unlike the other labels, which keep their earlier text when
    // their value is empty.
    setLabel(lblComments, VersionInfo.Value("Comments"));

    struct Line {
        const char* key;
        const char* prefix;
    };
    static const Line lines[] = {
        {"CompanyName", "Company: "},           {"FileDescription", "FileDescription: "},
        {"FileVersion", "FileVersion: "},       {"InternalName", "InternalName: "},
        {"LegalCopyright", "Copyright: "},      {"LegalTrademarks", "Trademarks: "},
        {"OriginalFileName", "OriginalFileName: "}, {"ProductName", "ProductName: "},
        {"ProductVersion", "ProductVersion: "}, {"Comments", "Comments: "},
    };
    int n = 0;
    for (const Line& line : lines) {
        const QString value = VersionInfo.Value(line.key);
        // An empty value gets neither a memo line nor a label, and is not counted in n.
        if (value.isEmpty()) continue;
        const QString key = line.key;
        if (key == "CompanyName") setLabel(lblCompanyName, value);
        // Only the version label keeps its prefix; company and product name show the bare value.
        if (key == "FileVersion") setLabel(lblVersion, line.prefix + value);
        if (key == "ProductName") setLabel(lblProductName, value);
        moInfo->appendPlainText(line.prefix + value);
        ++n;
    }

    const int h = std::abs(moInfo->font().pixelSize());
    // The first resize gives a height of 2nh, and the second adds that height again plus 20. For
    // example, n = 2 and h = 15 give 4 * 2 * 15 + 20 = 140.
    moInfo->resize(moInfo->width(), 2 * n * h);
    moInfo->resize(moInfo->width(), 2 * n * h + moInfo->height() + 20);
    // Show the lines from their start, not where the last one ended.
    moInfo->moveCursor(QTextCursor::Start);
    // Updates were held off while the lines went in, so the memo repaints once here.
    moInfo->setUpdatesEnabled(true);

    setVisible(true);
    // Returns an empty string when the file has no FileVersion value.
    return VersionInfo.Value("FileVersion");
}
