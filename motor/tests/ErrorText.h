#pragma once
// Reading the library's time-out messages in tests.

#include <chrono>
#include <regex>
#include <string>

namespace errortext {

// The milliseconds a message says were waited ("waited N ms"), or -1.
inline long long statedWaitMs(const std::string& what) {
  std::smatch m;
  if (!std::regex_search(what, m, std::regex("waited ([0-9]+) ms"))) return -1;
  return std::stoll(m[1]);
}

// Milliseconds on the steady clock since start, rounded up.
inline long long msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace errortext
