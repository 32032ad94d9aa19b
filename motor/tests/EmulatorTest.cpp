// The emulated servo's physics, driven frame by frame with time moved by
// hand, and the emulated line's framing of the host's bytes.

#include "motor/emulator/Modules.h"
#include "motor/emulator/Station.h"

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

// Stop without MOTOR_OFF: the motor stands where it was, the servo on and
// holding there, even from the homing drive pushing against its stop.
TEST_F(ServoPhysics, AStopWithTheServoOnHoldsWhereItStands) {
  for (bool stalledFirst : {false, true}) {
    servo = emu::ServoModule{600};
    loadTraj(0xC8, 0, 0, 75);
    servo.advance(stalledFirst ? 2.0 : 0.2);
    const int32_t at = servo.counter();
    EXPECT_EQ(send(proto::kStopMotor, {1}) &
                  (proto::kMoveDone | proto::kAmpEnabled | proto::kServoOn | proto::kStalled),
              proto::kMoveDone | proto::kAmpEnabled | proto::kServoOn) << stalledFirst;
    servo.advance(5.0);
    EXPECT_EQ(servo.counter(), at) << stalledFirst;
  }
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

std::vector<Frame> replies(const std::vector<uint8_t>& bytes) {
  FrameParser parser(FrameKind::Reply);
  std::vector<Frame> out;
  for (uint8_t b : bytes)
    if (parser.feed(b) == FrameParser::Result::Frame) out.push_back(parser.frame());
  return out;
}

std::vector<uint8_t> setPosRequest(int32_t position) {
  Frame f{2, proto::kSetPos, 0, {}, 7};
  putU32(f.payload, static_cast<uint32_t>(position));
  return encodeFrame(FrameKind::Request, f);
}

TEST(StationFraming, ARequestArrivingInTwoPiecesIsAnsweredOnce) {
  const auto request = setPosRequest(-1234);
  for (std::size_t split = 1; split < request.size(); ++split) {
    emu::Station station;
    const std::span<const uint8_t> bytes(request);
    EXPECT_TRUE(station.receive(bytes.first(split)).empty()) << split;
    const auto r = replies(station.receive(bytes.subspan(split)));
    ASSERT_EQ(r.size(), 1u) << split;
    EXPECT_EQ(r[0].cmd, proto::kSetPos);
    EXPECT_EQ(r[0].seq, 7);
    EXPECT_EQ(r[0].status & proto::kCmdError, 0);
    EXPECT_EQ(station.counter(2), -1234) << split;
  }
}

// A pause longer than the frame gap ends a request cut short, so the next
// request is answered as on a real line; a shorter pause inside a request
// (a write split by the system) still joins up.
TEST(StationFraming, APauseEndsARequestCutShort) {
  using std::chrono::milliseconds;
  const auto cut = setPosRequest(555);
  const auto next = setPosRequest(-77);
  struct Case {
    std::size_t cutAt;  // bytes of the first request that arrive
    milliseconds pause;
  } cases[] = {
      {cut.size() - 1, proto::kFrameGap + milliseconds(1)},
      {3, proto::kFrameGap + milliseconds(1)},
      {1, milliseconds(500)},
      {cut.size(), proto::kFrameGap - milliseconds(1)},  // whole: both answered
  };
  for (const auto& c : cases) {
    emu::Station station;
    const auto t0 = emu::Station::Clock::now();
    const std::span<const uint8_t> first(cut);
    const auto before = replies(station.receive(first.first(c.cutAt), t0));
    const auto after = replies(station.receive(next, t0 + c.pause));
    EXPECT_EQ(before.size(), c.cutAt == cut.size() ? 1u : 0u) << c.cutAt;
    ASSERT_EQ(after.size(), 1u) << "cut at " << c.cutAt << ", pause " << c.pause.count() << " ms";
    EXPECT_EQ(station.counter(2), -77);
  }

  // Within the gap, the rest of a split request completes it.
  emu::Station station;
  const auto t0 = emu::Station::Clock::now();
  const std::span<const uint8_t> whole(cut);
  EXPECT_TRUE(station.receive(whole.first(4), t0).empty());
  const auto rest = station.receive(whole.subspan(4), t0 + proto::kFrameGap - milliseconds(1));
  EXPECT_EQ(replies(rest).size(), 1u);
  EXPECT_EQ(station.counter(2), 555);
}

// A refusal of one command only: the others pass, and a counted fault is
// used up only by the command it names.
TEST(StationFaults, ARefusalOfOneCommandLeavesTheOthersAnswered) {
  emu::Station station;
  auto send = [&](uint8_t addr, uint8_t cmd, std::vector<uint8_t> payload) {
    const auto r = replies(station.receive(
        encodeFrame(FrameKind::Request, Frame{addr, cmd, 0, std::move(payload), 1})));
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? uint8_t{0xFF} : r[0].status;
  };
  station.setFault(2, emu::Fault::Refuse, 1, proto::kSetPos);
  EXPECT_FALSE(send(2, proto::kNoOp, {}) & proto::kCmdError);
  EXPECT_FALSE(send(3, proto::kSetPos, {5, 0, 0, 0}) & proto::kCmdError);
  EXPECT_TRUE(send(2, proto::kSetPos, {9, 0, 0, 0}) & proto::kCmdError);
  EXPECT_EQ(station.counter(2), 0) << "a refused request changes nothing";
  EXPECT_FALSE(send(2, proto::kSetPos, {9, 0, 0, 0}) & proto::kCmdError) << "used up";
  EXPECT_EQ(station.counter(2), 9);

  station.setFault(1, emu::Fault::Refuse, -1, proto::kIoSetPwm);
  EXPECT_FALSE(send(1, proto::kIoGetPwm, {2}) & proto::kCmdError);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(send(1, proto::kIoSetPwm, {0, 255}) & proto::kCmdError);
  EXPECT_EQ(station.pwm(2), 0);
}

}  // namespace
