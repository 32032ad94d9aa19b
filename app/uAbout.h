#pragma once
// The About box: the string values of the program's own version resource.

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/VersionInfo.h"

#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmAbout : public TForm {
public:
    TfrmAbout();

    QFrame* pnlAbout = nullptr;
    TGradient* gradient = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblComments = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* lblPellinor = nullptr;
    QPlainTextEdit* moInfo = nullptr;
    QPushButton* OKButton = nullptr;
    TVersionInfo VersionInfo;

    void FormCreate(QObject* Sender);
    void OKButtonClick(QObject* Sender);

    // Fills the box from the version resource, shows it and returns the
    // FileVersion value.
    QString ShowVersion();

    // The file whose version resource the box lists; empty means the
    // program's own executable.
    QString VersionFileName;
};

extern TfrmAbout* frmAbout;
