/*
 * Serves a Station on a pseudo-terminal from a worker thread. The constructor opens and unlocks
 * the master, opens the slave in raw mode, makes the master non-blocking, creates an eventfd and
 * only then starts serve. serve polls the master and the eventfd, passes each chunk read to
 * Station::respond, queues the replies by due time and writes those whose time has come. hangUp
 * signals the eventfd, joins the thread and closes both ends, in that order so the thread never
 * polls a closed descriptor.
 */
#include "motor/emulator/PtyServer.h"

#include <array>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace rotor::emu {

namespace {
// errno must still hold the failing call's error when this runs.
[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Unknown rates and a failed query both count as 9600 baud.
int lineBaud(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return 9600;
  switch (::cfgetospeed(&tio)) {
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 9600;
  }
}

// EAGAIN waits up to 100 ms for room and EINTR retries; any other failure or a zero-byte write
// drops the rest of the reply.
void writeAll(int fd, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;  // the host side is gone; its next read will tell it
    }
  }
}
}  // namespace

PtyServer::PtyServer(Station& station, bool paceAtBaud) : station_(station), pace_(paceAtBaud) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("unlockpt");
  std::array<char, 128> name{};
  if (::ptsname_r(master_, name.data(), name.size()) != 0) fail("ptsname");
  path_ = name.data();
  slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) fail("open pty");
  // Raw mode passes bytes through with no echo or line editing.
  termios tio{};
  ::tcgetattr(slave_, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave_, TCSANOW, &tio);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // A write to this descriptor is the only way to make serve return on request.
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) fail("eventfd");
  thread_ = std::thread([this] { serve(); });
}

PtyServer::~PtyServer() {
  hangUp();
  if (wake_ >= 0) ::close(wake_);
}

// A second call finds the thread joined and the descriptors at -1, so it does nothing more.
void PtyServer::hangUp() {
  if (thread_.joinable()) {
    const uint64_t one = 1;
    (void)!::write(wake_, &one, sizeof one);
    thread_.join();
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

void PtyServer::serve() {
  using Clock = Station::Clock;
  // Replies waiting for their time, in the order they are due.
  std::multimap<Clock::time_point, std::vector<uint8_t>> outbox;
  std::array<uint8_t, 256> buf{};
  for (;;) {
    // With nothing queued, poll waits for input alone; otherwise it waits until the earliest
    // reply, rounded up so 2.3 ms becomes 3 and poll does not wake early.
    int timeout = -1;
    if (!outbox.empty()) {
      const auto left = outbox.begin()->first - Clock::now();
      timeout = left <= Clock::duration::zero()
                    ? 0
                    : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    pollfd p[2] = {{master_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(p, 2, timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Replies still in the outbox are discarded on a wake-up.
    if (p[1].revents) return;
    if (p[0].revents & POLLIN) {
      const ssize_t n = ::read(master_, buf.data(), buf.size());
      if (n > 0) {
        const auto now = Clock::now();
        for (auto& r : station_.respond(std::span(buf.data(), static_cast<std::size_t>(n)), now)) {
          auto due = now + r.delay;
          if (pace_) {
            // Ten bit times per byte for the chunk read and the reply: 8 plus 12 bytes at 9600
            // baud are 200 bits, or 20833 microseconds.
            const auto bits = static_cast<long long>(n + static_cast<ssize_t>(r.bytes.size())) * 10;
            due += std::chrono::microseconds(bits * 1000000 / lineBaud(slave_));
          }
          outbox.emplace(due, std::move(r.bytes));
        }
      }
    }
    const auto now = Clock::now();
    // Equal due times leave the multimap in insertion order, so such replies keep their request
    // order.
    while (!outbox.empty() && outbox.begin()->first <= now) {
      writeAll(master_, outbox.begin()->second);
      outbox.erase(outbox.begin());
    }
  }
}

}  // namespace rotor::emu
