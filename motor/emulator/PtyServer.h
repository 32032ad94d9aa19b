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
  explicit PtyServer(Station& station);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  const std::string& devicePath() const { return path_; }
  // Stops serving and closes the pseudo-terminal: the host sees its line vanish.
  void hangUp();

 private:
  void serve();

  Station& station_;
  std::string path_;
  int master_ = -1;
  int slave_ = -1;  // held open so the line stays up between host sessions
  int wake_ = -1;
  std::thread thread_;
};

}  // namespace rotor::emu
