#pragma once
// The library's closed set of errors. All carry a message fit for the operator.

#include <stdexcept>
#include <string>

namespace rotor {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The port cannot be opened or configured, or a bad port name or baud rate.
struct PortError : Error {
  using Error::Error;
};
// A module did not answer, answered garbage or answered too late, after one retry.
struct TimeoutError : Error {
  using Error::Error;
};
// The line itself failed (device removed, I/O error); the line is closed.
struct LineLostError : Error {
  using Error::Error;
};

}  // namespace rotor
