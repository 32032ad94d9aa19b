#pragma once
// An in-memory line to a Station: what is written is answered at once, so
// a silent module shows as an immediate time-out. For protocol tests and
// benchmarks that need no pseudo-terminal.

#include "motor/emulator/Station.h"
#include "motor/rotor/Transport.h"

#include <algorithm>
#include <deque>

namespace rotor::emu {

class LoopbackTransport final : public Transport {
 public:
  explicit LoopbackTransport(Station& station) : station_(station) {}

  void write(std::span<const uint8_t> bytes, const Deadline&) override {
    const auto reply = station_.receive(bytes);
    pending_.insert(pending_.end(), reply.begin(), reply.end());
  }
  std::size_t read(std::span<uint8_t> buffer, const Deadline&) override {
    const std::size_t n = std::min(buffer.size(), pending_.size());
    std::copy_n(pending_.begin(), n, buffer.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
    return n;
  }
  void discardInput() override { pending_.clear(); }
  std::string name() const override { return "loopback"; }

 private:
  Station& station_;
  std::deque<uint8_t> pending_;
};

}  // namespace rotor::emu
