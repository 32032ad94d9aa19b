/*
 * Tests the ServoNet wrapper with the rotor library swapped for a recording API that logs each
 * call as text in script().calls, while the script supplies module counts, positions, status
 * bytes, the PWM byte, and which calls fail or are refused. SetUp resets the script, installs the
 * recording API and clears the wrapper's static state; TearDown puts the real API back, so nothing
 * carries into the next test. Most tests compare exact call sequences: which module each request
 * reaches (3 for azimuth, 2 for elevation, 1 for the I/O module), the reads made before a
 * decision, and where an error ends a sequence.
 */
#include "motor/ServoNet.h"
#include "motor/rotor/Errors.h"
#include "motor/tests/RecordingRotor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

using recording::script;
using Calls = std::vector<std::string>;

namespace {

class ServoNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh script clears logged calls, queued positions, refusals and failure switches from any
    // earlier test.
    script() = recording::Script{};
    ServoNet::setRotorApi(recording::api());
    // These statics live across tests, so each one starts from filter off, closed loop and last
    // positions of zero.
    ServoNet::FFilter = false;
    ServoNet::AzOpenLoop = ServoNet::ElOpenLoop = false;
    ServoNet::LastAzMotorPosition = ServoNet::LastElMotorPosition = 0;
  }
  void TearDown() override { ServoNet::setRotorApi(ServoNet::realRotorApi()); }
  const Calls& calls() { return script().calls; }
};

// A commanded angle for one axis and the count target that ServoLoadTraj must carry for it.
struct TrajCase {
  bool azimuth;
  double degrees;
  int32_t counts;
};

class TrajectoryTest : public ServoNetTest, public ::testing::WithParamInterface<TrajCase> {};

TEST_P(TrajectoryTest, SendsWholeDegreesOnly) {
  // Only whole degrees are sent, clamped to 0..180: 179.99 gives 179 × 628 = 112412, 180.5 and
  // 3419560 give 180 × 628 = 113040, and -0.5, -1.5 and -1e300 give 0. For elevation, 90 gives 90
  // × 1321 = 118890 and 270.9 gives 180 × 1321 = 237780.
  const auto c = GetParam();
  if (c.azimuth) {
    ServoNet::setAzimuthTrajectory(c.degrees);
    // Azimuth goes to module 3 and elevation to module 2, each with its own fixed profile
    // arguments.
    EXPECT_EQ(calls(), Calls{"ServoLoadTraj(3,151," + std::to_string(c.counts) + ",50000,100,75)"});
  } else {
    ServoNet::setElevationTrajectory(c.degrees);
    EXPECT_EQ(calls(), Calls{"ServoLoadTraj(2,151," + std::to_string(c.counts) + ",100000,100,150)"});
  }
}

// Beyond the travel a motor is held at the nearer end, never driven into its stop.
INSTANTIATE_TEST_SUITE_P(Cases, TrajectoryTest,
                         ::testing::Values(TrajCase{true, 0.9, 0}, TrajCase{true, 1.0, 628},
                                           TrajCase{true, -0.5, 0}, TrajCase{true, -1.5, 0},
                                           TrajCase{true, -1.57, 0}, TrajCase{true, -65, 0},
                                           TrajCase{true, 179.99, 179 * 628},
                                           TrajCase{true, 180, 180 * 628},
                                           TrajCase{true, 180.5, 180 * 628},
                                           TrajCase{true, 3419560.0, 180 * 628},
                                           TrajCase{true, -1e300, 0},
                                           TrajCase{false, 0.1, 0}, TrajCase{false, 90, 90 * 1321},
                                           TrajCase{false, 180, 180 * 1321},
                                           TrajCase{false, -89.1, 0},
                                           TrajCase{false, 270.9, 180 * 1321}));

