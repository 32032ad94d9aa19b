#include "motor/rotor/Bus.h"

#include "motor/rotor/Errors.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string>

namespace rotor {

namespace {

// One count for every line of the process, so a reply still in flight from
// a line closed a moment ago cannot match the first requests of the next one.
uint8_t nextSeq() {
  static std::atomic<uint8_t> seq{0};
  return seq++;
}

// A reply whose payload is not the one its command calls for is damaged.
bool wellFormed(const Frame& reply, const Frame& request) {
  const std::size_t want = (reply.status & proto::kCmdError)
                               ? 0
                               : proto::replyPayloadSize(request.cmd, request.payload);
  return reply.payload.size() == want;
}

}  // namespace

Bus::Bus(std::unique_ptr<Transport> transport, int32_t baud, BusTiming timing)
    : transport_(std::move(transport)), baud_(baud > 0 ? baud : 9600), timing_(timing) {}

std::chrono::microseconds Bus::wireTime(std::size_t bytes) const {
  // Ten bit times per byte: start, eight data, stop.
  return std::chrono::microseconds(static_cast<int64_t>(bytes) * 10 * 1000000 / baud_);
}

Bus::Outcome Bus::attempt(Frame& request, Frame& reply) {
  request.seq = nextSeq();  // a fresh one per try: the retry must not take the first try's reply
  const auto bytes = encodeFrame(FrameKind::Request, request);
  const auto maxReply = proto::kMaxPayload + 7u;
  const auto deadline = Deadline::after(timing_.replyTimeout + wireTime(bytes.size() + maxReply),
                                        timing_.now);
  // Whatever waits now answered an earlier request after its time-out.
  transport_->discardInput();
  transport_->write(bytes, deadline);
  parser_.reset();
  std::array<uint8_t, 64> buf{};
  bool garbled = false;
  bool late = false;
  // The deadline is checked after every read, not only after a silent one:
  // a line that never stops sending must not hold the caller beyond it.
  for (;;) {
    const std::size_t n = transport_->read(buf, deadline);
    for (std::size_t i = 0; i < n; ++i) {
      const auto r = parser_.feed(buf[i]);
      if (r == FrameParser::Result::Error) {
        garbled = true;
      } else if (r == FrameParser::Result::Frame) {
        const Frame& f = parser_.frame();
        if (f.addr != request.addr || f.cmd != request.cmd || f.seq != request.seq) {
          late = true;  // the answer to an earlier request
          continue;
        }
        if (!wellFormed(f, request)) return Outcome::Garbled;
        reply = f;
        return Outcome::Reply;
      } else if (!parser_.inFrame()) {
        garbled = true;  // a stray byte outside any frame: something talks, not in frames
      }
    }
    if (n == 0 || deadline.expired()) {
      if (garbled) return Outcome::Garbled;
      // A frame cut short by a pause arrived damaged; one still coming in
      // when the time ran out came late.
      if (parser_.inFrame()) return n == 0 ? Outcome::Garbled : Outcome::Late;
      return late ? Outcome::Late : Outcome::Silent;
    }
  }
}

Frame Bus::transact(uint8_t addr, uint8_t cmd, std::span<const uint8_t> payload) {
  Frame request;
  request.addr = addr;
  request.cmd = cmd;
  request.payload.assign(payload.begin(), payload.end());
  const auto start = timing_.now();
  Frame reply;
  Outcome worst = Outcome::Silent;
  const int tries = timing_.retries + 1;
  for (int i = 0; i < tries; ++i) {
    const Outcome o = attempt(request, reply);
    if (o == Outcome::Reply) return reply;
    worst = std::max(worst, o);
  }
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      timing_.now() - start);
  const char* what = worst == Outcome::Garbled ? "sent a garbled reply"
                     : worst == Outcome::Late  ? "answered too late, after the reply time-out"
                                               : "did not answer";
  throw TimeoutError("Module " + std::to_string(addr) + " on " + transport_->name() + " " + what +
                     " (waited " + std::to_string(waited.count()) + " ms over " +
                     std::to_string(tries) + (tries == 1 ? " try)" : " tries)"));
}

std::optional<uint8_t> Bus::probe(uint8_t addr) {
  try {
    const Frame reply = transact(addr, proto::kIdentify);
    return reply.payload.empty() ? uint8_t{0} : reply.payload[0];
  } catch (const TimeoutError&) {
    return std::nullopt;
  }
}

}  // namespace rotor
