#pragma once
// Creates the windows as the program does, in a temporary settings folder,
// with beeps and boxes recorded.

#include "app/Antenna.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "platform/testing/TestDesktop.h"

#include <gtest/gtest.h>

class MountFixture : public ::testing::Test {
protected:
    void TearDown() override { destroyWindow(); }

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

    platform::testing::TempConfigHome home;
    platform::testing::RecordingDesktop desk;
    TfrmMount* w = nullptr;
};