// Not a number has no nearer end: nothing is sent, so the module keeps the
// last trajectory it was given, and nothing raises on every tick.
TEST_F(ServoNetTest, ANonFiniteTrajectorySendsNothing) {
  // NaN and both infinities pass through both setters and WithinTravel; the empty call log then
  // proves nothing reached the line.
  const double inf = std::numeric_limits<double>::infinity();
  for (double degrees : {std::nan(""), inf, -inf}) {
    EXPECT_NO_THROW(ServoNet::setAzimuthTrajectory(degrees)) << degrees;
    EXPECT_NO_THROW(ServoNet::setElevationTrajectory(degrees)) << degrees;
    EXPECT_EQ(ServoNet::WithinTravel(degrees), std::nullopt) << degrees;
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(ServoNetTest, InitNeedsExactlyThreeModules) {
  // The wrapper accepts the line only when NetInit reports exactly three modules; 0, 1, 2 and 4
  // all give false.
  for (int32_t n : {0, 1, 2, 3, 4}) {
    script().modules = n;
    EXPECT_EQ(ServoNet::ServoNetInit("/dev/ttyUSB0", 19200), n == 3) << n << " modules";
  }
  // Every attempt passes the port and baud through unchanged, once each, whatever count came back.
  EXPECT_EQ(calls(), Calls(5, "NetInit(/dev/ttyUSB0,19200)"));
  script().calls.clear();
  // A Windows-style port name is handed on as given.
  ServoNet::ServoNetInit("COM97", 9600);
  EXPECT_EQ(calls(), Calls{"NetInit(COM97,9600)"});
}

TEST_F(ServoNetTest, InitPassesLibraryErrorsOn) {
  auto a = recording::api();
  // A NetInit that throws must reach the caller, not be turned into false.
  a.NetInit = [](const char*, int32_t) -> int32_t { throw std::runtime_error("no port"); };
  ServoNet::setRotorApi(a);
  EXPECT_THROW(ServoNet::ServoNetInit("COM1", 9600), std::runtime_error);
}

TEST_F(ServoNetTest, SetOnStopsBothServosAndMakesTwelveOutputs) {
  ServoNet::setOn(false);
  EXPECT_TRUE(calls().empty());
  ServoNet::setOn(true);
  Calls expected{"ServoStopMotor(3,3)", "ServoStopMotor(2,3)"};
  for (int line = 0; line < 12; ++line) expected.push_back("IoBitDirOut(1," + std::to_string(line) + ")");
  EXPECT_EQ(calls(), expected);
}

TEST_F(ServoNetTest, PositionsAndMoveDoneRefreshFirst) {
  script().positions[3] = {1234};
  script().positions[2] = {-55};
  // Azimuth status 0x01 reads as done and elevation 0xFE as not done, matching a done flag in bit
  // 0.
  script().status[3] = 0x01;
  script().status[2] = 0xFE;
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 1234);
  EXPECT_EQ(ServoNet::getElMotorPosition(), -55);
  EXPECT_TRUE(ServoNet::getAzMoveDone());
  EXPECT_FALSE(ServoNet::getElMoveDone());
  ServoNet::setAzMotorPosition(7);
  ServoNet::setElMotorPosition(-8);
  // A position read is NetReadStatus with item 1 followed by ServoGetPos; move-done is a no-op
  // followed by reading the stored status; setting a position is one ServoSetPos.
  EXPECT_EQ(calls(), (Calls{"NetReadStatus(3,1)", "ServoGetPos(3)", "NetReadStatus(2,1)",
                            "ServoGetPos(2)", "NetNoOp(3)", "NetGetStat(3)", "NetNoOp(2)",
                            "NetGetStat(2)", "ServoSetPos(3,7)", "ServoSetPos(2,-8)"}));
}

// The gain calls sit in a silent guard: a failure ends the guard, not setHome.
TEST_F(ServoNetTest, SetHomeDrivesThenLoadsGainsAndAnswersFalse) {
  // Mode-200 drives go to both axes first, then gains to module 2 (20000) and module 3 (16000).
  const Calls all{"ServoLoadTraj(3,200,0,0,0,75)", "ServoLoadTraj(2,200,0,0,0,150)",
                  "ServoSetGain2(2,100,1000,0,0,255,0,20000,1,0,1)",
                  "ServoSetGain2(3,100,1000,0,0,255,0,16000,1,0,1)"};
  // failGainCall 1 fails the first gain call, ending the guard before the second, so three calls
  // are logged; 0 and 2 log all four, the second call being the last anyway. setHome answers false
  // in every case.
  for (int failing : {0, 1, 2}) {
    script() = recording::Script{};
    script().failGainCall = failing;
    bool result = true;
    EXPECT_NO_THROW(result = ServoNet::setHome()) << "gain call " << failing << " failing";
    EXPECT_FALSE(result);
    EXPECT_EQ(calls(), Calls(all.begin(), all.begin() + (failing == 1 ? 3 : 4))) << failing;
  }
}

TEST_F(ServoNetTest, SetHomeLetsDriveFailureThrough) {
  // The first drive call throws, so the log holds that call alone and nothing after it was sent.
  script().failDrive = true;
  EXPECT_THROW(ServoNet::setHome(), std::runtime_error);
  EXPECT_EQ(calls().size(), 1u);
}

// A refused read must not hand back the position of an earlier one.
TEST_F(ServoNetTest, ARefusedStatusRequestIsAnError) {
  auto a = recording::api();
  // A false read with CMD_ERR in the status counts as a refusal; the queued position 5000 must
  // never be fetched.
  a.NetReadStatus = [](uint8_t ad, uint8_t it) {
    recording::log("NetReadStatus", ad, it);
    return false;
  };
  ServoNet::setRotorApi(a);
  script().positions[3] = {5000};
  script().status[3] = script().status[2] = ServoNet::CMD_ERR;
  try {
    ServoNet::getAzMotorPosition();
    ADD_FAILURE() << "no error";
  } catch (const rotor::Error& e) {
    EXPECT_STREQ(e.what(), "Module 3 refused the status request");
  }
  EXPECT_THROW(ServoNet::getElMotorPosition(), rotor::Error);
  EXPECT_THROW(ServoNet::getHome(), rotor::Error);
  // No ServoGetPos may follow a refused read, in any of the three calls.
  for (const auto& c : calls()) EXPECT_EQ(c.rfind("ServoGetPos", 0), std::string::npos) << c;
}

// Two successive position readings per axis, and whether getHome should declare home on them.
struct HomeCase {
  const char* name;
  std::deque<int32_t> el, az;
  bool home;
};

class GetHomeTest : public ServoNetTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(GetHomeTest, ZeroesOnlyWhenBothStandStill) {
  const auto& c = GetParam();
  script().positions[2] = c.el;
  script().positions[3] = c.az;
  EXPECT_EQ(ServoNet::getHome(), c.home);
  // getHome reads elevation twice, then azimuth twice; only when both pairs match does it zero the
  // positions and reset both modules.
  Calls expected{"NetReadStatus(2,1)", "ServoGetPos(2)", "NetReadStatus(2,1)", "ServoGetPos(2)",
                 "NetReadStatus(3,1)", "ServoGetPos(3)", "NetReadStatus(3,1)", "ServoGetPos(3)"};
  if (c.home)
    expected.insert(expected.end(), {"ServoSetPos(3,0)", "ServoSetPos(2,0)", "ServoResetPos(3)",
                                     "ServoResetPos(2)"});
  EXPECT_EQ(calls(), expected);
  // The stored last positions hold the first reading of each pair, even after zeroing: -40 and 17
  // in the BothStill case.
  EXPECT_EQ(ServoNet::LastElMotorPosition, c.el.front());
  EXPECT_EQ(ServoNet::LastAzMotorPosition, c.az.front());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetHomeTest,
    ::testing::Values(HomeCase{"BothStill", {-40, -40}, {17, 17}, true},
                      HomeCase{"ElevationMoving", {-40, -47}, {17, 17}, false},
                      HomeCase{"AzimuthMoving", {-40, -40}, {17, 10}, false},
                      HomeCase{"BothMoving", {5, 4}, {9, 8}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServoNetTest, SetFilterSendsTheReadByteBack) {
  // 0x5A is 90 decimal: the byte read from PWM channel 2 goes back unchanged, beside 255 for on
  // and 0 for off.
  script().pwmValue = 0x5A;
  EXPECT_FALSE(ServoNet::getFilter());
  ServoNet::setFilter(true);
  EXPECT_TRUE(ServoNet::getFilter());
  ServoNet::setFilter(false);
  EXPECT_FALSE(ServoNet::getFilter());
  EXPECT_EQ(calls(), (Calls{"IoGetPWMVal(1,2)", "IoSetPWMVal(1,90,255)", "IoGetPWMVal(1,2)",
                            "IoSetPWMVal(1,90,0)"}));
}

TEST_F(ServoNetTest, GetFilterCallsNothingAndKeepsStateOnFailure) {
  // getFilter answers from the cached flag, so it logs no call.
  ServoNet::setFilter(true);
  script().calls.clear();
  EXPECT_TRUE(ServoNet::getFilter());
  EXPECT_TRUE(calls().empty());

  auto a = recording::api();
  // When the write throws, the flag keeps its old value of true.
  a.IoSetPWMVal = [](uint8_t, uint8_t, uint8_t) -> int32_t { throw std::runtime_error("lost"); };
  ServoNet::setRotorApi(a);
  EXPECT_THROW(ServoNet::setFilter(false), std::runtime_error);
  EXPECT_TRUE(ServoNet::getFilter());
}

}  // namespace

namespace {

// A request the module refuses is an error named after the request, as a
// refused status read is; nothing after it in the same function is sent.
struct Refusal {
  // The library function to refuse, the module it is refused at, the action that reaches it, the
  // expected message and the last logged call.
  const char* function;
  int addr;
  std::function<void()> request;
  const char* message;
  const char* lastCall;  // the refused call ends the sequence
};

// Both axes stand at 0, so getHome finds them still and goes on to the zeroing calls, where a
// ServoSetPos or ServoResetPos refusal can strike.
void stillBoth() {
  script().positions[2] = {0};
  script().positions[3] = {0};
  ServoNet::getHome();
}

// Each case ends with NetGetStat on the refusing module: a false answer is checked against the
// stored status before it is raised.
const Refusal refusals[] = {
    {"ServoLoadTraj", 3, [] { ServoNet::setAzimuthTrajectory(10); },
     "Module 3 refused the trajectory request", "NetGetStat(3)"},
    {"ServoLoadTraj", 2, [] { ServoNet::setElevationTrajectory(10); },
     "Module 2 refused the trajectory request", "NetGetStat(2)"},
    {"ServoLoadTraj", 3, [] { ServoNet::setHome(); }, "Module 3 refused the homing drive request",
     "NetGetStat(3)"},
    {"ServoLoadTraj", 2, [] { ServoNet::setHome(); }, "Module 2 refused the homing drive request",
     "NetGetStat(2)"},
    {"ServoStopMotor", 3, [] { ServoNet::setOn(true); }, "Module 3 refused the stop request",
     "NetGetStat(3)"},
    {"ServoStopMotor", 2, [] { ServoNet::setOn(true); }, "Module 2 refused the stop request",
     "NetGetStat(2)"},
    {"ServoSetPos", 3, [] { ServoNet::setAzMotorPosition(5); },
     "Module 3 refused the set position request", "NetGetStat(3)"},
    {"ServoSetPos", 2, [] { stillBoth(); }, "Module 2 refused the set position request",
     "NetGetStat(2)"},
    {"ServoResetPos", 3, [] { stillBoth(); }, "Module 3 refused the reset position request",
     "NetGetStat(3)"},
    {"IoGetPWMVal", 1, [] { ServoNet::setFilter(true); }, "Module 1 refused the filter request",
     "NetGetStat(1)"},
    {"IoSetPWMVal", 1, [] { ServoNet::setFilter(true); }, "Module 1 refused the filter request",
     "NetGetStat(1)"},
};

TEST_F(ServoNetTest, ARefusedCommandIsAnErrorNamingTheModuleAndTheRequest) {
  for (const auto& r : refusals) {
    SCOPED_TRACE(std::string(r.function) + " at " + std::to_string(r.addr));
    script() = recording::Script{};
    // A nonzero PWM byte, so a refused filter read cannot be told apart from a zero byte by its
    // value.
    script().pwmValue = 7;
    // Only this one call at this one address is refused; every other call succeeds.
    script().refusals.insert({r.function, r.addr});
    try {
      r.request();
      ADD_FAILURE() << "no error";
    } catch (const rotor::Error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
    ASSERT_FALSE(calls().empty());
    EXPECT_EQ(calls().back(), r.lastCall);
    // Even a refusal in the middle of setFilter leaves the cached flag off.
    EXPECT_FALSE(ServoNet::getFilter()) << "a refused filter request is not recorded";
  }
}

// With no line open the library answers false and 0 and stores no
// rejection: nothing raises, as the mode changes outside Run rely on.
TEST_F(ServoNetTest, FalseAnswersWithoutARejectionAreNoError) {
  auto a = recording::api();
  // Every request answers false or 0 here without setting a rejection, which is what the library
  // does with no line open.
  a.ServoLoadTraj = [](uint8_t, uint8_t, int32_t, int32_t, int32_t, uint8_t) { return false; };
  a.ServoStopMotor = [](uint8_t, uint8_t) { return false; };
  a.ServoSetPos = [](uint8_t, int32_t) { return false; };
  a.ServoResetPos = [](uint8_t) { return false; };
  a.NetReadStatus = [](uint8_t, uint8_t) { return false; };
  a.IoGetPWMVal = [](uint8_t, uint8_t) { return uint8_t{0}; };
  a.IoSetPWMVal = [](uint8_t, uint8_t, uint8_t) { return int32_t{0}; };
  ServoNet::setRotorApi(a);
  for (const auto& r : refusals) EXPECT_NO_THROW(r.request()) << r.function << " " << r.addr;
  EXPECT_NO_THROW(ServoNet::stopHomingDrive());
}

// The homing drive runs open loop until something stops the motor: leaving
// it so would push both into their stops with nobody watching.
TEST_F(ServoNetTest, StopHomingDriveHoldsBothWhileEitherMayStillDrive) {
  // Stop mode 1 is sent to azimuth and then to elevation.
  const Calls hold{"ServoStopMotor(3,1)", "ServoStopMotor(2,1)"};
  struct Case {
    const char* name;
    std::function<void()> before;
    bool stops;
  } cases[] = {
      {"nothing sent", [] {}, false},
      {"homing drive", [] { ServoNet::setHome(); }, true},
      {"home found", [] { ServoNet::setHome(); stillBoth(); }, true},
      {"one axis back under position control",
       [] { ServoNet::setHome(); ServoNet::setElevationTrajectory(5); }, true},
      {"a command without a nearer end sends nothing",
       [] {
         // The NaN azimuth command sends nothing, so azimuth stays on its homing drive and both
         // are still held.
         ServoNet::setHome();
         ServoNet::setElevationTrajectory(5);
         ServoNet::setAzimuthTrajectory(std::nan(""));
       },
       true},
      {"both back under position control",
       [] {
         ServoNet::setHome();
         ServoNet::setElevationTrajectory(5);
         ServoNet::setAzimuthTrajectory(5);
       },
       false},
      {"switched on again", [] { ServoNet::setHome(); ServoNet::setOn(true); }, false},
      {"a refused trajectory",
       [] {
         // A refused azimuth trajectory leaves that axis driving even though elevation went back
         // under position control.
         ServoNet::setHome();
         script().refusals.insert({"ServoLoadTraj", 3});
         EXPECT_THROW(ServoNet::setAzimuthTrajectory(5), rotor::Error);
         ServoNet::setElevationTrajectory(5);
         script().refusals.clear();
       },
       true},
      {"a drive that failed on the line",
       [] {
         script().failDrive = true;
         EXPECT_THROW(ServoNet::setHome(), std::runtime_error);
         script().failDrive = false;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is run again for each case, so the homing state of one case cannot carry into the
    // next.
    SetUp();
    c.before();
    script().calls.clear();
    ServoNet::stopHomingDrive();
    EXPECT_EQ(calls(), c.stops ? hold : Calls{});
    script().calls.clear();
    // After one hold the drive counts as stopped, so a second call sends nothing.
    ServoNet::stopHomingDrive();
    EXPECT_TRUE(calls().empty()) << "held once is enough";
  }
}

TEST_F(ServoNetTest, StopHomingDriveTriesBothAndRaisesTheFirstFailure) {
  for (int refusing : {3, 2}) {
    SCOPED_TRACE(refusing);
    SetUp();
    // Each pass starts a homing drive and refuses the stop at module 3 or at module 2.
    ServoNet::setHome();
    script().refusals.insert({"ServoStopMotor", refusing});
    script().calls.clear();
    try {
      ServoNet::stopHomingDrive();
      ADD_FAILURE() << "no error";
    } catch (const rotor::Error& e) {
      EXPECT_EQ(e.what(), "Module " + std::to_string(refusing) + " refused the stop request");
    }
    // The other module is still sent its stop after the refusal, and each stop goes out exactly
    // once.
    EXPECT_EQ(count(calls().begin(), calls().end(), "ServoStopMotor(3,1)"), 1);
    EXPECT_EQ(count(calls().begin(), calls().end(), "ServoStopMotor(2,1)"), 1);
    // The refusing one may still drive: the next leaving tries again.
    script().refusals.clear();
    script().calls.clear();
    // The failed hold is not counted, so the next call sends both stops again.
    ServoNet::stopHomingDrive();
    EXPECT_EQ(calls(), (Calls{"ServoStopMotor(3,1)", "ServoStopMotor(2,1)"}));
  }
}

}  // namespace
