#include "motor/ServoNet.h"
#include "motor/rotor/Errors.h"
#include "motor/tests/RecordingRotor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using recording::script;
using Calls = std::vector<std::string>;

namespace {

class ServoNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script() = recording::Script{};
    ServoNet::setRotorApi(recording::api());
    ServoNet::FFilter = false;
    ServoNet::LastAzMotorPosition = ServoNet::LastElMotorPosition = 0;
  }
  void TearDown() override { ServoNet::setRotorApi(ServoNet::realRotorApi()); }
  const Calls& calls() { return script().calls; }
};

struct TrajCase {
  bool azimuth;
  double degrees;
  int32_t counts;
};

class TrajectoryTest : public ServoNetTest, public ::testing::WithParamInterface<TrajCase> {};

TEST_P(TrajectoryTest, SendsWholeDegreesOnly) {
  const auto c = GetParam();
  if (c.azimuth) {
    ServoNet::setAzimuthTrajectory(c.degrees);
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
  const double inf = std::numeric_limits<double>::infinity();
  for (double degrees : {std::nan(""), inf, -inf}) {
    EXPECT_NO_THROW(ServoNet::setAzimuthTrajectory(degrees)) << degrees;
    EXPECT_NO_THROW(ServoNet::setElevationTrajectory(degrees)) << degrees;
    EXPECT_EQ(ServoNet::WithinTravel(degrees), std::nullopt) << degrees;
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(ServoNetTest, InitNeedsExactlyThreeModules) {
  for (int32_t n : {0, 1, 2, 3, 4}) {
    script().modules = n;
    EXPECT_EQ(ServoNet::ServoNetInit("/dev/ttyUSB0", 19200), n == 3) << n << " modules";
  }
  EXPECT_EQ(calls(), Calls(5, "NetInit(/dev/ttyUSB0,19200)"));
  script().calls.clear();
  ServoNet::ServoNetInit("COM97", 9600);
  EXPECT_EQ(calls(), Calls{"NetInit(COM97,9600)"});
}

TEST_F(ServoNetTest, InitPassesLibraryErrorsOn) {
  auto a = recording::api();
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
  script().status[3] = 0x01;
  script().status[2] = 0xFE;
  EXPECT_EQ(ServoNet::getAzMotorPosition(), 1234);
  EXPECT_EQ(ServoNet::getElMotorPosition(), -55);
  EXPECT_TRUE(ServoNet::getAzMoveDone());
  EXPECT_FALSE(ServoNet::getElMoveDone());
  ServoNet::setAzMotorPosition(7);
  ServoNet::setElMotorPosition(-8);
  EXPECT_EQ(calls(), (Calls{"NetReadStatus(3,1)", "ServoGetPos(3)", "NetReadStatus(2,1)",
                            "ServoGetPos(2)", "NetNoOp(3)", "NetGetStat(3)", "NetNoOp(2)",
                            "NetGetStat(2)", "ServoSetPos(3,7)", "ServoSetPos(2,-8)"}));
}

// The gain calls sit in a silent guard: a failure ends the guard, not setHome.
TEST_F(ServoNetTest, SetHomeDrivesThenLoadsGainsAndAnswersFalse) {
  const Calls all{"ServoLoadTraj(3,200,0,0,0,75)", "ServoLoadTraj(2,200,0,0,0,150)",
                  "ServoSetGain2(2,100,1000,0,0,255,0,20000,1,0,1)",
                  "ServoSetGain2(3,100,1000,0,0,255,0,16000,1,0,1)"};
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
  script().failDrive = true;
  EXPECT_THROW(ServoNet::setHome(), std::runtime_error);
  EXPECT_EQ(calls().size(), 1u);
}

// A refused read must not hand back the position of an earlier one.
TEST_F(ServoNetTest, ARefusedStatusRequestIsAnError) {
  auto a = recording::api();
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
  for (const auto& c : calls()) EXPECT_EQ(c.rfind("ServoGetPos", 0), std::string::npos) << c;
}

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
  Calls expected{"NetReadStatus(2,1)", "ServoGetPos(2)", "NetReadStatus(2,1)", "ServoGetPos(2)",
                 "NetReadStatus(3,1)", "ServoGetPos(3)", "NetReadStatus(3,1)", "ServoGetPos(3)"};
  if (c.home)
    expected.insert(expected.end(), {"ServoSetPos(3,0)", "ServoSetPos(2,0)", "ServoResetPos(3)",
                                     "ServoResetPos(2)"});
  EXPECT_EQ(calls(), expected);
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
  ServoNet::setFilter(true);
  script().calls.clear();
  EXPECT_TRUE(ServoNet::getFilter());
  EXPECT_TRUE(calls().empty());

  auto a = recording::api();
  a.IoSetPWMVal = [](uint8_t, uint8_t, uint8_t) -> int32_t { throw std::runtime_error("lost"); };
  ServoNet::setRotorApi(a);
  EXPECT_THROW(ServoNet::setFilter(false), std::runtime_error);
  EXPECT_TRUE(ServoNet::getFilter());
}

}  // namespace
