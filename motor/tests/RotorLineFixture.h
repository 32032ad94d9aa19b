#pragma once
// The real library against the emulated modules over a pseudo-terminal.
// Simulated time moves only per request handled (or by hand). The emulator
// here answers at once, so a short reply time-out proves the same as the
// real one: only silent modules and discovery's last address wait on it.

#include "motor/ServoNet.h"
#include "motor/emulator/PtyServer.h"
#include "motor/rotor/Rotor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

inline constexpr int32_t kBaud = 115200;
// Generous against a loaded machine; only silent waits pay it.
inline constexpr std::chrono::milliseconds kReplyTimeout{150};

inline rotor::emu::StationConfig testConfig(int modules = 3) {
  return {.modules = modules, .homeDistance = 600, .timeScale = 0, .frameStep = 0.005};
}

class RotorLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ServoNet::AzOpenLoop = ServoNet::ElOpenLoop = false;
    rotor::setReplyTimeout(kReplyTimeout);
    start(testConfig());
  }
  void TearDown() override { NetShutdown(); }

  void start(rotor::emu::StationConfig config) {
    server.reset();
    station = std::make_unique<rotor::emu::Station>(config);
    server = std::make_unique<rotor::emu::PtyServer>(*station);
  }
  int32_t init() { return NetInit(server->devicePath().c_str(), kBaud); }

  std::unique_ptr<rotor::emu::Station> station;
  std::unique_ptr<rotor::emu::PtyServer> server;
};
