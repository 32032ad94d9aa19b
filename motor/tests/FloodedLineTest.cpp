// The real library on a pseudo-terminal that never stops sending, as a wrong
// device chosen by mistake may: the search and a status call still end.
// Nothing here times them closely (a loaded machine would make that flaky);
// a watchdog far beyond their bound tells a call that ends from one held.

#include "motor/rotor/Errors.h"
#include "motor/rotor/Rotor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <poll.h>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kBaud = 19200;
// The search with nothing answering ends after two reply time-outs of about
// 125 ms at this rate; a status call likewise.
constexpr std::chrono::seconds kWatchdog{5};

// A pseudo-terminal whose far end writes the given bytes over and over, as
// fast as the line takes them, and never reads.
class Flood {
 public:
  explicit Flood(std::vector<uint8_t> pattern) : pattern_(std::move(pattern)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    std::array<char, 128> name{};
    if (::ptsname_r(master_, name.data(), name.size()) != 0) return;
    path_ = name.data();
    // Held open and raw, so the flood is neither echoed back nor cooked
    // before the library opens the line.
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) return;
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    writer_ = std::thread([this] { run(); });
  }
  ~Flood() {
    stop();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return writer_.joinable(); }
  const std::string& path() const { return path_; }
  void stop() {
    stopping_ = true;
    if (writer_.joinable()) writer_.join();
  }

 private:
  void run() {
    while (!stopping_) {
      if (::write(master_, pattern_.data(), pattern_.size()) > 0) continue;
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);  // the line is full: wait for room, or to be stopped
    }
  }

  std::vector<uint8_t> pattern_;
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::atomic<bool> stopping_{false};
  std::thread writer_;
};

std::vector<uint8_t> zeros() { return std::vector<uint8_t>(4096, 0); }

std::vector<uint8_t> noise() {
  std::mt19937 gen(5);
  std::vector<uint8_t> bytes(65536);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(gen());
  return bytes;
}

struct FloodCase {
  const char* name;
  std::function<std::vector<uint8_t>()> pattern;
};

class FloodedLine : public ::testing::TestWithParam<FloodCase> {
 protected:
  void TearDown() override { NetShutdown(); }

  // Runs the call on its own thread; false when it was still running at the
  // watchdog. Then the flood stops, so that the call can end and the test
  // with it.
  static bool endsWhileFlooded(Flood& flood, const std::function<void()>& call) {
    auto running = std::async(std::launch::async, call);
    const bool ended = running.wait_for(kWatchdog) == std::future_status::ready;
    if (!ended) flood.stop();
    running.get();
    return ended;
  }
};

TEST_P(FloodedLine, TheSearchAndAStatusCallEndWhileBytesKeepComing) {
  Flood flood(GetParam().pattern());
  ASSERT_TRUE(flood.ready()) << "no pseudo-terminal";

  int32_t found = -1;
  EXPECT_TRUE(endsWhileFlooded(flood, [&] { found = NetInit(flood.path().c_str(), kBaud); }))
      << "the search was still running after " << kWatchdog.count() << " s";
  EXPECT_EQ(found, 0);

  // The search leaves the line open: the next call talks on it.
  std::string error;
  EXPECT_TRUE(endsWhileFlooded(flood, [&] {
    try {
      NetReadStatus(3, 1);
    } catch (const rotor::TimeoutError& e) {
      error = e.what();
    }
  })) << "the status call was still running after " << kWatchdog.count() << " s";
  EXPECT_NE(error.find("Module 3 on " + flood.path() + " sent a garbled reply"), std::string::npos)
      << error;
}

INSTANTIATE_TEST_SUITE_P(Patterns, FloodedLine,
                         ::testing::Values(FloodCase{"Zeros", zeros}, FloodCase{"Noise", noise}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
