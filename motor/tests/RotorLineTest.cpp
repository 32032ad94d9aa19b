// The real library against the emulated modules over a pseudo-terminal:
// discovery, rates, moves, homing, time-outs and retries, lost lines.

#include "ErrorText.h"
#include "RotorLineFixture.h"
#include "motor/rotor/Errors.h"
#include "motor/rotor/SerialTransport.h"

#include <array>
#include <cerrno>
#include <dlfcn.h>
#include <vector>

namespace {

using errortext::msSince;
using errortext::statedWaitMs;
using rotor::emu::Fault;

TEST_F(RotorLine, CountsTheModulesThatAnswer) {
  // Each count builds a fresh station with n modules; NetInit reports how many answered, while the
  // wrapper accepts the line only at exactly three.
  for (int n : {0, 2, 3, 4}) {
    start(testConfig(n));
    EXPECT_EQ(init(), n);
    EXPECT_EQ(ServoNet::ServoNetInit(server->devicePath(), kBaud), n == 3);
  }
}

// A module of the wrong kind where a servo or the I/O module belongs ends
// the count there: its address is taken, not by one of ours.
TEST_F(RotorLine, CountsOnlyModulesOfTheKindTheirAddressNeeds) {
  struct Case {
    std::vector<uint8_t> ioAt;
    int32_t count;
  };
  // With four modules, the I/O module at 3 ends the count at 2 and at 2 ends it at 1; at 4 the
  // count reaches 4.
  for (const Case& c : {Case{{3}, 2}, Case{{2}, 1}, Case{{4}, 4}}) {
    auto config = testConfig(4);
    config.ioAt = c.ioAt;
    start(config);
    EXPECT_EQ(init(), c.count) << "I/O module at " << int(c.ioAt[0]);
  }
  // With three modules and address 3 held by the I/O module, the wrapper refuses the line.
  auto config = testConfig(3);
  config.ioAt = {3};
  start(config);
  EXPECT_FALSE(ServoNet::ServoNetInit(server->devicePath(), kBaud));
}

// A refused read leaves the library holding an old position: the wrapper
// must say so rather than hand it on, and homing must not take two of them
// for a motor standing still.
TEST_F(RotorLine, ARefusedStatusRequestIsReportedNotReadAsTheOldPosition) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  ServoNet::setAzimuthTrajectory(8);
  // Ten simulated seconds finish the move: 8 degrees at 628 counts each is 5024.
  station->advance(10.0);
  ASSERT_EQ(ServoNet::getAzMotorPosition(), 8 * 628);
  ServoNet::setAzimuthTrajectory(15);
  // The module now stands at 15 × 628 = 9420, while the library last read 5024.
  station->advance(10.0);
  station->setFault(3, Fault::Refuse);
  try {
    ServoNet::getAzMotorPosition();
    FAIL() << "the old position was read as fresh";
  } catch (const rotor::Error& e) {
    EXPECT_STREQ(e.what(), "Module 3 refused the status request");
  }
  // getHome reads positions too, so it must raise rather than compare two stale readings.
  EXPECT_THROW(ServoNet::getHome(), rotor::Error);
  EXPECT_EQ(station->counter(3), 15 * 628) << "nothing zeroed";
  station->setFault(3, Fault::None);
  // With the fault cleared the next read brings 9420, not the 5024 read before the refusal.
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 15 * 628);
}

TEST_F(RotorLine, AcceptsEveryStandardBaudRate) {
  // Each of these rates opens the line and finds all three modules.
  for (int32_t baud : {9600, 19200, 38400, 57600, 115200})
    EXPECT_EQ(NetInit(server->devicePath().c_str(), baud), 3) << baud;
  // 0, 300, 1234 and 230400 are all refused with PortError.
  for (int32_t baud : {0, 300, 1234, 230400})
    EXPECT_THROW(NetInit(server->devicePath().c_str(), baud), rotor::PortError) << baud;
}

