/*
 * Opens a POSIX serial device raw at one of five rates and implements Transport over it. The
 * descriptor is non-blocking, so write and read never block in the system call, and all waiting
 * happens in poll, bounded by the Deadline's remaining milliseconds. Errors other than EAGAIN and
 * EINTR, and hang-ups, go through lost, which throws LineLostError; a write time-out throws
 * TimeoutError, while a read time-out returns 0.
 */
#include "motor/rotor/SerialTransport.h"

#include "motor/rotor/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace rotor {

namespace {

// 0 marks an unsupported rate; isSupportedBaud and open depend on it.
speed_t speedFor(int32_t baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

}  // namespace

std::string openFailureMessage(const std::string& path, int err) {
  std::string msg = "Cannot open serial port " + path + ": " + std::strerror(err);
  if (err == EACCES || err == EPERM)
    msg += ". The user needs access to the serial device (for example membership of the "
           "'dialout' group).";
  return msg;
}

bool isSupportedBaud(int32_t baud) { return speedFor(baud) != 0; }

std::unique_ptr<SerialTransport> SerialTransport::open(const std::string& path, int32_t baud) {
  if (!isSupportedBaud(baud))
    throw PortError("Unsupported baud rate " + std::to_string(baud) + " for " + path +
                    " (use 9600, 19200, 38400, 57600 or 115200)");
  // O_NONBLOCK keeps open and later I/O from waiting on the device; O_NOCTTY keeps it from
  // becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw PortError(openFailureMessage(path, errno));
  // Owned before configuring, so the destructor closes the descriptor if a later step throws.
  std::unique_ptr<SerialTransport> port(new SerialTransport(path, fd));

  termios tio{};
  if (tcgetattr(fd, &tio) != 0)
    throw PortError("Cannot use " + path + " as a serial port: " + std::strerror(errno));
  cfmakeraw(&tio);
  // cfmakeraw sets 8 data bits; CLOCAL ignores modem lines and CREAD enables the receiver, and
  // clearing CSTOPB, PARENB and CRTSCTS gives one stop bit, no parity and no hardware flow
  // control.
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
  // VMIN and VTIME of 0 make read return at once with whatever is there.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speedFor(baud));
  cfsetospeed(&tio, speedFor(baud));
  if (tcsetattr(fd, TCSANOW, &tio) != 0)
    throw PortError("Cannot set up serial port " + path + ": " + std::strerror(errno));
  // Drops bytes queued before the port was set up.
  tcflush(fd, TCIOFLUSH);
  return port;
}

SerialTransport::~SerialTransport() { ::close(fd_); }

void SerialTransport::lost(const std::string& why) const {
  throw LineLostError("The serial line " + path_ + " was lost: " + why);
}

// Every pass that makes no progress checks the deadline, so no run of
// signals or of wake-ups without room or data outlasts it.
void SerialTransport::write(std::span<const uint8_t> bytes, const Deadline& deadline) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(n));
      continue;
    }
    // A refused or zero-length write falls through to the deadline check and a poll for room.
    if (n < 0 && errno != EAGAIN && errno != EINTR) lost(std::strerror(errno));
    if (deadline.expired())
      throw TimeoutError("Cannot write to serial port " + path_ + ": time-out");
    pollfd p{fd_, POLLOUT, 0};
    const int r = ::poll(&p, 1, deadline.remainingMs());
    if (r < 0 && errno != EINTR) lost(std::strerror(errno));
    if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) lost("the device hung up");
  }
}

std::size_t SerialTransport::read(std::span<uint8_t> buffer, const Deadline& deadline) {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, deadline.remainingMs());
    if (r < 0 && errno != EINTR) lost(std::strerror(errno));
    if (r > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n > 0) return static_cast<std::size_t>(n);
      // A zero-byte read after poll reported data means the device is gone.
      if (n == 0) lost("the device hung up");
      if (errno != EAGAIN && errno != EINTR) lost(std::strerror(errno));
    } else if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      lost("the device hung up");
    }
    if (deadline.expired()) return 0;
  }
}

void SerialTransport::discardInput() { tcflush(fd_, TCIFLUSH); }

}  // namespace rotor
