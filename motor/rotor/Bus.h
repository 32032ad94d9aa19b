#pragma once
// The protocol core: one request, one reply, a time-out and at most one
// retry, over any Transport.

#include "motor/rotor/Frame.h"
#include "motor/rotor/Transport.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace rotor {

struct BusTiming {
  // Turn-around allowed to a module, on top of the wire time of the exchange.
  std::chrono::milliseconds replyTimeout{100};
  int retries = 1;
  // The clock of the deadlines and of the time reported as waited.
  Deadline::Now now = Deadline::steadyNow;
};

class Bus {
 public:
  Bus(std::unique_ptr<Transport> transport, int32_t baud, BusTiming timing = {});

  // Sends a request and returns the module's reply, which echoes the
  // request's sequence byte and carries the payload its command calls for.
  // Throws TimeoutError when no such reply came after the retry (saying
  // whether the module was silent, late or garbled, and how long it was
  // waited for), LineLostError when the line failed.
  Frame transact(uint8_t addr, uint8_t cmd, std::span<const uint8_t> payload = {});
  // Discovery: the module type that the module at addr answers (proto::kTypeServo,
  // kTypeIo; 0 when it refuses to say), none when nothing answers there.
  std::optional<uint8_t> probe(uint8_t addr);

 private:
  // In rising order of what the operator is told after the last try.
  enum class Outcome { Reply, Silent, Late, Garbled };
  Outcome attempt(Frame& request, Frame& reply);
  std::chrono::microseconds wireTime(std::size_t bytes) const;

  std::unique_ptr<Transport> transport_;
  int32_t baud_;
  BusTiming timing_;
  FrameParser parser_{FrameKind::Reply};
};

}  // namespace rotor
