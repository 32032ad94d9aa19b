// The real library against the emulated modules over a pseudo-terminal.
// Simulated time moves only per request handled (or by hand). The emulator
// here answers at once, so a short reply time-out proves the same as the
// real one: only silent modules and discovery's last address wait on it.

#include "motor/ServoNet.h"
#include "motor/emulator/PtyServer.h"
#include "motor/rotor/Errors.h"
#include "motor/rotor/Rotor.h"
#include "motor/rotor/SerialTransport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <memory>

namespace {

using rotor::emu::Fault;

constexpr int32_t kBaud = 115200;
// Generous against a loaded machine; only silent waits pay it.
constexpr std::chrono::milliseconds kReplyTimeout{150};

rotor::emu::StationConfig testConfig(int modules = 3) {
  return {.modules = modules, .homeDistance = 600, .timeScale = 0, .frameStep = 0.005};
}

class RotorLine : public ::testing::Test {
 protected:
  void SetUp() override {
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

TEST_F(RotorLine, CountsTheModulesThatAnswer) {
  for (int n : {0, 2, 3, 4}) {
    start(testConfig(n));
    EXPECT_EQ(init(), n);
    EXPECT_EQ(ServoNet::ServoNetInit(server->devicePath(), kBaud), n == 3);
  }
}

TEST_F(RotorLine, AcceptsEveryStandardBaudRate) {
  for (int32_t baud : {9600, 19200, 38400, 57600, 115200})
    EXPECT_EQ(NetInit(server->devicePath().c_str(), baud), 3) << baud;
  for (int32_t baud : {0, 300, 1234, 230400})
    EXPECT_THROW(NetInit(server->devicePath().c_str(), baud), rotor::PortError) << baud;
}

TEST_F(RotorLine, TrajectoryMovesTheMotorUntilMoveDone) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  EXPECT_EQ(station->outputLines(), 0x0FFF);
  ServoNet::setAzimuthTrajectory(2.7);
  ServoNet::setElevationTrajectory(1.0);
  EXPECT_FALSE(ServoNet::getAzMoveDone());
  const int32_t early = ServoNet::getAzMotorPosition();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 2 * 628);
  station->advance(10.0);
  EXPECT_TRUE(ServoNet::getAzMoveDone());
  EXPECT_TRUE(ServoNet::getElMoveDone());
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 2 * 628);
  EXPECT_EQ(ServoNet::getElMotorPosition(), 1321);
}

TEST_F(RotorLine, HomingDrivesIntoTheStallAndZeroesBothCounters) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  EXPECT_FALSE(ServoNet::setHome());
  int polls = 0;
  while (!ServoNet::getHome() && polls < 500) ++polls;
  EXPECT_GT(polls, 0) << "homing must not end while the motors still move";
  ASSERT_LT(polls, 500);
  EXPECT_TRUE(station->stalled(2));
  EXPECT_TRUE(station->stalled(3));
  EXPECT_EQ(station->counter(2), 0);
  EXPECT_EQ(station->counter(3), 0);
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 0);
  EXPECT_EQ(station->gains(2), (rotor::emu::Gains{100, 1000, 0, 0, 255, 0, 20000, 1, 0, 1}));
  EXPECT_EQ(station->gains(3), (rotor::emu::Gains{100, 1000, 0, 0, 255, 0, 16000, 1, 0, 1}));
  // Back under position control from the new zero.
  ServoNet::setAzimuthTrajectory(1.0);
  station->advance(5.0);
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 628);
}

TEST_F(RotorLine, FilterOutputFollowsSetFilter) {
  ASSERT_EQ(init(), 3);
  ServoNet::setFilter(true);
  EXPECT_EQ(station->pwm(2), 255);
  EXPECT_EQ(IoGetPWMVal(1, 2), 255);
  ServoNet::setFilter(false);
  EXPECT_EQ(station->pwm(2), 0);
  EXPECT_EQ(station->pwm(1), 255);  // the byte read back before the switch
  EXPECT_FALSE(ServoNet::getFilter());
}

TEST_F(RotorLine, RejectedCommandsAnswerFalse) {
  ASSERT_EQ(init(), 3);
  EXPECT_EQ(IoBitDirOut(1, 12), 0);
  EXPECT_EQ(IoBitDirOut(1, -1), 0);
  EXPECT_FALSE(ServoSetPos(1, 5));  // the I/O module has no counter
  EXPECT_TRUE(NetGetStat(1) & rotor::proto::kCmdError);
  EXPECT_EQ(IoBitDirOut(1, 11), 1);
}

TEST_F(RotorLine, InitWhileOpenReopens) {
  ASSERT_EQ(init(), 3);
  ASSERT_EQ(init(), 3);
  EXPECT_TRUE(NetNoOp(3));
}

