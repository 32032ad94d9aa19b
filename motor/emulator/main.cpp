// rotor-emulator: plays the three modules of the servo line on a
// pseudo-terminal until interrupted.

#include "motor/emulator/PtyServer.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using rotor::emu::Fault;

const char* kUsage =
    "usage: rotor-emulator [--link PATH] [--modules N] [--time-scale X]\n"
    "                      [--home-distance COUNTS] [--silent ADDR] [--garble ADDR]\n"
    "                      [--drop ADDR] [--late ADDR[:MS]] [--refuse ADDR[:CMD]]\n"
    "                      [--io ADDR] [--no-pacing]\n"
    "Plays the I/O module (1), the elevation servo (2) and the azimuth servo (3)\n"
    "on a pseudo-terminal and prints its device path.\n";

// The delay in milliseconds for --late without ":MS".
constexpr double kLateMs = 300;

struct FaultOption {
  int addr;
  Fault fault;
  std::optional<uint8_t> command;  // none: every request
};

struct Options {
  std::string link;
  rotor::emu::StationConfig config;
  std::vector<FaultOption> faults;
  std::vector<std::pair<int, std::chrono::milliseconds>> late;
  bool pace = true;
};

// The whole text must be a number: an empty string or "12x" is rejected.
double number(const char* option, const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (!*text || *end) throw std::invalid_argument(std::string(option) + ": not a number: " + text);
  return v;
}

// A module address, or 0 for every module.
int address(const char* option, const std::string& text) {
  // Numbers such as "2.5" or "300" are rejected; "1e2" is accepted as 100.
  const double v = number(option, text.c_str());
  if (v < 0 || v > 255 || v != static_cast<int>(v))
    throw std::invalid_argument(std::string(option) + ": not a module address (0 to 255): " + text);
  return static_cast<int>(v);
}

// "ADDR" or "ADDR:MS": a module that answers MS milliseconds after each
// request, later than the library waits.
std::pair<int, std::chrono::milliseconds> lateModule(const char* text) {
  const std::string t = text;
  const auto colon = t.find(':');
  const int addr = address("--late", t.substr(0, colon));
  // Fractional delays are truncated: "2:12.7" gives 12 ms.
  const double ms = colon == std::string::npos ? kLateMs : number("--late", t.c_str() + colon + 1);
  if (ms < 0) throw std::invalid_argument("--late: the delay must not be negative");
  return {addr, std::chrono::milliseconds(static_cast<long long>(ms))};
}

// "ADDR" or "ADDR:CMD": a module that refuses every request, or only those
// with the command code CMD (decimal or 0x hex, as in docs/protocol.md).
FaultOption refusal(const char* text) {
  const std::string t = text;
  const auto colon = t.find(':');
  const int addr = address("--refuse", t.substr(0, colon));
  if (colon == std::string::npos) return {addr, Fault::Refuse, std::nullopt};
  const std::string code = t.substr(colon + 1);
  char* end = nullptr;
  // Base 0 takes decimal, "0x" hex and leading-zero octal: "0x12" is 18 and "012" is 10.
  const long v = std::strtol(code.c_str(), &end, 0);
  if (code.empty() || *end || v < 0 || v > 255)
    throw std::invalid_argument("--refuse: not a command code (0 to 255): " + code);
  return {addr, Fault::Refuse, static_cast<uint8_t>(v)};
}

// Every option except help and --no-pacing takes the next argument, so one of them given last is
// reported as missing its value.
Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (a == "--no-pacing") {
      o.pace = false;
      continue;
    }
    if (i + 1 >= argc) throw std::invalid_argument("unknown option or missing value: " + a);
    const char* v = argv[++i];
    if (a == "--link") o.link = v;
    else if (a == "--modules") o.config.modules = static_cast<int>(number(a.c_str(), v));
    else if (a == "--time-scale") o.config.timeScale = number(a.c_str(), v);
    else if (a == "--home-distance") o.config.homeDistance = number(a.c_str(), v);
    else if (a == "--silent") o.faults.push_back({address(a.c_str(), v), Fault::Silent, {}});
    else if (a == "--garble") o.faults.push_back({address(a.c_str(), v), Fault::Garble, {}});
    else if (a == "--drop") o.faults.push_back({address(a.c_str(), v), Fault::Drop, {}});
    else if (a == "--late") o.late.push_back(lateModule(v));
    else if (a == "--refuse") o.faults.push_back(refusal(v));
    else if (a == "--io") o.config.ioAt.push_back(static_cast<uint8_t>(address(a.c_str(), v)));
    else throw std::invalid_argument("unknown option: " + a);
  }
  // The module count is checked only after every option is read, so a later --modules overrides an
  // earlier one first.
  if (o.config.modules < 0 || o.config.modules > 32)
    throw std::invalid_argument("--modules must be 0 to 32");
  return o;
}

// Replaces an existing symbolic link but refuses to remove any other file.
void makeLink(const std::string& link, const std::string& target) {
  struct stat st{};
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) throw std::runtime_error(link + " exists and is not a symbolic link");
    ::unlink(link.c_str());
  }
  if (::symlink(target.c_str(), link.c_str()) != 0)
    throw std::runtime_error("cannot link " + link + ": " + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = parse(argc, argv);
    // Block the stop signals before the line's thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    rotor::emu::Station station(o.config);
    // Each fault lasts the whole run; a second option for the same address replaces the first.
    for (const auto& f : o.faults)
      station.setFault(static_cast<uint8_t>(f.addr), f.fault, -1, f.command);
    for (const auto& [addr, delay] : o.late)
      station.setReplyDelay(static_cast<uint8_t>(addr), delay);
    // Faults and delays are in place before the server starts, so its first request already meets
    // them.
    rotor::emu::PtyServer server(station, o.pace);
    if (!o.link.empty()) makeLink(o.link, server.devicePath());
    std::printf("rotor-emulator: %d module(s) on %s%s%s\n", o.config.modules,
                server.devicePath().c_str(), o.link.empty() ? "" : " linked as ",
                o.link.c_str());
    // The flush makes the path visible at once to a program reading stdout through a pipe.
    std::fflush(stdout);

    int sig = 0;
    // Returns on the first of the three signals.
    sigwait(&stopSignals, &sig);
    // The server stops before the link goes, and at scope exit the server is destroyed before the
    // station it refers to.
    server.hangUp();
    if (!o.link.empty()) ::unlink(o.link.c_str());
    return 0;
  } catch (const std::exception& e) {
    // Any error, from parsing on, prints the message and the usage to stderr and exits with 1.
    std::fprintf(stderr, "rotor-emulator: %s\n%s", e.what(), kUsage);
    return 1;
  }
}
