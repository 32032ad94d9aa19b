/*
 * Builds the program's windows on one shared application object, then runs its message loop.
 * Antenna calls CreateAntennaWindows before Run. The sink routes the servo library's message boxes
 * through the same ShowMessage the windows use.
 */
#include "app/Antenna.h"

#include "app/uAbout.h"
#include "app/uAntenna.h"
#include "motor/rotor/Rotor.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "skymap/uSkyMap.h"

#include <memory>

namespace {
std::unique_ptr<TApplication> application;
}

void CreateAntennaWindows()
{
    if (!Application) {
        application = std::make_unique<TApplication>();  // becomes Application
        Application->setTitle("Antenna");
    }
    // The servo library's own message box goes to the desktop like ours.
    rotor::setMessageBoxSink([](const std::string& text) {
        ShowMessage(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
        // The sink hands 1 back to the library whatever the box showed.
        return int32_t(1);
    });
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(frmAntenna);
    Application->CreateForm(frmSkyMap);
    Application->CreateForm(frmMount);
    Application->CreateForm(frmAbout);
}

void Antenna()
{
    CreateAntennaWindows();
    Application->Run();
}
