/*
 * Holds the line's modules by address, the fault and delay tables, one request parser and two
 * clocks, all behind a single mutex. respond first moves simulated time on by the real time
 * elapsed times timeScale, drops a partial frame after a gap, then parses the bytes, adding
 * frameStep per complete frame, and turns each frame for a present module into an encoded reply,
 * altered by any fault and tagged with its reply delay. The private helpers advanceLocked,
 * takeFault, delayLocked and servo take no lock and expect the caller to hold it.
 */
#include "motor/emulator/Station.h"

#include <algorithm>
#include <stdexcept>

namespace rotor::emu {

Station::Station(StationConfig config)
    : config_(config), lastReal_(Clock::now()), lastBytes_(lastReal_) {
  // Address 1 and every ioAt address get an I/O module, the rest servos: modules 3 gives I/O at 1
  // and servos at 2 and 3.
  for (int a = 1; a <= config_.modules && a < 255; ++a) {
    if (a == 1 || std::ranges::count(config_.ioAt, a))
      modules_[static_cast<uint8_t>(a)] = std::make_unique<IoModule>();
    else
      modules_[static_cast<uint8_t>(a)] = std::make_unique<ServoModule>(config_.homeDistance);
  }
}

void Station::advanceLocked(double seconds) {
  for (auto& [addr, m] : modules_) m->advance(seconds);
}

void Station::advance(double seconds) {
  std::lock_guard lock(mutex_);
  advanceLocked(seconds);
}

void Station::setFault(uint8_t addr, Fault fault, int count, std::optional<uint8_t> command) {
  std::lock_guard lock(mutex_);
  // A new fault replaces any earlier one for the same address.
  faults_[addr] = FaultState{fault, count, command};
}

std::optional<Fault> Station::takeFault(uint8_t addr, uint8_t command) {
  // The module's own entry comes first; if it is cleared, used up or for another command, the
  // address-0 entry is tried. A negative count is never decremented, and count 2 faults exactly
  // two requests.
  for (uint8_t key : {addr, uint8_t{0}}) {
    auto it = faults_.find(key);
    if (it == faults_.end() || it->second.fault == Fault::None || it->second.count == 0) continue;
    if (it->second.command && *it->second.command != command) continue;
    if (it->second.count > 0) --it->second.count;
    return it->second.fault;
  }
  return std::nullopt;
}

void Station::setReplyDelay(uint8_t addr, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delays_[addr] = delay;
}

std::vector<Outgoing> Station::respond(std::span<const uint8_t> bytes, Clock::time_point at) {
  std::lock_guard lock(mutex_);
  // A timestamp not later than the last one leaves simulated time as it is.
  if (at > lastReal_) {
    advanceLocked(std::chrono::duration<double>(at - lastReal_).count() * config_.timeScale);
    lastReal_ = at;
  }
  // The host sends a frame without pauses; after one, a partial frame is dropped.
  if (at - lastBytes_ > proto::kFrameGap) parser_.reset();
  lastBytes_ = at;

  std::vector<Outgoing> out;
  for (uint8_t b : bytes) {
    if (parser_.feed(b) != FrameParser::Result::Frame) continue;
    const Frame& req = parser_.frame();
    // Frames to absent addresses count too.
    ++handled_;
    advanceLocked(config_.frameStep);
    auto it = modules_.find(req.addr);
    if (it == modules_.end()) continue;
    const auto fault = takeFault(req.addr, req.cmd);
    if (fault == Fault::Silent) continue;
    // A refusal never calls handle, so the module keeps its state.
    Frame frame = fault == Fault::Refuse ? Frame{} : it->second->handle(req);
    if (fault == Fault::Refuse) {
      frame.addr = req.addr;
      frame.cmd = req.cmd;
      frame.seq = req.seq;
      frame.status = proto::kCmdError;
    }
    // handle has already run, so the request still takes effect; only the reply loses its payload.
    if (fault == Fault::Short) frame.payload.clear();
    auto reply = encodeFrame(FrameKind::Reply, frame);
    if (fault == Fault::Garble) reply.back() ^= 0xFF;
    if (fault == Fault::Drop) reply.pop_back();
    // Reply bytes are counted as sent, after any fault has changed them.
    wireBytes_ += reply.size();
    out.push_back({std::move(reply), delayLocked(req.addr)});
  }
  wireBytes_ += bytes.size();
  return out;
}

std::vector<uint8_t> Station::receive(std::span<const uint8_t> bytes, Clock::time_point at) {
  std::vector<uint8_t> all;
  // Replies follow their request order and their delays are ignored.
  for (auto& r : respond(bytes, at)) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  return all;
}

std::chrono::milliseconds Station::delayLocked(uint8_t addr) const {
  for (uint8_t key : {addr, uint8_t{0}}) {
    auto it = delays_.find(key);
    if (it != delays_.end()) return it->second;
  }
  return std::chrono::milliseconds{0};
}

const ServoModule& Station::servo(uint8_t addr) const {
  auto it = modules_.find(addr);
  // An I/O module or an absent address both throw.
  const auto* s = it == modules_.end() ? nullptr : dynamic_cast<const ServoModule*>(it->second.get());
  if (!s) throw std::out_of_range("no servo module at address " + std::to_string(addr));
  return *s;
}

int32_t Station::counter(uint8_t addr) const {
  std::lock_guard lock(mutex_);
  return servo(addr).counter();
}

bool Station::moveDone(uint8_t addr) const {
  std::lock_guard lock(mutex_);
  return servo(addr).moveDone();
}

bool Station::stalled(uint8_t addr) const {
  std::lock_guard lock(mutex_);
  return servo(addr).stalled();
}

std::optional<std::pair<int32_t, int32_t>> Station::trajectoryRange(uint8_t addr) const {
  std::lock_guard lock(mutex_);
  return servo(addr).trajectoryRange();
}

Gains Station::gains(uint8_t addr) const {
  std::lock_guard lock(mutex_);
  return servo(addr).gains();
}

uint16_t Station::outputLines() const {
  std::lock_guard lock(mutex_);
  // Throws std::out_of_range when address 1 is absent, as with zero modules.
  return static_cast<const IoModule&>(*modules_.at(1)).outputLines();
}

uint8_t Station::pwm(int selector) const {
  std::lock_guard lock(mutex_);
  return static_cast<const IoModule&>(*modules_.at(1)).pwm(selector);
}

uint64_t Station::requestsHandled() const {
  std::lock_guard lock(mutex_);
  return handled_;
}

uint64_t Station::bytesOnWire() const {
  std::lock_guard lock(mutex_);
  return wireBytes_;
}

}  // namespace rotor::emu
