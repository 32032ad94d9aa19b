#pragma once
// The emulated modules: a servo with simple, deterministic physics and the
// I/O module. Each turns one request frame into its reply frame.
//
// Physics: a position trajectory moves at velocity / 32 counts per second
// straight to its target; the open-loop drive moves at PWM * 20 counts per
// second, and in reverse stalls at the home stop.

#include "motor/rotor/Frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace rotor::emu {

struct Gains {
  int16_t Kp = 0, Kd = 0, Ki = 0, Il = 0;
  uint8_t Ol = 0, Cl = 0;
  int16_t El = 0;
  uint8_t Sr = 0, Dc = 0, Sm = 0;
  bool operator==(const Gains&) const = default;
};

class Module {
 public:
  virtual ~Module() = default;
  virtual Frame handle(const Frame& request) = 0;
  virtual void advance(double seconds) = 0;
};

class ServoModule final : public Module {
 public:
  // homeDistance: counts between the power-up position and the home stop.
  explicit ServoModule(double homeDistance);

  Frame handle(const Frame& request) override;
  void advance(double seconds) override;

  int32_t counter() const;
  uint8_t status() const { return status_; }
  bool moveDone() const { return status_ & proto::kMoveDone; }
  bool stalled() const { return status_ & proto::kStalled; }
  const Gains& gains() const { return gains_; }
  std::optional<std::pair<int32_t, int32_t>> trajectoryRange() const { return trajRange_; }

 private:
  enum class Drive { Idle, Position, OpenLoop };
  Frame reply(const Frame& request, bool ok);
  bool loadTraj(std::span<const uint8_t> p);
  void stop(uint8_t mode);
  void setCounter(int32_t value);

  double physical_;     // counts above the home stop
  double offset_ = 0;   // counter = physical + offset
  Drive drive_ = Drive::Idle;
  int32_t target_ = 0;  // in counter units
  double speed_ = 0;    // counts per second, signed for the open-loop drive
  int32_t velocity_ = 0;
  int32_t acceleration_ = 0;
  uint8_t pwm_ = 0;
  uint8_t status_ = proto::kMoveDone;
  Gains gains_;
  std::optional<std::pair<int32_t, int32_t>> trajRange_;
};

class IoModule final : public Module {
 public:
  Frame handle(const Frame& request) override;
  void advance(double) override {}

  uint16_t outputLines() const { return outputs_; }
  // selector 1 or 2
  uint8_t pwm(int selector) const { return pwm_[static_cast<std::size_t>(selector - 1) & 1]; }

 private:
  uint16_t outputs_ = 0;
  std::array<uint8_t, 2> pwm_{};
  uint8_t status_ = 0;
};

}  // namespace rotor::emu
