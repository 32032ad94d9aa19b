#pragma once
// Wire constants of the servo line, shared by the library and the emulator.
// docs/protocol.md describes the frames.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rotor::proto {

// Raised with every change of the frames; the identify reply carries it.
constexpr uint8_t kVersion = 2;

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

// Whether a module of this type belongs at this address: the system's I/O
// module is at 1 and its servos at 2 and 3; above 3 any type may answer.
constexpr bool typeFitsAddress(uint8_t type, uint8_t addr) {
  if (addr == 1) return type == kTypeIo;
  if (addr <= 3) return type == kTypeServo;
  return true;
}

// Trajectory mode bits.
constexpr uint8_t kLoadPos = 0x01, kLoadVel = 0x02, kLoadAcc = 0x04, kLoadPwm = 0x08;
constexpr uint8_t kEnableServo = 0x10, kReverse = 0x40, kStartNow = 0x80;

// A pause longer than this between two bytes ends a frame: a receiver drops
// what it has of a frame cut short and hunts for the next sync byte.
constexpr std::chrono::milliseconds kFrameGap{20};

constexpr int kIoLines = 12;
constexpr int kGainBytes = 15;
constexpr int kTrajBytes = 14;

// The payload length of an accepted reply to cmd sent with the request
// payload given; a rejected request (kCmdError) is answered without payload.
constexpr std::size_t replyPayloadSize(uint8_t cmd, std::span<const uint8_t> request) {
  switch (cmd) {
    case kIdentify: return 2;  // module type, protocol version
    case kReadStatus: return !request.empty() && (request[0] & kSendPos) ? 4 : 0;
    case kIoGetPwm: return 1;
    default: return 0;
  }
}

}  // namespace rotor::proto
