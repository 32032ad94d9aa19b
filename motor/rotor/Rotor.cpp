/*
 * Implements the exported C functions over one process-wide Line that owns the Bus and caches what
 * modules last reported. NetInit opens the port and counts modules by probing addresses upward
 * from 1. Each command checks isOpen, goes through exchange, which stores the reply's status byte
 * per address, and reports whether the module accepted it. NetGetStat and ServoGetPos only read
 * those caches.
 */
#include "motor/rotor/Rotor.h"

#include "motor/rotor/Bus.h"
#include "motor/rotor/Errors.h"
#include "motor/rotor/SerialTransport.h"
#include "platform/PortNumbers.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr const char* kVersionText = "rotor 1.1.0 (line protocol 2)";
constexpr int kMaxModules = 32;

// The line and what the modules last told us. Closed: calls return neutral
// values without touching a line. Lost: calls raise until the next NetInit
// or NetShutdown, so a pulled adapter is never mistaken for a quiet module.
struct Line {
  // Copied into each Bus when NetInit builds it, so a changed time-out reaches only lines opened
  // later.
  rotor::BusTiming timing;
  std::unique_ptr<rotor::Bus> bus;
  std::string lostMessage;
  std::array<uint8_t, 256> status{};
  std::array<int32_t, 256> position{};
};

Line& line() {
  static Line l;
  return l;
}

rotor::MessageBoxSink& sink() {
  static rotor::MessageBoxSink s;
  return s;
}

bool isOpen() {
  // A lost line raises before the bus is checked, since the bus is already null by then.
  if (!line().lostMessage.empty()) throw rotor::LineLostError(line().lostMessage);
  return line().bus != nullptr;
}

void closeLine() { line().bus.reset(); }

// One exchange on the open line (callers check isOpen first); keeps the status byte.
rotor::Frame exchange(uint8_t addr, uint8_t cmd, std::span<const uint8_t> payload = {}) {
  Line& l = line();
  try {
    rotor::Frame reply = l.bus->transact(addr, cmd, payload);
    l.status[addr] = reply.status;
    return reply;
  } catch (const rotor::LineLostError& e) {
    l.lostMessage = e.what();
    closeLine();
    throw;
  }
}

bool accepted(const rotor::Frame& reply) { return (reply.status & rotor::proto::kCmdError) == 0; }

}  // namespace

void rotor::setMessageBoxSink(MessageBoxSink s) { sink() = std::move(s); }

void rotor::setReplyTimeout(std::chrono::milliseconds timeout) {
  line().timing.replyTimeout = timeout;
}

int32_t NetInit(const char* portName, int32_t baudRate) {
  // Closing first also clears a lost line, so each NetInit starts from a closed line; if opening
  // the port throws PortError, the line stays closed.
  NetShutdown();
  const std::string name = portName ? portName : "";
  if (name.empty()) throw rotor::PortError("No serial port chosen");
  const std::string path = rotor::ports::resolvePortName(name);
  if (path.empty())
    throw rotor::PortError("Cannot open serial port " + name + ": no device has that number");
  line().bus = std::make_unique<rotor::Bus>(rotor::SerialTransport::open(path, baudRate),
                                            baudRate, line().timing);
  int32_t count = 0;
  try {
    // A module of the wrong kind where a servo belongs is not one of ours,
    // and counting it would let a servo command reach an I/O module.
    while (count < kMaxModules) {
      // Addresses are probed in a contiguous run from 1, and the first silent or misplaced one
      // ends the count. Example: an I/O module at 1, servos at 2 and 3 and nothing at 4 give 3; a
      // servo answering at 1 gives 0.
      const auto addr = static_cast<uint8_t>(count + 1);
      const auto type = line().bus->probe(addr);
      if (!type || !rotor::proto::typeFitsAddress(*type, addr)) break;
      ++count;
    }
  } catch (const rotor::LineLostError&) {
    closeLine();
    throw;
  }
  return count;
}

void NetShutdown() {
  Line& l = line();
  l.bus.reset();
  l.lostMessage.clear();
  l.status.fill(0);
}

bool NetNoOp(uint8_t addr) {
  if (!isOpen()) return false;
  return accepted(exchange(addr, rotor::proto::kNoOp));
}

// The status byte of the last reply from addr; 0 when none has come since start or since
// NetShutdown.
uint8_t NetGetStat(uint8_t addr) { return line().status[addr]; }

