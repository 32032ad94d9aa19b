#include "motor/emulator/Station.h"

#include <stdexcept>

namespace rotor::emu {

Station::Station(StationConfig config)
    : config_(config), lastReal_(std::chrono::steady_clock::now()) {
  for (int a = 1; a <= config_.modules && a < 255; ++a) {
    if (a == 1)
      modules_[1] = std::make_unique<IoModule>();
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

void Station::setFault(uint8_t addr, Fault fault, int count) {
  std::lock_guard lock(mutex_);
  faults_[addr] = FaultState{fault, count};
}

std::optional<Fault> Station::takeFault(uint8_t addr) {
  for (uint8_t key : {addr, uint8_t{0}}) {
    auto it = faults_.find(key);
    if (it == faults_.end() || it->second.fault == Fault::None || it->second.count == 0) continue;
    if (it->second.count > 0) --it->second.count;
    return it->second.fault;
  }
  return std::nullopt;
}

std::vector<uint8_t> Station::receive(std::span<const uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  advanceLocked(std::chrono::duration<double>(now - lastReal_).count() * config_.timeScale);
  lastReal_ = now;

  std::vector<uint8_t> out;
  for (uint8_t b : bytes) {
    if (parser_.feed(b) != FrameParser::Result::Frame) continue;
    const Frame& req = parser_.frame();
    ++handled_;
    advanceLocked(config_.frameStep);
    auto it = modules_.find(req.addr);
    if (it == modules_.end()) continue;
    const auto fault = takeFault(req.addr);
    if (fault == Fault::Silent) continue;
    auto reply = encodeFrame(FrameKind::Reply, it->second->handle(req));
    if (fault == Fault::Garble) reply.back() ^= 0xFF;
    if (fault == Fault::Drop) reply.erase(reply.begin() + static_cast<long>(reply.size() / 2));
    out.insert(out.end(), reply.begin(), reply.end());
  }
  wireBytes_ += bytes.size() + out.size();
  return out;
}

const ServoModule& Station::servo(uint8_t addr) const {
  auto it = modules_.find(addr);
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

Gains Station::gains(uint8_t addr) const {
  std::lock_guard lock(mutex_);
  return servo(addr).gains();
}

uint16_t Station::outputLines() const {
  std::lock_guard lock(mutex_);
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