TEST_F(RotorLine, TrajectoryMovesTheMotorUntilMoveDone) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  // The twelve lines that setOn makes outputs set the low twelve bits, 0x0FFF.
  EXPECT_EQ(station->outputLines(), 0x0FFF);
  // Whole degrees only: 2.7 aims at 2 × 628 = 1256 counts.
  ServoNet::setAzimuthTrajectory(2.7);
  ServoNet::setElevationTrajectory(1.0);
  EXPECT_FALSE(ServoNet::getAzMoveDone());
  // Time moves per request, so right after loading the motor has left 0 but not yet reached 1256.
  const int32_t early = ServoNet::getAzMotorPosition();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 2 * 628);
  station->advance(10.0);
  EXPECT_TRUE(ServoNet::getAzMoveDone());
  EXPECT_TRUE(ServoNet::getElMoveDone());
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 2 * 628);
  // One degree of elevation is 1321 counts.
  EXPECT_EQ(ServoNet::getElMotorPosition(), 1321);
}

TEST_F(RotorLine, HomingDrivesIntoTheStallAndZeroesBothCounters) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  // setHome only starts the drive, so it answers false.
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
  // The gains setHome loads after the drive, the same values the wrapper tests expect it to send.
  EXPECT_EQ(station->gains(2), (rotor::emu::Gains{100, 1000, 0, 0, 255, 0, 20000, 1, 0, 1}));
  EXPECT_EQ(station->gains(3), (rotor::emu::Gains{100, 1000, 0, 0, 255, 0, 16000, 1, 0, 1}));
  // Back under position control from the new zero.
  ServoNet::setAzimuthTrajectory(1.0);
  station->advance(5.0);
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 628);
}

// Reads whose replies lack the position are errors, so homing cannot take
// two of them for a motor standing still while it drives.
TEST_F(RotorLine, HomingIsNotDeclaredOnRepliesWithoutThePosition) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  ServoNet::setHome();
  // The fault garbles module 2's reply, and getHome raises TimeoutError instead of comparing.
  station->setFault(0, Fault::Short);
  try {
    ServoNet::getHome();
    FAIL() << "home declared";
  } catch (const rotor::TimeoutError& e) {
    EXPECT_NE(std::string(e.what()).find("Module 2 on " + server->devicePath() +
                                         " sent a garbled reply"),
              std::string::npos) << e.what();
  }
  // A negative counter and no stall show the drive was under way and nothing reset it.
  EXPECT_LT(station->counter(2), 0) << "nothing zeroed";
  EXPECT_FALSE(station->stalled(2));

  station->setFault(0, Fault::None);
  // With the fault gone, polling resumes until both motors stall.
  int polls = 0;
  while (!ServoNet::getHome() && polls < 500) ++polls;
  EXPECT_GT(polls, 0);
  EXPECT_TRUE(station->stalled(2));
  EXPECT_TRUE(station->stalled(3));
}

// A module that answers after the time-out: every read either fails or shows
// where the motor is at that read, never what an earlier read was told.
TEST_F(RotorLine, ALateModuleNeverAnswersALaterRead) {
  ASSERT_EQ(init(), 3);
  // A long elevation move keeps the counter changing between reads, so a stale reply would show a
  // different value.
  ServoNet::setElevationTrajectory(80);
  // 2.5 × 150 ms = 375 ms, longer than one reply time-out.
  station->setReplyDelay(2, kReplyTimeout * 5 / 2);
  int errors = 0;
  std::string lastError;
  for (int i = 0; i < 3; ++i) {
    station->advance(0.5);
    try {
      // A read that succeeds must show the counter as it is now, never a late reply to an earlier
      // request.
      if (NetReadStatus(2, rotor::proto::kSendPos)) {
        EXPECT_EQ(ServoGetPos(2), station->counter(2));
      }
    } catch (const rotor::TimeoutError& e) {
      ++errors;
      lastError = e.what();
    }
  }
  // At least one of the three reads must have failed on the delay.
  EXPECT_GT(errors, 0);
  EXPECT_NE(lastError.find("Module 2 on " + server->devicePath() + " answered too late"),
            std::string::npos) << lastError;

  // Prompt again: its late replies may still be on the way, yet the next read is fresh.
  station->setReplyDelay(2, std::chrono::milliseconds(0));
  // Time is moved on so the position differs from anything a late reply could carry.
  station->advance(0.5);
  EXPECT_TRUE(NetReadStatus(2, rotor::proto::kSendPos));
  EXPECT_EQ(ServoGetPos(2), station->counter(2));
}

