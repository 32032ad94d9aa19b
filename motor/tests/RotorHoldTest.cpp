// The wrapper on the emulated line: a homing drive held where the motors
// stand, and the requests that a module refuses.

#include "RotorLineFixture.h"
#include "motor/rotor/Errors.h"

namespace {

using rotor::emu::Fault;

// Homing drives open loop: left so, a motor pushes into its stop for good.
// The hold stops it where it stands, servo on, and keeps it there.
TEST_F(RotorLine, AHomingDriveIsHeldWhereTheMotorsStand) {
  for (double drivenFor : {0.2, 5.0}) {  // on the way, and pushing at the stop
    SCOPED_TRACE(drivenFor);
    start(testConfig());
    ASSERT_EQ(init(), 3);
    ServoNet::setOn(true);
    ServoNet::setHome();
    station->advance(drivenFor);
    ServoNet::stopHomingDrive();
    const int32_t az = station->counter(3), el = station->counter(2);
    station->advance(5.0);
    for (uint8_t addr : {uint8_t{3}, uint8_t{2}}) {
      EXPECT_EQ(station->counter(addr), addr == 3 ? az : el) << int(addr);
      EXPECT_FALSE(station->stalled(addr)) << int(addr);
      EXPECT_TRUE(NetNoOp(addr));
      const uint8_t held = rotor::proto::kServoOn | rotor::proto::kAmpEnabled;
      EXPECT_EQ(NetGetStat(addr) & held, held) << int(addr);
    }
    EXPECT_EQ(az > -600, drivenFor < 1) << "stopped on the way, or at the stop";
  }
}

// A module that refuses a command: the wrapper says so, and what the
// module did not do is not recorded as done.
TEST_F(RotorLine, RefusedDriveAndFilterRequestsAreReported) {
  ASSERT_EQ(init(), 3);
  ServoNet::setOn(true);
  station->setFault(2, Fault::Refuse, -1, rotor::proto::kLoadTraj);
  try {
    ServoNet::setHome();
    FAIL() << "no error";
  } catch (const rotor::Error& e) {
    EXPECT_STREQ(e.what(), "Module 2 refused the homing drive request");
  }
  station->advance(0.2);
  EXPECT_LT(station->counter(3), 0) << "the azimuth drives";
  EXPECT_EQ(station->counter(2), 0) << "the elevation stands";
  ServoNet::stopHomingDrive();
  const int32_t az = station->counter(3);
  station->advance(1.0);
  EXPECT_EQ(station->counter(3), az);

  station->setFault(1, Fault::Refuse, -1, rotor::proto::kIoSetPwm);
  try {
    ServoNet::setFilter(true);
    FAIL() << "no error";
  } catch (const rotor::Error& e) {
    EXPECT_STREQ(e.what(), "Module 1 refused the filter request");
  }
  EXPECT_EQ(station->pwm(2), 0);
  EXPECT_FALSE(ServoNet::getFilter());
}

}  // namespace