bool NetReadStatus(uint8_t addr, uint8_t statusItems) {
  if (!isOpen()) return false;
  const uint8_t items[] = {statusItems};
  const auto reply = exchange(addr, rotor::proto::kReadStatus, items);
  // The bus takes an accepted reply only with the position it was asked for.
  if (!accepted(reply)) return false;
  // Without kSendPos the cached position keeps its last value.
  if (statusItems & rotor::proto::kSendPos)
    line().position[addr] = static_cast<int32_t>(rotor::getU32(reply.payload, 0));
  return true;
}

int32_t ServoGetPos(uint8_t addr) { return line().position[addr]; }

bool ServoSetPos(uint8_t addr, int32_t position) {
  if (!isOpen()) return false;
  std::vector<uint8_t> p;
  // The two's-complement bits go out little-endian, so -1 is sent as FF FF FF FF.
  rotor::putU32(p, static_cast<uint32_t>(position));
  return accepted(exchange(addr, rotor::proto::kSetPos, p));
}

bool ServoResetPos(uint8_t addr) {
  if (!isOpen()) return false;
  return accepted(exchange(addr, rotor::proto::kResetPos));
}

bool ServoLoadTraj(uint8_t addr, uint8_t mode, int32_t position, int32_t velocity,
                   int32_t acceleration, uint8_t pwm) {
  if (!isOpen()) return false;
  std::vector<uint8_t> p{mode};
  rotor::putU32(p, static_cast<uint32_t>(position));
  rotor::putU32(p, static_cast<uint32_t>(velocity));
  rotor::putU32(p, static_cast<uint32_t>(acceleration));
  p.push_back(pwm);
  return accepted(exchange(addr, rotor::proto::kLoadTraj, p));
}

bool ServoStopMotor(uint8_t addr, uint8_t stopMode) {
  if (!isOpen()) return false;
  const uint8_t p[] = {stopMode};
  return accepted(exchange(addr, rotor::proto::kStopMotor, p));
}

int32_t ServoSetGain2(uint8_t addr, int16_t Kp, int16_t Kd, int16_t Ki, int16_t Il, uint8_t Ol,
                      uint8_t Cl, int16_t El, uint8_t Sr, uint8_t Dc, uint8_t Sm) {
  if (!isOpen()) return 0;
  std::vector<uint8_t> p;
  // 8 + 1 + 1 + 2 + 3 = 15 bytes, matching proto::kGainBytes.
  for (int16_t v : {Kp, Kd, Ki, Il}) rotor::putU16(p, static_cast<uint16_t>(v));
  p.push_back(Ol);
  p.push_back(Cl);
  rotor::putU16(p, static_cast<uint16_t>(El));
  p.insert(p.end(), {Sr, Dc, Sm});
  return accepted(exchange(addr, rotor::proto::kSetGain, p)) ? 1 : 0;
}

int32_t IoBitDirOut(uint8_t addr, int32_t lineNo) {
  if (!isOpen()) return 0;
  // Out-of-range lines reach the module as 0xFF, which it rejects.
  const uint8_t p[] = {static_cast<uint8_t>(lineNo >= 0 && lineNo < 255 ? lineNo : 0xFF)};
  return accepted(exchange(addr, rotor::proto::kIoBitDir, p)) ? 1 : 0;
}

uint8_t IoGetPWMVal(uint8_t addr, uint8_t selector) {
  if (!isOpen()) return 0;
  const uint8_t p[] = {selector};
  const auto reply = exchange(addr, rotor::proto::kIoGetPwm, p);
  // payload[0] exists because the bus takes an accepted kIoGetPwm reply only with the one byte
  // that replyPayloadSize calls for.
  return accepted(reply) ? reply.payload[0] : 0;
}

int32_t IoSetPWMVal(uint8_t addr, uint8_t pwm1, uint8_t pwm2) {
  if (!isOpen()) return 0;
  const uint8_t p[] = {pwm1, pwm2};
  return accepted(exchange(addr, rotor::proto::kIoSetPwm, p)) ? 1 : 0;
}

void Version(char* buffer) {
  if (!buffer) return;
  // snprintf writes no more than 256 bytes and always NUL-terminates, cutting a longer text short.
  std::snprintf(buffer, 256, "%s", kVersionText);
}

int32_t SimpleMsgBox(const char* text) {
  // A null text is shown as empty; with no sink installed, the text goes to stderr and 1 is
  // returned.
  const std::string t = text ? text : "";
  if (sink()) return sink()(t);
  std::fprintf(stderr, "%s\n", t.c_str());
  return 1;
}

// Returns the square: 3.0f gives 9.0f.
float PowerOf2(float value) { return value * value; }
