#pragma once
// Frames of the servo line and a parser that does no I/O.
//   request: A5 addr cmd seq len payload[len] crc
//   reply:   5A addr cmd seq status len payload[len] crc
// crc is CRC-8 (polynomial 0x07, initial 0) over every byte after the sync.
// A reply echoes its request's seq, so a late reply cannot pass for a fresh one.

#include "motor/rotor/Protocol.h"

#include <cstdint>
#include <span>
#include <vector>

namespace rotor {

struct Frame {
  uint8_t addr = 0;
  uint8_t cmd = 0;
  uint8_t status = 0;  // replies only
  std::vector<uint8_t> payload;
  uint8_t seq = 0;  // chosen by the host, echoed by the module
};

enum class FrameKind { Request, Reply };

uint8_t crc8(std::span<const uint8_t> bytes, uint8_t crc = 0);

// Throws std::invalid_argument when the payload exceeds kMaxPayload.
std::vector<uint8_t> encodeFrame(FrameKind kind, const Frame& frame);

class FrameParser {
 public:
  enum class Result { NeedMore, Frame, Error };

  explicit FrameParser(FrameKind kind) : kind_(kind) {}

  // Bytes before a sync byte are skipped. After an error the parser hunts
  // for the next sync byte.
  Result feed(uint8_t byte);
  const Frame& frame() const { return frame_; }
  // True while a frame has begun but is not complete.
  bool inFrame() const { return state_ != State::Hunt; }
  void reset();

 private:
  enum class State { Hunt, Addr, Cmd, Seq, Status, Len, Payload, Crc };

  FrameKind kind_;
  State state_ = State::Hunt;
  Frame frame_;
  uint8_t len_ = 0;
  uint8_t crc_ = 0;
};

// Little-endian packing of payload fields.
void putU16(std::vector<uint8_t>& out, uint16_t v);
void putU32(std::vector<uint8_t>& out, uint32_t v);
uint16_t getU16(std::span<const uint8_t> in, std::size_t at);
uint32_t getU32(std::span<const uint8_t> in, std::size_t at);

}  // namespace rotor
