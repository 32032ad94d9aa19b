#pragma once
// The program's windows with the mount window at hand; settings folder and
// desktop as for every window test.

#include "app/tests/AppTestFixture.h"

class MountFixture : public AppWindows {
protected:
    void createWindow()
    {
        CreateAntennaWindows();
        w = frmMount;
    }
    void destroyWindow()
    {
        if (Application)
            Application->DestroyForms();
        w = nullptr;
    }

    TfrmMount* w = nullptr;
};
