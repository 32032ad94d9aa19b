#pragma once
// Wire constants of the servo line, shared by the library and the emulator.
// docs/protocol.md describes the frames.

#include <cstdint>

namespace rotor::proto {

constexpr uint8_t kRequestSync = 0xA5;
constexpr uint8_t kReplySync = 0x5A;
constexpr uint8_t kMaxPayload = 32;

enum Cmd : uint8_t {
  kIdentify = 0x00,
  kNoOp = 0x01,
  kReadStatus = 0x02,
  kSetPos = 0x10,
  kResetPos = 0x11,
  kLoadTraj = 0x12,
  kStopMotor = 0x13,
  kSetGain = 0x14,
  kIoBitDir = 0x20,
  kIoGetPwm = 0x21,
  kIoSetPwm = 0x22,
};

// Status byte bits.
constexpr uint8_t kMoveDone = 0x01;
constexpr uint8_t kCmdError = 0x02;
constexpr uint8_t kAmpEnabled = 0x04;
constexpr uint8_t kServoOn = 0x08;
constexpr uint8_t kStalled = 0x10;

// Status items of kReadStatus.
constexpr uint8_t kSendPos = 0x01;

// Module types answered by kIdentify.
constexpr uint8_t kTypeServo = 1;
constexpr uint8_t kTypeIo = 2;

// Trajectory mode bits.
constexpr uint8_t kLoadPos = 0x01, kLoadVel = 0x02, kLoadAcc = 0x04, kLoadPwm = 0x08;
constexpr uint8_t kEnableServo = 0x10, kReverse = 0x40, kStartNow = 0x80;

constexpr int kIoLines = 12;
constexpr int kGainBytes = 15;
constexpr int kTrajBytes = 14;

}  // namespace rotor::proto