// The emulator's late module answers no sooner than its delay, and the line
// answers the other modules meanwhile.
TEST_F(RotorLine, EmulatedLateModuleAnswersAfterItsDelay) {
  const std::chrono::milliseconds delay{300};
  station->setReplyDelay(2, delay);
  // The transport is opened directly, without the library, to watch raw reply timing.
  auto port = rotor::SerialTransport::open(server->devicePath(), kBaud);
  std::vector<uint8_t> requests;
  for (uint8_t addr : {2, 3}) {
    // No-op requests to modules 2 and 3 are written in a single write.
    const auto f = rotor::encodeFrame(rotor::FrameKind::Request,
                                      rotor::Frame{addr, rotor::proto::kNoOp, 0, {}, addr});
    requests.insert(requests.end(), f.begin(), f.end());
  }
  const auto start = std::chrono::steady_clock::now();
  port->write(requests, rotor::Deadline::after(std::chrono::seconds(5)));
  rotor::FrameParser parser(rotor::FrameKind::Reply);
  std::vector<std::pair<uint8_t, long long>> arrivals;  // address, ms after the write
  const auto deadline = rotor::Deadline::after(std::chrono::seconds(10));
  std::array<uint8_t, 64> buf{};
  // Bytes are read until two reply frames are parsed; the 10-second deadline bounds the wait.
  while (arrivals.size() < 2) {
    const std::size_t n = port->read(buf, deadline);
    ASSERT_GT(n, 0u) << "replies missing";
    for (std::size_t i = 0; i < n; ++i)
      if (parser.feed(buf[i]) == rotor::FrameParser::Result::Frame)
        arrivals.emplace_back(parser.frame().addr, msSince(start));
  }
  // Module 3, asked second, answers first; module 2 answers no sooner than its 300 ms delay.
  EXPECT_EQ(arrivals[0].first, 3);
  EXPECT_EQ(arrivals[1].first, 2);
  EXPECT_GE(arrivals[1].second, delay.count());
}

TEST_F(RotorLine, FilterOutputFollowsSetFilter) {
  ASSERT_EQ(init(), 3);
  // Switching on sets PWM channel 2 to 255 and writes back the byte read from it to channel 1.
  ServoNet::setFilter(true);
  EXPECT_EQ(station->pwm(2), 255);
  EXPECT_EQ(IoGetPWMVal(1, 2), 255);
  // Switching off reads channel 2, 255 by now, and writes that byte to channel 1 while channel 2
  // drops to 0.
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
  // The refused command leaves kCmdError in the stored status of the I/O module.
  EXPECT_TRUE(NetGetStat(1) & rotor::proto::kCmdError);
  EXPECT_EQ(IoBitDirOut(1, 11), 1);
}

TEST_F(RotorLine, InitWhileOpenReopens) {
  ASSERT_EQ(init(), 3);
  // A second init on an open line reopens it and still finds three modules.
  ASSERT_EQ(init(), 3);
  EXPECT_TRUE(NetNoOp(3));
}

TEST(RotorNeutral, CallsWithoutAnOpenLineAreHarmless) {
  // No line was opened in this test; two shutdowns in a row must not raise.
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
  // Homing before the first Run, and leaving Run with no line open.
  EXPECT_FALSE(ServoNet::setHome());
  EXPECT_NO_THROW(ServoNet::getHome());
  EXPECT_NO_THROW(ServoNet::setAzimuthTrajectory(10));
  EXPECT_NO_THROW(ServoNet::setOn(true));
  EXPECT_NO_THROW(ServoNet::setElMotorPosition(0));
  EXPECT_NO_THROW(ServoNet::setFilter(true));
  EXPECT_NO_THROW(ServoNet::stopHomingDrive());
}

TEST_F(RotorLine, PositionSurvivesShutdownAsLastKnown) {
  ASSERT_EQ(init(), 3);
  ServoSetPos(3, 4321);
  // The read uses item 1, as the wrapper's position reads do, and stores 4321 as the last known
  // position.
  NetReadStatus(3, 1);
  NetShutdown();
  EXPECT_EQ(ServoGetPos(3), 4321);
  // The stored position stays readable after shutdown, but a new read answers false.
  EXPECT_FALSE(NetReadStatus(3, 1));
}