TEST(RotorNeutral, CallsWithoutAnOpenLineAreHarmless) {
  NetShutdown();
  NetShutdown();
  EXPECT_FALSE(NetNoOp(3));
  EXPECT_EQ(NetGetStat(3), 0);
  EXPECT_FALSE(NetReadStatus(3, 1));
  EXPECT_FALSE(ServoSetPos(3, 10));
  EXPECT_FALSE(ServoResetPos(3));
  EXPECT_FALSE(ServoStopMotor(3, 3));
  EXPECT_EQ(ServoSetGain2(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 0);
  EXPECT_EQ(IoBitDirOut(1, 0), 0);
  EXPECT_EQ(IoGetPWMVal(1, 2), 0);
  EXPECT_EQ(IoSetPWMVal(1, 0, 255), 0);
  // Homing before the first Run.
  EXPECT_FALSE(ServoNet::setHome());
  EXPECT_NO_THROW(ServoNet::getHome());
  EXPECT_NO_THROW(ServoNet::setAzimuthTrajectory(10));
}

TEST_F(RotorLine, PositionSurvivesShutdownAsLastKnown) {
  ASSERT_EQ(init(), 3);
  ServoSetPos(3, 4321);
  NetReadStatus(3, 1);
  NetShutdown();
  EXPECT_EQ(ServoGetPos(3), 4321);
  EXPECT_FALSE(NetReadStatus(3, 1));
}

struct BadPort {
  const char* name;
  const char* port;
  const char* message;
};

class RotorBadPort : public ::testing::TestWithParam<BadPort> {};

TEST_P(RotorBadPort, NamesThePortAndTheReason) {
  const auto& c = GetParam();
  try {
    NetInit(c.port, 19200);
    FAIL() << "no error";
  } catch (const rotor::PortError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(c.port), std::string::npos) << what;
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
  }
  EXPECT_FALSE(NetNoOp(3));
}

TEST(RotorOpenFailure, NamesThePortTheReasonAndForAccessTheGroup) {
  struct Case {
    int err;
    const char* reason;
    bool accessHint;
  } cases[] = {{EACCES, "Permission denied", true},
               {EPERM, "Operation not permitted", true},
               {ENOENT, "No such file or directory", false},
               {EBUSY, "Device or resource busy", false}};
  for (const auto& c : cases) {
    const std::string what = rotor::openFailureMessage("/dev/ttyUSB0", c.err);
    EXPECT_EQ(what.rfind("Cannot open serial port /dev/ttyUSB0: ", 0), 0u) << what;
    EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    EXPECT_EQ(what.find("dialout") != std::string::npos, c.accessHint) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotorBadPort,
    ::testing::Values(BadPort{"Missing", "/dev/ttyNoSuchRotor", "No such file or directory"},
                      BadPort{"NotASerialPort", "/dev/null", "Cannot use /dev/null as a serial port"},
                      BadPort{"NumberWithoutDevice", "COM200", "no device has that number"},
                      BadPort{"Empty", "", "No serial port chosen"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotorLine, SilentModuleRaisesAndLineStaysUsable) {
  ASSERT_EQ(init(), 3);
  station->setFault(3, Fault::Silent);
  try {
    ServoNet::setAzimuthTrajectory(5);
    FAIL() << "no error";
  } catch (const rotor::TimeoutError& e) {
    EXPECT_NE(std::string(e.what()).find("Module 3"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(ServoNet::setElevationTrajectory(5));
  station->setFault(3, Fault::None);
  EXPECT_TRUE(NetNoOp(3));
}

TEST_F(RotorLine, OneBadReplyIsRetried) {
  ASSERT_EQ(init(), 3);
  for (Fault f : {Fault::Garble, Fault::Drop, Fault::Silent}) {
    station->setFault(2, f, 1);
    EXPECT_TRUE(ServoSetPos(2, 77));
    EXPECT_EQ(ServoNet::getElMotorPosition(), 77);
  }
}

TEST_F(RotorLine, LostLineRaisesUntilTheNextInit) {
  ASSERT_EQ(init(), 3);
  const std::string port = server->devicePath();
  server->hangUp();
  try {
    NetNoOp(3);
    FAIL() << "no error";
  } catch (const rotor::LineLostError& e) {
    EXPECT_NE(std::string(e.what()).find("The serial line " + port + " was lost"),
              std::string::npos) << e.what();
  }
  EXPECT_THROW(ServoNet::getAzMotorPosition(), rotor::LineLostError);
  NetShutdown();  // Off after a lost line
  EXPECT_FALSE(NetNoOp(3));
  start(testConfig());
  EXPECT_EQ(init(), 3);
  EXPECT_TRUE(NetNoOp(3));
}

// The program finds the library's functions by their plain names.
TEST(RotorLibrary, ExportsTheSeventeenFunctionsByName) {
  for (const char* name :
       {"NetInit", "NetShutdown", "NetNoOp", "NetGetStat", "NetReadStatus", "ServoGetPos",
        "ServoSetPos", "ServoResetPos", "ServoLoadTraj", "ServoStopMotor", "ServoSetGain2",
        "IoBitDirOut", "IoGetPWMVal", "IoSetPWMVal", "Version", "SimpleMsgBox", "PowerOf2"})
    EXPECT_NE(::dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST(RotorLibrary, VersionSquareAndMessageBox) {
  char buffer[256];
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  Version(buffer);
  EXPECT_EQ(std::string(buffer).rfind("rotor ", 0), 0u);
  Version(nullptr);

  for (float x : {0.0f, 3.0f, -2.5f, 1e20f}) EXPECT_FLOAT_EQ(PowerOf2(x), x * x);

  std::string shown;
  rotor::setMessageBoxSink([&](const std::string& t) { shown = t; return 7; });
  EXPECT_EQ(SimpleMsgBox("Hello from the rotor"), 7);
  EXPECT_EQ(shown, "Hello from the rotor");
  rotor::setMessageBoxSink(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SimpleMsgBox("to stderr"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
}

}  // namespace
