// The frame parser, fed byte by byte, and the worked example of the protocol document.

#include "motor/emulator/Station.h"
#include "motor/rotor/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

using namespace rotor;

namespace {

// Feeds the bytes one at a time to a single parser and keeps each completed frame in order.
// NeedMore results are ignored, and Error results are counted only when a counter is passed.
std::vector<Frame> parseAll(FrameKind kind, const std::vector<uint8_t>& bytes, int* errors = nullptr) {
  FrameParser parser(kind);
  std::vector<Frame> out;
  for (uint8_t b : bytes) {
    const auto r = parser.feed(b);
    if (r == FrameParser::Result::Frame) out.push_back(parser.frame());
    if (r == FrameParser::Result::Error && errors) ++*errors;
  }
  return out;
}

// Compares all five fields, with the payload compared by vector equality.
bool sameFrame(const Frame& a, const Frame& b) {
  return a.addr == b.addr && a.cmd == b.cmd && a.seq == b.seq && a.status == b.status &&
         a.payload == b.payload;
}

// The payload is 0x12345678 stored least significant byte first, as the getU32 check below reads
// back.
Frame sampleReply() { return Frame{3, proto::kReadStatus, 0x0D, {0x78, 0x56, 0x34, 0x12}, 0x2A}; }

TEST(FrameParser, FindsFramesAmidNoise) {
  const Frame a = sampleReply();
  const Frame b{2, proto::kNoOp, 0x01, {}};
  // Bytes before the first sync byte must be skipped without costing either frame.
  std::vector<uint8_t> stream{0x00, 0xFF, 0x13};
  for (const auto& f : {a, b}) {
    const auto e = encodeFrame(FrameKind::Reply, f);
    stream.insert(stream.end(), e.begin(), e.end());
  }
  const auto frames = parseAll(FrameKind::Reply, stream);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(sameFrame(frames[0], a));
  EXPECT_TRUE(sameFrame(frames[1], b));
  EXPECT_EQ(getU32(frames[0].payload, 0), 0x12345678u);
}

TEST(FrameParser, ARequestIsNotTakenForAReply) {
  const auto req = encodeFrame(FrameKind::Request, Frame{3, proto::kNoOp, 0, {}});
  // The two kinds differ in their sync byte, so a reply parser must pass over a request entirely.
  EXPECT_TRUE(parseAll(FrameKind::Reply, req).empty());
  EXPECT_EQ(parseAll(FrameKind::Request, req).size(), 1u);
}

TEST(FrameParser, EveryCorruptedByteIsCaught) {
  const auto good = encodeFrame(FrameKind::Reply, sampleReply());
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Each byte, from the sync byte to the checksum, is corrupted by three masks in turn, and no
    // corrupted stream may yield any frame.
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      auto bad = good;
      bad[i] ^= flip;
      for (const auto& f : parseAll(FrameKind::Reply, bad))
        ADD_FAILURE() << "byte " << i << " flipped by " << int(flip) << " gave frame cmd " << int(f.cmd);
    }
  }
}

TEST(FrameParser, RejectsOverlongLengthAndRecovers) {
  // Reply header fields run sync, address, command, sequence, status, length. A length one past
  // the limit must count as one error, and the frame that follows must still be found.
  std::vector<uint8_t> stream{proto::kReplySync, 3, proto::kNoOp, 0, 0, proto::kMaxPayload + 1};
  const auto good = encodeFrame(FrameKind::Reply, sampleReply());
  stream.insert(stream.end(), good.begin(), good.end());
  int errors = 0;
  const auto frames = parseAll(FrameKind::Reply, stream, &errors);
  EXPECT_EQ(errors, 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(sameFrame(frames[0], sampleReply()));
}

TEST(FrameParser, EncodeRefusesOverlongPayload) {
  Frame f{1, proto::kNoOp, 0, std::vector<uint8_t>(proto::kMaxPayload + 1)};
  EXPECT_THROW(encodeFrame(FrameKind::Request, f), std::invalid_argument);
}

TEST(FrameParser, RandomBytesNeverYieldABadFrame) {
  // The seed is fixed, so any failure repeats on every run.
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> noise(200000);
  for (auto& b : noise) b = static_cast<uint8_t>(byte(rng));
  // Sprinkle sync bytes so the parser gets deep into frames often.
  for (std::size_t i = 0; i < noise.size(); i += 7) noise[i] = proto::kReplySync;
  for (const auto& f : parseAll(FrameKind::Reply, noise)) {
    // Whatever it accepts must be exactly what its bytes encode.
    const auto again = parseAll(FrameKind::Reply, encodeFrame(FrameKind::Reply, f));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(sameFrame(again[0], f));
  }
  // The emulator's own decoder takes the same noise without harm.
  emu::Station station;
  // Chunks of 997 bytes: 200000 is 200 × 997 + 600, so the last chunk is 600 bytes. No result is
  // checked; the loop only has to run through.
  for (std::size_t i = 0; i < noise.size(); i += 997)
    station.receive(std::span(noise).subspan(i, std::min<std::size_t>(997, noise.size() - i)));
}

TEST(FrameParser, FlagsAFrameCutShort) {
  FrameParser parser(FrameKind::Reply);
  const auto good = encodeFrame(FrameKind::Reply, sampleReply());
  // Every byte but the last must leave the parser inside a frame, which is what lets a caller tell
  // a cut-off frame from silence.
  for (std::size_t i = 0; i + 1 < good.size(); ++i) {
    EXPECT_EQ(parser.feed(good[i]), FrameParser::Result::NeedMore);
    EXPECT_TRUE(parser.inFrame()) << i;
  }
  EXPECT_EQ(parser.feed(good.back()), FrameParser::Result::Frame);
  EXPECT_FALSE(parser.inFrame());
}

std::string hex(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out << (i ? " " : "") << std::uppercase << std::hex << std::setw(2) << std::setfill('0')
        << int(bytes[i]);
  return out.str();
}

// The frames worked through in docs/protocol.md, byte for byte, and the
// checksum's check value as published for CRC-8 with polynomial 0x07.
TEST(ProtocolDocument, WorkedExampleIsWhatTheCodeSends) {
  const std::string check = "123456789";
  EXPECT_EQ(crc8(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0xF4);

  Frame request{3, proto::kReadStatus, 0, {proto::kSendPos}, 0x2A};
  Frame reply{3, proto::kReadStatus, 0x0D, {}, 0x2A};
  // 1000 is 0x3E8, which goes out as E8 03 00 00.
  putU32(reply.payload, 1000);
  // A5 is the request sync, then address 03, command 02, sequence 2A, length 01, the one payload
  // byte and the checksum 5C. A request has no status byte, whereas the reply adds 0D after its
  // sequence.
  const std::string requestHex = "A5 03 02 2A 01 01 5C";
  const std::string replyHex = "5A 03 02 2A 0D 04 E8 03 00 00 7B";
  EXPECT_EQ(hex(encodeFrame(FrameKind::Request, request)), requestHex);
  EXPECT_EQ(hex(encodeFrame(FrameKind::Reply, reply)), replyHex);

  std::ifstream doc(ANTENNA_PROTOCOL_DOC);
  ASSERT_TRUE(doc) << ANTENNA_PROTOCOL_DOC;
  // The whole document is read, and only an exact match of each hex line counts.
  const std::string text{std::istreambuf_iterator<char>(doc), {}};
  EXPECT_NE(text.find(requestHex), std::string::npos) << "the document shows another request";
  EXPECT_NE(text.find(replyHex), std::string::npos) << "the document shows another reply";
}

}  // namespace