// A test name, the port string to open, and text the error must contain.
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
  // After a failed open no line is left open, so the no-op answers false.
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
    // The message is built straight from an errno value, without opening anything.
    const std::string what = rotor::openFailureMessage("/dev/ttyUSB0", c.err);
    EXPECT_EQ(what.rfind("Cannot open serial port /dev/ttyUSB0: ", 0), 0u) << what;
    EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    // The dialout group hint appears only for EACCES and EPERM.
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
  // The clock starts just before the request, so the elapsed time bounds the wait the error
  // states.
  const auto start = std::chrono::steady_clock::now();
  try {
    ServoNet::setAzimuthTrajectory(5);
    FAIL() << "no error";
  } catch (const rotor::TimeoutError& e) {
    const long long elapsed = msSince(start);
    const std::string what = e.what();
    EXPECT_NE(what.find("Module 3 on " + server->devicePath() + " did not answer"),
              std::string::npos) << what;
    // The time on the clock: both tries' time-outs, and no more than passed.
    EXPECT_GE(statedWaitMs(what), 2 * kReplyTimeout.count()) << what;
    EXPECT_LE(statedWaitMs(what), elapsed) << what;
  }
  // Elevation, on module 2, still works after azimuth's time-out.
  EXPECT_NO_THROW(ServoNet::setElevationTrajectory(5));
  station->setFault(3, Fault::None);
  EXPECT_TRUE(NetNoOp(3));
}

TEST_F(RotorLine, OneBadReplyIsRetried) {
  ASSERT_EQ(init(), 3);
  for (Fault f : {Fault::Garble, Fault::Drop, Fault::Silent, Fault::Short}) {
    // Each fault strikes one reply only, so the retry succeeds and the position read back is 77.
    station->setFault(2, f, 1);
    EXPECT_TRUE(ServoSetPos(2, 77));
    EXPECT_EQ(ServoNet::getElMotorPosition(), 77);
  }
}

TEST_F(RotorLine, LostLineRaisesUntilTheNextInit) {
  ASSERT_EQ(init(), 3);
  const std::string port = server->devicePath();
  // The emulator drops its end of the pseudo-terminal.
  server->hangUp();
  try {
    NetNoOp(3);
    FAIL() << "no error";
  } catch (const rotor::LineLostError& e) {
    EXPECT_NE(std::string(e.what()).find("The serial line " + port + " was lost"),
              std::string::npos) << e.what();
  }
  // Calls after the loss keep raising LineLostError, not a time-out.
  EXPECT_THROW(ServoNet::getAzMotorPosition(), rotor::LineLostError);
  NetShutdown();  // Off after a lost line
  EXPECT_FALSE(NetNoOp(3));
  // A new station and server are needed, since the old one has hung up.
  start(testConfig());
  EXPECT_EQ(init(), 3);
  EXPECT_TRUE(NetNoOp(3));
}

// The program finds the library's functions by their plain names.
TEST(RotorLibrary, ExportsTheSeventeenFunctionsByName) {
  // dlsym with RTLD_DEFAULT searches the symbols already loaded in the process, so a C++-mangled
  // name would not be found.
  for (const char* name :
       {"NetInit", "NetShutdown", "NetNoOp", "NetGetStat", "NetReadStatus", "ServoGetPos",
        "ServoSetPos", "ServoResetPos", "ServoLoadTraj", "ServoStopMotor", "ServoSetGain2",
        "IoBitDirOut", "IoGetPWMVal", "IoSetPWMVal", "Version", "SimpleMsgBox", "PowerOf2"})
    EXPECT_NE(::dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

TEST(RotorLibrary, VersionSquareAndMessageBox) {
  char buffer[256];
  // A buffer full of 'x' shows only what Version wrote at its start.
  std::fill(std::begin(buffer), std::end(buffer), 'x');
  Version(buffer);
  EXPECT_EQ(std::string(buffer).rfind("rotor ", 0), 0u);
  // A null buffer must not crash.
  Version(nullptr);

  // Zero, a negative, a fraction, and a value whose square overflows float to infinity on both
  // sides.
  for (float x : {0.0f, 3.0f, -2.5f, 1e20f}) EXPECT_FLOAT_EQ(PowerOf2(x), x * x);

  std::string shown;
  // SimpleMsgBox hands the text to the sink and returns whatever the sink returns, here 7.
  rotor::setMessageBoxSink([&](const std::string& t) { shown = t; return 7; });
  EXPECT_EQ(SimpleMsgBox("Hello from the rotor"), 7);
  EXPECT_EQ(shown, "Hello from the rotor");
  rotor::setMessageBoxSink(nullptr);
  ::testing::internal::CaptureStderr();
  // With no sink the text goes to stderr with a newline, and the call returns 1.
  EXPECT_EQ(SimpleMsgBox("to stderr"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "to stderr\n");
}

}  // namespace
