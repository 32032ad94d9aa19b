// The protocol core over in-memory lines: split replies, faults and their
// retry, replies that come late, a line that never stops sending, and what
// the operator is told.

#include "ErrorText.h"
#include "motor/emulator/LoopbackTransport.h"
#include "motor/rotor/Bus.h"
#include "motor/rotor/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace rotor;
using errortext::msSince;
using errortext::statedWaitMs;

namespace {

const uint8_t kPositionItems[] = {proto::kSendPos};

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

TEST(BusSplit, AReplyArrivingInTwoPiecesIsTakenWhole) {
  emu::Station station;
  const std::size_t replySize = 7 + 4;  // read status with the position
  for (std::size_t split = 1; split < replySize; ++split) {
    Bus bus(std::make_unique<SplitTransport>(station, split), 19200);
    const uint64_t before = station.requestsHandled();
    const Frame reply = bus.transact(3, proto::kReadStatus, kPositionItems);
    EXPECT_EQ(reply.payload.size(), 4u) << split;
    EXPECT_EQ(station.requestsHandled(), before + 1) << "retried at split " << split;
  }
}

struct FaultCase {
  const char* name;
  emu::Fault fault;
  int count;
  const char* message;  // nullptr: the retry gets the answer
};

class BusFaultTest : public ::testing::TestWithParam<FaultCase> {};

// A reply that arrives damaged or without the position it was asked for is
// retried once, then reported as garbled, never taken; silence as silence.
TEST_P(BusFaultTest, RetriesOnceThenReports) {
  const auto& c = GetParam();
  emu::Station station;
  Bus bus(std::make_unique<emu::LoopbackTransport>(station), 19200);
  station.setFault(3, c.fault, c.count);
  if (!c.message) {
    const Frame reply = bus.transact(3, proto::kReadStatus, kPositionItems);
    EXPECT_EQ(reply.addr, 3);
    EXPECT_EQ(reply.payload.size(), 4u);
  } else {
    const auto start = std::chrono::steady_clock::now();
    try {
      bus.transact(3, proto::kReadStatus, kPositionItems);
      FAIL() << "no error";
    } catch (const TimeoutError& e) {
      const long long elapsed = msSince(start);
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("Module 3 on loopback ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find("over 2 tries"), std::string::npos) << what;
      // This line answers at once: the time waited is what passed, not the time-out.
      EXPECT_GE(statedWaitMs(what), 0) << what;
      EXPECT_LE(statedWaitMs(what), elapsed) << what;
    }
  }
  EXPECT_EQ(station.requestsHandled(), c.count == 0 ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusFaultTest,
    ::testing::Values(FaultCase{"Clean", emu::Fault::None, 0, nullptr},
                      FaultCase{"GarbledOnce", emu::Fault::Garble, 1, nullptr},
                      FaultCase{"DroppedOnce", emu::Fault::Drop, 1, nullptr},
                      FaultCase{"SilentOnce", emu::Fault::Silent, 1, nullptr},
                      FaultCase{"ShortOnce", emu::Fault::Short, 1, nullptr},
                      FaultCase{"Silent", emu::Fault::Silent, -1, "did not answer"},
                      FaultCase{"Garbled", emu::Fault::Garble, -1, "sent a garbled reply"},
                      FaultCase{"Dropped", emu::Fault::Drop, -1, "sent a garbled reply"},
                      FaultCase{"Short", emu::Fault::Short, -1, "sent a garbled reply"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bus, AbsentAddressIsNotProbedAsPresent) {
  emu::Station station(emu::StationConfig{.modules = 2});
  Bus bus(std::make_unique<emu::LoopbackTransport>(station), 9600);
  EXPECT_EQ(bus.probe(1), rotor::proto::kTypeIo);
  EXPECT_EQ(bus.probe(2), rotor::proto::kTypeServo);
  EXPECT_EQ(bus.probe(3), std::nullopt);
}

// The time on a flooded line: it moves only as bytes cross the line.
Deadline::Clock::time_point lineNow;
Deadline::Clock::time_point readLineNow() { return lineNow; }

// A wrong device that sends without a pause and never listens: every read
// hands over a full buffer and takes the bytes' wire time. It falls silent
// only after far longer than any bound, so a call that waits for a pause
// shows as a failure rather than a hang.
class FloodLine final : public Transport {
 public:
  enum class Kind { Zeros, Noise, StaleReplies };
  static constexpr int kGiveUpAfterReads = 100000;

  FloodLine(Kind kind, int32_t baud) : kind_(kind), baud_(baud) {}
  bool fellSilent() const { return reads_ >= kGiveUpAfterReads; }

  void write(std::span<const uint8_t> bytes, const Deadline&) override {
    // Replies to this request, each under a sequence number it never had.
    Frame stale{bytes[1], bytes[2], 0, {}, static_cast<uint8_t>(bytes[3] + 128)};
    stale.payload.resize(proto::replyPayloadSize(bytes[2], bytes.subspan(5, bytes[4])));
    staleBytes_ = encodeFrame(FrameKind::Reply, stale);
    sent_ = 0;
  }
  std::size_t read(std::span<uint8_t> buffer, const Deadline&) override {
    if (fellSilent()) return 0;
    ++reads_;
    for (uint8_t& b : buffer) b = next();
    lineNow += std::chrono::microseconds(int64_t(buffer.size()) * 10 * 1000000 / baud_);
    return buffer.size();
  }
  void discardInput() override {}
  std::string name() const override { return "flood"; }

 private:
  uint8_t next() {
    switch (kind_) {
      case Kind::Zeros: return 0;
      case Kind::Noise: return static_cast<uint8_t>(noise_());
      case Kind::StaleReplies: return staleBytes_[sent_++ % staleBytes_.size()];
    }
    return 0;
  }

  Kind kind_;
  int32_t baud_;
  int reads_ = 0;
  std::mt19937 noise_{23};
  std::vector<uint8_t> staleBytes_;
  std::size_t sent_ = 0;
};

struct FloodCase {
  const char* name;
  FloodLine::Kind kind;
  const char* message;
};

class BusFlood : public ::testing::TestWithParam<FloodCase> {};

// Whatever the line sends, a request ends at its deadline: two tries of the
// reply time-out and the exchange's wire time, each overrun by at most the
// one read under way when the deadline passed.
TEST_P(BusFlood, EndsAtTheDeadlineWhileBytesKeepComing) {
  constexpr int32_t kBaud = 19200;
  auto transport = std::make_unique<FloodLine>(GetParam().kind, kBaud);
  const FloodLine& line = *transport;
  Bus bus(std::move(transport), kBaud, BusTiming{.now = readLineNow});
  try {
    bus.transact(3, proto::kReadStatus, kPositionItems);
    FAIL() << "no error";
  } catch (const TimeoutError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(GetParam().message), std::string::npos) << what;
    // 100 ms and the wire time of the request (7 bytes) and a longest reply (39).
    const long long perTry = 100 + (7 + 39) * 10 * 1000 / kBaud;
    const long long oneRead = 64 * 10 * 1000 / kBaud + 1;
    EXPECT_GE(statedWaitMs(what), 2 * perTry) << what;
    EXPECT_LE(statedWaitMs(what), 2 * (perTry + oneRead)) << what;
  }
  EXPECT_FALSE(line.fellSilent()) << "the request ended only when the line fell silent";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusFlood,
    ::testing::Values(FloodCase{"Zeros", FloodLine::Kind::Zeros, "sent a garbled reply"},
                      FloodCase{"Noise", FloodLine::Kind::Noise, "sent a garbled reply"},
                      FloodCase{"StaleReplies", FloodLine::Kind::StaleReplies,
                                "answered too late"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line to a module whose replies come late: held back until the test lets
// them in, or let in just after the host's next request has gone out.
class LateLine final : public Transport {
 public:
  enum class Mode { Prompt, Held, WithNextRequest };

  explicit LateLine(emu::Station& station) : station_(station) {}
  void setMode(Mode mode) { mode_ = mode; }
  // Bytes that came in while no request was out.
  void arrive(std::span<const uint8_t> bytes) {
    input_.insert(input_.end(), bytes.begin(), bytes.end());
  }
  void letHeldRepliesIn() {
    input_.insert(input_.end(), held_.begin(), held_.end());
    held_.clear();
  }

  void write(std::span<const uint8_t> bytes, const Deadline&) override {
    const auto reply = station_.receive(bytes);
    if (mode_ != Mode::Held) letHeldRepliesIn();
    auto& to = mode_ == Mode::Prompt ? input_ : held_;
    to.insert(to.end(), reply.begin(), reply.end());
  }
  std::size_t read(std::span<uint8_t> buffer, const Deadline&) override {
    const std::size_t n = std::min(buffer.size(), input_.size());
    std::copy_n(input_.begin(), n, buffer.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<long>(n));
    return n;
  }
  void discardInput() override { input_.clear(); }
  std::string name() const override { return "late"; }

 private:
  emu::Station& station_;
  Mode mode_ = Mode::Prompt;
  std::vector<uint8_t> input_;
  std::vector<uint8_t> held_;
};

// Servo 3 runs a trajectory that moves only when the test moves time on,
// so a reply to an earlier read shows an earlier position.
class LateReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    auto transport = std::make_unique<LateLine>(station);
    line = transport.get();
    bus = std::make_unique<Bus>(std::move(transport), 19200);
    std::vector<uint8_t> traj{0x97};
    for (int32_t v : {1000000, 32000, 100}) putU32(traj, static_cast<uint32_t>(v));
    traj.push_back(0);
    bus->transact(3, proto::kLoadTraj, traj);
  }
  int32_t readPosition() {
    const Frame reply = bus->transact(3, proto::kReadStatus, kPositionItems);
    return static_cast<int32_t>(getU32(reply.payload, 0));
  }
  std::string failedRead() {
    try {
      readPosition();
    } catch (const TimeoutError& e) {
      return e.what();
    }
    return "no error";
  }

  emu::Station station{{.timeScale = 0}};
  LateLine* line = nullptr;
  std::unique_ptr<Bus> bus;
};

TEST_F(LateReplies, NeverAnswerALaterRequest) {
  line->setMode(LateLine::Mode::WithNextRequest);
  for (int i = 0; i < 4; ++i) {
    station.advance(0.5);
    const std::string what = failedRead();
    EXPECT_NE(what.find("Module 3 on late answered too late, after the reply time-out"),
              std::string::npos) << what;
  }
}

// The head of a late reply, waiting when the next read goes out, would
// swallow the fresh reply; it is dropped before the request, with no retry.
TEST_F(LateReplies, BytesWaitingBeforeARequestAreDropped) {
  Frame stale{3, proto::kReadStatus, 0, {}, 0};
  putU32(stale.payload, 4321);
  const auto bytes = encodeFrame(FrameKind::Reply, stale);
  line->arrive(std::span(bytes).first(bytes.size() / 2));
  station.advance(1.0);
  const uint64_t before = station.requestsHandled();
  EXPECT_EQ(readPosition(), station.counter(3));
  EXPECT_EQ(station.requestsHandled(), before + 1) << "retried";
}

struct RecoveryCase {
  const char* name;
  LateLine::Mode lateness;
  const char* firstError;
  bool inBeforeTheNextRead;  // else they come in just after it went out
};

class LateModuleRecovers : public LateReplies,
                           public ::testing::WithParamInterface<RecoveryCase> {};

// Once the module is prompt again, the next read shows where the motor is
// now, whether the late replies came before that read or after it went out.
TEST_P(LateModuleRecovers, NextReadIsFresh) {
  line->setMode(GetParam().lateness);
  const std::string what = failedRead();
  EXPECT_NE(what.find(GetParam().firstError), std::string::npos) << what;
  station.advance(1.0);
  if (GetParam().inBeforeTheNextRead) line->letHeldRepliesIn();
  line->setMode(LateLine::Mode::Prompt);
  EXPECT_EQ(readPosition(), station.counter(3));
  EXPECT_EQ(readPosition(), station.counter(3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateModuleRecovers,
    ::testing::Values(RecoveryCase{"WaitingBeforeTheRead", LateLine::Mode::Held,
                                   "did not answer", true},
                      RecoveryCase{"ArrivingAfterTheReadWentOut", LateLine::Mode::WithNextRequest,
                                   "answered too late", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
