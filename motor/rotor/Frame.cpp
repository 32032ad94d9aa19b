/*
 * Encodes and parses frames of the servo line and packs little-endian payload fields. encodeFrame
 * and FrameParser share one layout: sync, addr, cmd, seq, a status byte on replies only, len,
 * payload, then a CRC-8 over every byte after the sync. The parser takes one byte per call and
 * does no I/O, so bytes can be fed in as reads deliver them.
 */
#include "motor/rotor/Frame.h"

#include <stdexcept>

namespace rotor {

// MSB-first CRC-8 with polynomial 0x07 that continues from crc, so bytes can be folded in one at a
// time. Example: for the single byte 0x01, seven shifts reach 0x80 and the eighth gives 0x07.
uint8_t crc8(std::span<const uint8_t> bytes, uint8_t crc) {
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x07)
                                                   : static_cast<uint8_t>(crc << 1);
  }
  return crc;
}

std::vector<uint8_t> encodeFrame(FrameKind kind, const Frame& frame) {
  if (frame.payload.size() > proto::kMaxPayload)
    throw std::invalid_argument("frame payload too long");
  std::vector<uint8_t> out;
  out.reserve(frame.payload.size() + 7);
  out.push_back(kind == FrameKind::Request ? proto::kRequestSync : proto::kReplySync);
  out.push_back(frame.addr);
  out.push_back(frame.cmd);
  out.push_back(frame.seq);
  if (kind == FrameKind::Reply) out.push_back(frame.status);
  out.push_back(static_cast<uint8_t>(frame.payload.size()));
  out.insert(out.end(), frame.payload.begin(), frame.payload.end());
  // The sync byte is kept out of the CRC, as FrameParser::feed keeps it out.
  out.push_back(crc8(std::span(out).subspan(1)));
  return out;
}

void FrameParser::reset() {
  state_ = State::Hunt;
  frame_ = Frame{};
}

FrameParser::Result FrameParser::feed(uint8_t byte) {
  // Bytes from addr through the payload are folded in before the switch consumes them; the sync
  // byte and the received CRC byte are not.
  if (state_ != State::Hunt && state_ != State::Crc) crc_ = crc8(std::span(&byte, 1), crc_);
  switch (state_) {
    case State::Hunt:
      if (byte == (kind_ == FrameKind::Request ? proto::kRequestSync : proto::kReplySync)) {
        frame_ = Frame{};
        crc_ = 0;
        state_ = State::Addr;
      }
      return Result::NeedMore;
    case State::Addr:
      frame_.addr = byte;
      state_ = State::Cmd;
      return Result::NeedMore;
    case State::Cmd:
      frame_.cmd = byte;
      state_ = State::Seq;
      return Result::NeedMore;
    case State::Seq:
      frame_.seq = byte;
      state_ = kind_ == FrameKind::Reply ? State::Status : State::Len;
      return Result::NeedMore;
    case State::Status:
      frame_.status = byte;
      state_ = State::Len;
      return Result::NeedMore;
    case State::Len:
      // A length over kMaxPayload cannot start a valid frame, so the parser gives up and hunts
      // again.
      if (byte > proto::kMaxPayload) {
        state_ = State::Hunt;
        return Result::Error;
      }
      len_ = byte;
      frame_.payload.reserve(len_);
      state_ = len_ ? State::Payload : State::Crc;
      return Result::NeedMore;
    case State::Payload:
      frame_.payload.push_back(byte);
      if (frame_.payload.size() == len_) state_ = State::Crc;
      return Result::NeedMore;
    case State::Crc:
      state_ = State::Hunt;
      // frame_ keeps the parsed frame for frame() until the next sync byte clears it.
      return byte == crc_ ? Result::Frame : Result::Error;
  }
  return Result::NeedMore;
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint16_t getU16(std::span<const uint8_t> in, std::size_t at) {
  if (at + 2 > in.size()) throw std::out_of_range("payload too short");
  return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

uint32_t getU32(std::span<const uint8_t> in, std::size_t at) {
  if (at + 4 > in.size()) throw std::out_of_range("payload too short");
  uint32_t v = 0;
  // Bytes go in from the highest offset down, so in[at] ends least significant: 01 02 03 04 reads
  // as 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | in[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace rotor
