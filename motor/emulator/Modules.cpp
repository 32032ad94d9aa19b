/*
 * Emulates the modules on the serial line, each turning one request frame into one reply frame.
 * ServoModule keeps its position as a physical distance above the home stop plus an offset, so
 * resetting or setting the counter shifts only the offset and never moves the motor. handle checks
 * each payload and dispatches; loadTraj stores trajectory parameters and may start a position or
 * open-loop drive, which advance then carries forward in simulated time. IoModule only records
 * output-line directions and two PWM values. Every reply echoes the request's address, command and
 * sequence and carries the module status, with kCmdError set on rejection.
 */
#include "motor/emulator/Modules.h"

#include <algorithm>
#include <cmath>

namespace rotor::emu {

using namespace rotor::proto;

namespace {
constexpr double kCountsPerVelocityUnit = 1.0 / 32.0;
constexpr double kCountsPerPwmUnit = 20.0;
}  // namespace

// The counter reads 0 at power-up and the home stop reads -homeDistance: with 6000, physical 6000
// plus offset -6000 gives 0.
ServoModule::ServoModule(double homeDistance) : physical_(homeDistance), offset_(-homeDistance) {}

int32_t ServoModule::counter() const {
  return static_cast<int32_t>(std::llround(physical_ + offset_));
}

// Rounding physical keeps the counter exactly at value: physical 100.4 and value 50 give offset
// -50, and counter() rounds 50.4 to 50.
void ServoModule::setCounter(int32_t value) { offset_ = value - std::round(physical_); }

Frame ServoModule::reply(const Frame& request, bool ok) {
  Frame r;
  r.addr = request.addr;
  r.cmd = request.cmd;
  r.seq = request.seq;
  // A stale kCmdError from an earlier reply is cleared first; every other status bit passes
  // through unchanged.
  r.status = static_cast<uint8_t>((status_ & ~kCmdError) | (ok ? 0 : kCmdError));
  return r;
}

bool ServoModule::loadTraj(std::span<const uint8_t> p) {
  // A payload of the wrong length changes no state; the fields sit at byte offsets 1, 5, 9 and 13.
  if (p.size() != kTrajBytes) return false;
  const uint8_t mode = p[0];
  if (mode & kLoadPos) target_ = static_cast<int32_t>(getU32(p, 1));
  // The range widens for any servo-enabled position load, even one that does not start a move.
  if ((mode & kLoadPos) && (mode & kEnableServo)) {
    trajRange_ = trajRange_ ? std::pair{std::min(trajRange_->first, target_),
                                        std::max(trajRange_->second, target_)}
                            : std::pair{target_, target_};
  }
  if (mode & kLoadVel) velocity_ = static_cast<int32_t>(getU32(p, 5));
  if (mode & kLoadAcc) acceleration_ = static_cast<int32_t>(getU32(p, 9));
  if (mode & kLoadPwm) pwm_ = p[13];
  // Without kStartNow the parameters only wait for a later start; the current drive continues.
  if (!(mode & kStartNow)) return true;
  status_ &= static_cast<uint8_t>(~(kMoveDone | kStalled));
  if (mode & kEnableServo) {
    status_ |= kServoOn | kAmpEnabled;
    drive_ = Drive::Position;
    // Velocity 3200 gives 3200 / 32 = 100 counts per second; the sign of velocity is dropped
    // because advance steps toward the goal.
    speed_ = std::abs(velocity_) * kCountsPerVelocityUnit;
  } else {
    // Open loop switches the servo off but keeps the amplifier enabled.
    status_ = static_cast<uint8_t>((status_ & ~kServoOn) | kAmpEnabled);
    drive_ = Drive::OpenLoop;
    // PWM 10 gives 200 counts per second, negative with kReverse, so it heads for the home stop.
    speed_ = pwm_ * kCountsPerPwmUnit * ((mode & kReverse) ? -1 : 1);
  }
  // A zero-length step settles at once a target already reached, or a reverse drive already at the
  // home stop.
  advance(0);
  return true;
}

void ServoModule::stop(uint8_t mode) {
  drive_ = Drive::Idle;
  // Every stop clears stalled, servo and amplifier and marks the move done; the mode bits then
  // restore what they keep.
  status_ = static_cast<uint8_t>((status_ & ~(kStalled | kServoOn | kAmpEnabled)) | kMoveDone);
  // Mode bit 0x01 leaves the amplifier enabled.
  if (mode & 0x01) status_ |= kAmpEnabled;
  // Without MOTOR_OFF (0x02) the servo holds where it stopped.
  if (!(mode & 0x02)) status_ |= kServoOn;
}

void ServoModule::advance(double seconds) {
  if (drive_ == Drive::Position) {
    // The target is in counter units and is turned into physical ones: offset -6000 and target
    // -1000 give goal 5000.
    const double goal = target_ - offset_;
    const double step = speed_ * seconds;
    // Within one step of the goal the motor lands on it exactly instead of overshooting, and the
    // move is done.
    if (std::abs(goal - physical_) <= step || goal == physical_) {
      physical_ = goal;
      drive_ = Drive::Idle;
      status_ |= kMoveDone;
    } else {
      physical_ += goal > physical_ ? step : -step;
    }
  } else if (drive_ == Drive::OpenLoop) {
    physical_ += speed_ * seconds;
    // The drive stays OpenLoop, so each later advance keeps it clamped and stalled until a stop or
    // a new trajectory.
    if (physical_ <= 0) {
      // Against the home stop: the motor still pushes, the count stops.
      physical_ = 0;
      status_ |= kStalled | kMoveDone;
    }
  }
}

// Every malformed payload gets an error reply and leaves the module unchanged.
Frame ServoModule::handle(const Frame& req) {
  const auto& p = req.payload;
  switch (req.cmd) {
    case kIdentify: {
      Frame r = reply(req, p.empty());
      if (p.empty()) r.payload = {kTypeServo, kVersion};
      return r;
    }
    case kNoOp: return reply(req, p.empty());
    case kReadStatus: {
      if (p.size() != 1) return reply(req, false);
      Frame r = reply(req, true);
      // The position travels as the counter's two's-complement bits, only when the option byte
      // asks for it.
      if (p[0] & kSendPos) putU32(r.payload, static_cast<uint32_t>(counter()));
      return r;
    }
    case kSetPos:
      if (p.size() != 4) return reply(req, false);
      setCounter(static_cast<int32_t>(getU32(p, 0)));
      return reply(req, true);
    case kResetPos:
      if (!p.empty()) return reply(req, false);
      setCounter(0);
      return reply(req, true);
    case kLoadTraj: return reply(req, loadTraj(p));
    case kStopMotor:
      if (p.size() != 1) return reply(req, false);
      stop(p[0]);
      return reply(req, true);
    case kSetGain:
      if (p.size() != kGainBytes) return reply(req, false);
      // The fields are read in Gains member order from byte offsets 0 to 14: 16-bit at 0, 2, 4, 6
      // and 10, single bytes elsewhere.
      gains_ = Gains{static_cast<int16_t>(getU16(p, 0)), static_cast<int16_t>(getU16(p, 2)),
                     static_cast<int16_t>(getU16(p, 4)), static_cast<int16_t>(getU16(p, 6)),
                     p[8], p[9], static_cast<int16_t>(getU16(p, 10)), p[12], p[13], p[14]};
      return reply(req, true);
    default: return reply(req, false);
  }
}

Frame IoModule::handle(const Frame& req) {
  const auto& p = req.payload;
  auto reply = [&](bool ok) {
    Frame r;
    r.addr = req.addr;
    r.cmd = req.cmd;
    r.seq = req.seq;
    r.status = ok ? status_ : static_cast<uint8_t>(status_ | kCmdError);
    return r;
  };
  switch (req.cmd) {
    case kIdentify: {
      Frame r = reply(p.empty());
      if (p.empty()) r.payload = {kTypeIo, kVersion};
      return r;
    }
    case kNoOp: return reply(p.empty());
    // Status reads succeed only without the position request, since this module keeps no counter.
    case kReadStatus: return reply(p.size() == 1 && !(p[0] & kSendPos));
    case kIoBitDir:
      if (p.size() != 1 || p[0] >= kIoLines) return reply(false);
      // Bits are only ever set, so a line once made an output stays one.
      outputs_ |= static_cast<uint16_t>(1u << p[0]);
      return reply(true);
    case kIoGetPwm: {
      // Selector 1 or 2 picks index 0 or 1.
      if (p.size() != 1 || p[0] < 1 || p[0] > 2) return reply(false);
      Frame r = reply(true);
      r.payload = {pwm_[p[0] - 1u]};
      return r;
    }
    case kIoSetPwm:
      if (p.size() != 2) return reply(false);
      pwm_ = {p[0], p[1]};
      return reply(true);
    default: return reply(false);
  }
}

}  // namespace rotor::emu
