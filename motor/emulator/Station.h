#pragma once
// The modules on one emulated line: bytes from the host in, reply bytes out,
// with fault injection. Thread-safe: the line's thread feeds it while a test
// reads module state or sets faults.

#include "motor/emulator/Modules.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace rotor::emu {

struct StationConfig {
  int modules = 3;              // addresses 1..modules answer
  double homeDistance = 6000;   // counts from power-up to the home stop
  double timeScale = 1.0;       // simulated seconds per real second
  double frameStep = 0.0;       // simulated seconds added per request handled
  std::vector<uint8_t> ioAt{};  // I/O modules in place of the servos at these addresses
};

enum class Fault {
  None,
  Silent,   // the module does not answer
  Garble,   // the reply's checksum is wrong
  Drop,     // the reply's last byte is lost: it arrives cut short
  Short,    // the reply comes without its payload, in an otherwise sound frame
  Refuse,   // the module rejects the request (CMD_ERR, no payload) and changes nothing
};

// One reply and how long after its request the module sends it.
struct Outgoing {
  std::vector<uint8_t> bytes;
  std::chrono::milliseconds delay{0};
};

class Station {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Station(StationConfig config = {});

  // Takes bytes from the host that arrived at the time given and returns the
  // replies to the requests they complete. A pause longer than the frame gap
  // since the last bytes ends a request cut short, as on a real line.
  std::vector<Outgoing> respond(std::span<const uint8_t> bytes,
                                Clock::time_point at = Clock::now());
  // The same, with all reply bytes at once and their delays ignored.
  std::vector<uint8_t> receive(std::span<const uint8_t> bytes,
                               Clock::time_point at = Clock::now());
  // Moves simulated time on by hand.
  void advance(double seconds);
  // addr 0 applies to every module; count < 0 means until cleared; with a
  // command, only requests carrying that command code meet the fault.
  void setFault(uint8_t addr, Fault fault, int count = -1,
                std::optional<uint8_t> command = std::nullopt);
  // That module answers only this long after each request (0: at once);
  // addr 0 applies to every module.
  void setReplyDelay(uint8_t addr, std::chrono::milliseconds delay);

  // Snapshots for tests. Address 1 is the I/O module; 2 and up are servos.
  int32_t counter(uint8_t addr) const;
  bool moveDone(uint8_t addr) const;
  bool stalled(uint8_t addr) const;
  // The lowest and highest position that a servo's position trajectories
  // have carried since start; none before the first.
  std::optional<std::pair<int32_t, int32_t>> trajectoryRange(uint8_t addr) const;
  Gains gains(uint8_t addr) const;
  uint16_t outputLines() const;
  uint8_t pwm(int selector) const;
  uint64_t requestsHandled() const;
  // Bytes on the wire in both directions since start.
  uint64_t bytesOnWire() const;

 private:
  struct FaultState {
    Fault fault = Fault::None;
    int count = 0;
    std::optional<uint8_t> command;
  };
  void advanceLocked(double seconds);
  std::optional<Fault> takeFault(uint8_t addr, uint8_t command);
  std::chrono::milliseconds delayLocked(uint8_t addr) const;
  const ServoModule& servo(uint8_t addr) const;

  StationConfig config_;
  mutable std::mutex mutex_;
  std::map<uint8_t, std::unique_ptr<Module>> modules_;
  std::map<uint8_t, FaultState> faults_;
  std::map<uint8_t, std::chrono::milliseconds> delays_;
  FrameParser parser_{FrameKind::Request};
  Clock::time_point lastReal_;
  Clock::time_point lastBytes_;
  uint64_t handled_ = 0;
  uint64_t wireBytes_ = 0;
};

}  // namespace rotor::emu
