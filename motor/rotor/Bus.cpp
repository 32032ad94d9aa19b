#include "motor/rotor/Bus.h"

#include "motor/rotor/Errors.h"

#include <array>
#include <string>

namespace rotor {

Bus::Bus(std::unique_ptr<Transport> transport, int32_t baud, BusTiming timing)
    : transport_(std::move(transport)), baud_(baud > 0 ? baud : 9600), timing_(timing) {}

std::chrono::microseconds Bus::wireTime(std::size_t bytes) const {
  // Ten bit times per byte: start, eight data, stop.
  return std::chrono::microseconds(static_cast<int64_t>(bytes) * 10 * 1000000 / baud_);
}

Bus::Outcome Bus::attempt(const std::vector<uint8_t>& request, uint8_t addr, uint8_t cmd,
                          Frame& reply) {
  const auto maxReply = proto::kMaxPayload + 6u;
  const auto deadline =
      Deadline::after(timing_.replyTimeout + wireTime(request.size() + maxReply));
  transport_->write(request, deadline);
  parser_.reset();
  std::array<uint8_t, 64> buf{};
  bool garbled = false;
  for (;;) {
    const std::size_t n = transport_->read(buf, deadline);
    if (n == 0) return garbled ? Outcome::Garbled : Outcome::Silent;
    for (std::size_t i = 0; i < n; ++i) {
      const auto r = parser_.feed(buf[i]);
      if (r == FrameParser::Result::Error) {
        garbled = true;
      } else if (r == FrameParser::Result::Frame) {
        // A reply to someone else's request (a late one) is skipped.
        if (parser_.frame().addr == addr && parser_.frame().cmd == cmd) {
          reply = parser_.frame();
          return Outcome::Reply;
        }
        garbled = true;
      }
    }
  }
}

Frame Bus::transact(uint8_t addr, uint8_t cmd, std::span<const uint8_t> payload) {
  Frame req;
  req.addr = addr;
  req.cmd = cmd;
  req.payload.assign(payload.begin(), payload.end());
  const auto bytes = encodeFrame(FrameKind::Request, req);
  Frame reply;
  Outcome last = Outcome::Silent;
  for (int i = 0; i <= timing_.retries; ++i) {
    last = attempt(bytes, addr, cmd, reply);
    if (last == Outcome::Reply) return reply;
    transport_->discardInput();
  }
  const std::string what = last == Outcome::Garbled ? "gave no valid answer (garbled reply)"
                                                    : "did not answer";
  throw TimeoutError("Module " + std::to_string(addr) + " on " + transport_->name() + " " +
                     what + " within " + std::to_string(timing_.replyTimeout.count()) +
                     " ms, tried " + std::to_string(timing_.retries + 1) + " times");
}

bool Bus::probe(uint8_t addr) {
  try {
    transact(addr, proto::kIdentify);
    return true;
  } catch (const TimeoutError&) {
    return false;
  }
}

}  // namespace rotor
