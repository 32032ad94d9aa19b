#pragma once
// A serial device (or pseudo-terminal) opened raw, 8N1, at a standard rate.

#include "motor/rotor/Transport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rotor {

class SerialTransport final : public Transport {
 public:
  // Throws PortError naming the port and the system's reason.
  static std::unique_ptr<SerialTransport> open(const std::string& path, int32_t baud);
  ~SerialTransport() override;

  void write(std::span<const uint8_t> bytes, const Deadline& deadline) override;
  std::size_t read(std::span<uint8_t> buffer, const Deadline& deadline) override;
  void discardInput() override;
  std::string name() const override { return path_; }

 private:
  SerialTransport(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  [[noreturn]] void lost(const std::string& why) const;

  std::string path_;
  int fd_;
};

// The operator's message for a port that cannot be opened: the port, the
// system's reason for errno err, and for a permission error what to do.
std::string openFailureMessage(const std::string& path, int err);

// True for 9600, 19200, 38400, 57600 and 115200.
bool isSupportedBaud(int32_t baud);

}  // namespace rotor
