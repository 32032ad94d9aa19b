#include "motor/emulator/LoopbackTransport.h"
#include "motor/rotor/Bus.h"
#include "motor/rotor/Errors.h"
#include "motor/rotor/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace rotor;

namespace {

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

bool sameFrame(const Frame& a, const Frame& b) {
  return a.addr == b.addr && a.cmd == b.cmd && a.status == b.status && a.payload == b.payload;
}

Frame sampleReply() { return Frame{3, proto::kReadStatus, 0x0D, {0x78, 0x56, 0x34, 0x12}}; }

TEST(FrameParser, FindsFramesAmidNoise) {
  const Frame a = sampleReply();
  const Frame b{2, proto::kNoOp, 0x01, {}};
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
  EXPECT_TRUE(parseAll(FrameKind::Reply, req).empty());
  EXPECT_EQ(parseAll(FrameKind::Request, req).size(), 1u);
}

TEST(FrameParser, EveryCorruptedByteIsCaught) {
  const auto good = encodeFrame(FrameKind::Reply, sampleReply());
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      auto bad = good;
      bad[i] ^= flip;
      for (const auto& f : parseAll(FrameKind::Reply, bad))
        ADD_FAILURE() << "byte " << i << " flipped by " << int(flip) << " gave frame cmd " << int(f.cmd);
    }
  }
}

TEST(FrameParser, RejectsOverlongLengthAndRecovers) {
  std::vector<uint8_t> stream{proto::kReplySync, 3, proto::kNoOp, 0, proto::kMaxPayload + 1};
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
  for (std::size_t i = 0; i < noise.size(); i += 997)
    station.receive(std::span(noise).subspan(i, std::min<std::size_t>(997, noise.size() - i)));
}

// A line that hands the reply over in two reads, the first of `split` bytes.
class SplitTransport final : public Transport {
 public:
  SplitTransport(emu::Station& station, std::size_t split) : station_(station), split_(split) {}
  void write(std::span<const uint8_t> bytes, const Deadline&) override {
    pending_ = station_.receive(bytes);
    first_ = true;
  }
  std::size_t read(std::span<uint8_t> buffer, const Deadline&) override {
    const std::size_t n = std::min({buffer.size(), pending_.size(), first_ ? split_ : buffer.size()});
    std::copy_n(pending_.begin(), n, buffer.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
    first_ = false;
    return n;
  }
  void discardInput() override { pending_.clear(); }
  std::string name() const override { return "split"; }

 private:
  emu::Station& station_;
  std::size_t split_;
  std::vector<uint8_t> pending_;
  bool first_ = true;
};

TEST(FrameSplit, AReplyArrivingInTwoPiecesIsTakenWhole) {
  emu::Station station;
  const std::size_t replySize = 6 + 4;  // read status with the position
  for (std::size_t split = 1; split < replySize; ++split) {
    Bus bus(std::make_unique<SplitTransport>(station, split), 19200);
    const uint8_t items[] = {proto::kSendPos};
    const uint64_t before = station.requestsHandled();
    const Frame reply = bus.transact(3, proto::kReadStatus, items);
    EXPECT_EQ(reply.payload.size(), 4u) << split;
    EXPECT_EQ(station.requestsHandled(), before + 1) << "retried at split " << split;
  }
}

TEST(FrameSplit, ARequestArrivingInTwoPiecesIsAnsweredOnce) {
  std::vector<uint8_t> position;
  putU32(position, static_cast<uint32_t>(-1234));
  const auto request = encodeFrame(FrameKind::Request, Frame{2, proto::kSetPos, 0, position});
  for (std::size_t split = 1; split < request.size(); ++split) {
    emu::Station station;
    const std::span<const uint8_t> bytes(request);
    EXPECT_TRUE(station.receive(bytes.first(split)).empty()) << split;
    const auto replies = parseAll(FrameKind::Reply, station.receive(bytes.subspan(split)));
    ASSERT_EQ(replies.size(), 1u) << split;
    EXPECT_EQ(replies[0].cmd, proto::kSetPos);
    EXPECT_EQ(replies[0].status & proto::kCmdError, 0);
    EXPECT_EQ(station.counter(2), -1234) << split;
  }
}

struct FaultCase {
  const char* name;
  emu::Fault fault;
  int count;
  bool answers;
  const char* message;
};

class BusFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BusFaultTest, RetriesOnceThenReports) {
  const auto& c = GetParam();
  emu::Station station;
  Bus bus(std::make_unique<emu::LoopbackTransport>(station), 19200);
  station.setFault(3, c.fault, c.count);
  if (c.answers) {
    EXPECT_EQ(bus.transact(3, proto::kNoOp).addr, 3);
  } else {
    try {
      bus.transact(3, proto::kNoOp);
      FAIL() << "no error";
    } catch (const TimeoutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(station.requestsHandled(), c.count == 0 ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusFaultTest,
    ::testing::Values(FaultCase{"Clean", emu::Fault::None, 0, true, ""},
                      FaultCase{"GarbledOnce", emu::Fault::Garble, 1, true, ""},
                      FaultCase{"DroppedOnce", emu::Fault::Drop, 1, true, ""},
                      FaultCase{"SilentOnce", emu::Fault::Silent, 1, true, ""},
                      FaultCase{"Silent", emu::Fault::Silent, -1, false, "Module 3 on loopback did not answer"},
                      FaultCase{"Garbled", emu::Fault::Garble, -1, false, "garbled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bus, AbsentAddressIsNotProbedAsPresent) {
  emu::Station station(emu::StationConfig{.modules = 2});
  Bus bus(std::make_unique<emu::LoopbackTransport>(station), 9600);
  EXPECT_TRUE(bus.probe(1));
  EXPECT_TRUE(bus.probe(2));
  EXPECT_FALSE(bus.probe(3));
}

}  // namespace
