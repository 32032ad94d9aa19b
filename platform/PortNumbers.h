#pragma once
// Port numbers and device paths: 1..32 are /dev/ttyS0.., 33..64 /dev/ttyUSB0..,
// 65..96 /dev/ttyACM0.., and from 97 the paths of ANTENNA_EXTRA_PORTS
// (colon-separated) in their order. "COM<n>" names the device of number n.
// Header-only and Qt-free: the rotor library resolves port names with it
// and the program's port list numbers its devices with it.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace rotor::ports {

inline constexpr int kExtraBase = 97;

inline std::vector<std::string> extraPorts() {
  std::vector<std::string> out;
  const char* env = std::getenv("ANTENNA_EXTRA_PORTS");
  if (!env) return out;
  std::string_view rest(env);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const auto item = rest.substr(0, colon);
    if (!item.empty()) out.emplace_back(item);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return out;
}

// The device path of port number n, or "" when n stands for none.
inline std::string pathForNumber(int n) {
  if (n >= 1 && n <= 32) return "/dev/ttyS" + std::to_string(n - 1);
  if (n >= 33 && n <= 64) return "/dev/ttyUSB" + std::to_string(n - 33);
  if (n >= 65 && n <= 96) return "/dev/ttyACM" + std::to_string(n - 65);
  if (n >= kExtraBase) {
    const auto extra = extraPorts();
    const auto i = static_cast<std::size_t>(n - kExtraBase);
    if (i < extra.size()) return extra[i];
  }
  return {};
}

namespace detail {
// The number after prefix when path is prefix followed by digits only, else -1.
inline int suffixNumber(std::string_view path, std::string_view prefix) {
  if (path.size() <= prefix.size() || path.substr(0, prefix.size()) != prefix) return -1;
  if (path.size() - prefix.size() > 4) return -1;
  int n = 0;
  for (char c : path.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}
}  // namespace detail

// The port number of a device path, or 0 when it has none.
inline int numberForPath(std::string_view path) {
  struct Range {
    std::string_view prefix;
    int base;
  };
  constexpr Range ranges[] = {{"/dev/ttyS", 1}, {"/dev/ttyUSB", 33}, {"/dev/ttyACM", 65}};
  for (const auto& r : ranges) {
    const int k = detail::suffixNumber(path, r.prefix);
    if (k >= 0 && k < 32) return r.base + k;
  }
  const auto extra = extraPorts();
  for (std::size_t i = 0; i < extra.size(); ++i)
    if (extra[i] == path) return kExtraBase + static_cast<int>(i);
  return 0;
}

// A port name as the library accepts it: "COM<n>" becomes its device path
// ("" when n stands for none); any other name is a path and stays as it is.
inline std::string resolvePortName(std::string_view name) {
  const int n = detail::suffixNumber(name, "COM");
  if (n >= 0) return pathForNumber(n);
  return std::string(name);
}

}  // namespace rotor::ports
