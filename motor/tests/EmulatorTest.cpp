// The emulated servo's physics, driven frame by frame with time moved by hand.

#include "motor/emulator/Modules.h"

#include <gtest/gtest.h>

using namespace rotor;

namespace {

class ServoPhysics : public ::testing::Test {
 protected:
  // 600 counts above the home stop; the counter starts at 0.
  emu::ServoModule servo{600};

  uint8_t send(uint8_t cmd, std::vector<uint8_t> payload = {}) {
    return servo.handle(Frame{3, cmd, 0, std::move(payload)}).status;
  }
  uint8_t loadTraj(uint8_t mode, int32_t position, int32_t velocity, uint8_t pwm) {
    std::vector<uint8_t> p{mode};
    for (int32_t v : {position, velocity, 100}) putU32(p, static_cast<uint32_t>(v));
    p.push_back(pwm);
    return send(proto::kLoadTraj, p);
  }
};

TEST_F(ServoPhysics, TrajectoryRunsAtVelocityOver32ToItsTarget) {
  EXPECT_EQ(loadTraj(0x97, 1000, 3200, 0) & proto::kCmdError, 0);
  servo.advance(1.0);
  EXPECT_EQ(servo.counter(), 100);
  EXPECT_FALSE(servo.moveDone());
  servo.advance(8.95);
  EXPECT_EQ(servo.counter(), 995);
  servo.advance(0.1);
  EXPECT_EQ(servo.counter(), 1000);
  EXPECT_TRUE(servo.moveDone());
  EXPECT_TRUE(servo.status() & proto::kServoOn);
}

TEST_F(ServoPhysics, HomingDriveStallsAtTheStopAndTheZeroHolds) {
  loadTraj(0xC8, 0, 0, 75);  // reverse at 75 * 20 counts per second
  servo.advance(0.2);
  EXPECT_EQ(servo.counter(), -300);
  EXPECT_FALSE(servo.moveDone());
  servo.advance(1.0);
  EXPECT_EQ(servo.counter(), -600);
  EXPECT_TRUE(servo.stalled());
  EXPECT_TRUE(servo.moveDone());
  EXPECT_FALSE(servo.status() & proto::kServoOn);
  servo.advance(1.0);
  EXPECT_EQ(servo.counter(), -600) << "a stalled motor's count stands still";

  send(proto::kResetPos);
  EXPECT_EQ(servo.counter(), 0);
  loadTraj(0x97, 628, 50000, 75);
  EXPECT_FALSE(servo.stalled());
  servo.advance(1.0);
  EXPECT_EQ(servo.counter(), 628);
}

TEST_F(ServoPhysics, StopEndsAMoveAtOnce) {
  loadTraj(0x97, 10000, 3200, 0);
  servo.advance(0.5);
  EXPECT_EQ(send(proto::kStopMotor, {3}) & (proto::kMoveDone | proto::kAmpEnabled | proto::kServoOn),
            proto::kMoveDone | proto::kAmpEnabled);
  servo.advance(5.0);
  EXPECT_EQ(servo.counter(), 50);
}

TEST_F(ServoPhysics, MalformedCommandsAreRejectedAndChangeNothing) {
  EXPECT_TRUE(send(proto::kLoadTraj, {0x97, 1, 2}) & proto::kCmdError);
  EXPECT_TRUE(send(proto::kSetPos, {1, 2}) & proto::kCmdError);
  EXPECT_TRUE(send(proto::kIoBitDir, {0}) & proto::kCmdError);
  EXPECT_TRUE(send(0x7F) & proto::kCmdError);
  EXPECT_EQ(servo.counter(), 0);
  EXPECT_TRUE(servo.moveDone());
  EXPECT_FALSE(send(proto::kNoOp) & proto::kCmdError) << "the error bit belongs to one reply";
}

}  // namespace
