#pragma once
// The four windows created by the program's own start-up routine, with a
// recording desktop and a fresh settings folder; destroyed after each test.

#include "app/Antenna.h"
#include "app/uAbout.h"
#include "app/uAntenna.h"
#include "mount/uMount.h"
#include "platform/Application.h"
#include "platform/Registry.h"
#include "platform/testing/TestDesktop.h"
#include "skymap/uSkyMap.h"

#include <gtest/gtest.h>

class AppWindows : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (Application) Application->DestroyForms();
    }

    platform::testing::TempConfigHome home;
    platform::testing::RecordingDesktop desktop;
};
