#pragma once
// What the protocol core needs of a line: a serial port, or an in-memory
// loopback in tests.

#include "motor/rotor/Deadline.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace rotor {

class Transport {
 public:
  virtual ~Transport() = default;
  // Writes all bytes or throws (LineLostError, TimeoutError).
  virtual void write(std::span<const uint8_t> bytes, const Deadline& deadline) = 0;
  // Waits until the deadline for at least one byte; returns 0 on time-out.
  // Throws LineLostError when the line is gone.
  virtual std::size_t read(std::span<uint8_t> buffer, const Deadline& deadline) = 0;
  // Drops bytes received but not yet read: what came after a time-out.
  virtual void discardInput() = 0;
  virtual std::string name() const = 0;
};

}  // namespace rotor
