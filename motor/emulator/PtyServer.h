#pragma once
// Serves a Station on a pseudo-terminal: the host opens devicePath() as its
// serial port. The line runs on its own thread until stop() or destruction.

#include "motor/emulator/Station.h"

#include <atomic>
#include <string>
#include <thread>

namespace rotor::emu {

class PtyServer {
 public:
  // Opens the pseudo-terminal and starts serving; throws std::system_error.
  // With paceAtBaud each reply waits for the wire time that the request and
  // the reply would need at the rate the host set, as on a real line, so the
  // motors move between two reads as they would on hardware. A module given
  // a reply delay (Station::setReplyDelay) answers that much later still,
  // while the line goes on taking requests.
  explicit PtyServer(Station& station, bool paceAtBaud = false);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  const std::string& devicePath() const { return path_; }
  // Stops serving and closes the pseudo-terminal: the host sees its line vanish.
  void hangUp();

 private:
  void serve();

  Station& station_;
  bool pace_;
  std::string path_;
  int master_ = -1;
  int slave_ = -1;  // held open so the line stays up between host sessions
  int wake_ = -1;
  std::thread thread_;
};

}  // namespace rotor::emu
