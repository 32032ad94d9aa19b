/*
 * Holds one process-wide Script, and api() fills a ServoNet::RotorApi with lambdas that log each
 * call into it and answer from its fields. A test sets the script's answers, refusals and
 * failures, drives the wrapper through the returned table, then compares the logged calls. The
 * lambdas capture nothing and reach the state only through script(). Nothing here clears it, so it
 * lasts for the whole process.
 */
#pragma once
// A recording stand-in of the rotor library for the wrapper's tests: every
// call is logged as "Name(arg,arg,...)"; results are scripted.

#include "motor/ServoNet.h"

#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace recording {

struct Script {
  std::vector<std::string> calls;
  int32_t modules = 3;
  // Each answer is popped only while more remain, so the last one repeats; an empty queue answers
  // 0.
  std::map<uint8_t, std::deque<int32_t>> positions;  // successive ServoGetPos answers
  std::map<uint8_t, uint8_t> status;
  uint8_t pwmValue = 0;
  // Compared with gainCalls after it is incremented, so 1 fails the first call and 0 fails none;
  // the count is never reset here.
  int failGainCall = 0;     // 1 or 2: that ServoSetGain2 call throws
  bool failDrive = false;   // ServoLoadTraj throws
  int gainCalls = 0;
  // (function, address): answered as the library answers a request the
  // module refused, false or 0 with CMD_ERR in that module's status byte.
  std::set<std::pair<std::string, int>> refusals;
};

inline Script& script() {
  static Script s;
  return s;
}

// Whether the module takes the request; keeps its status byte's CMD_ERR.
inline bool accepts(const char* name, uint8_t ad) {
  uint8_t& status = script().status[ad];
  // Looking up status[ad] creates a 0 entry for an address not seen yet.
  const bool refused = script().refusals.count({name, ad}) > 0;
  // CMD_ERR is set on a refusal and cleared on an acceptance, so the bit describes only the
  // module's last request, as a real status byte would.
  status = static_cast<uint8_t>(refused ? status | ServoNet::CMD_ERR : status & ~ServoNet::CMD_ERR);
  return !refused;
}

template <typename... A>
void log(const char* name, A... args) {
  std::string s = std::string(name) + "(";
  bool first = true;
  ((s += (first ? "" : ",") + std::to_string(static_cast<long long>(args)), first = false), ...);
  script().calls.push_back(s + ")");
}

inline ServoNet::RotorApi api() {
  ServoNet::RotorApi a{};
  // The port name is logged as text, unlike the numeric arguments, and the call answers with the
  // scripted module count, 3 unless set.
  a.NetInit = [](const char* name, int32_t baud) {
    script().calls.push_back("NetInit(" + std::string(name) + "," + std::to_string(baud) + ")");
    return script().modules;
  };
  a.NetShutdown = [] { log("NetShutdown"); };
  a.NetNoOp = [](uint8_t ad) { log("NetNoOp", ad); return true; };
  a.NetGetStat = [](uint8_t ad) { log("NetGetStat", ad); return script().status[ad]; };
  a.NetReadStatus = [](uint8_t ad, uint8_t it) { log("NetReadStatus", ad, it); return true; };
  a.ServoGetPos = [](uint8_t ad) {
    log("ServoGetPos", ad);
    auto& q = script().positions[ad];
    if (q.empty()) return 0;
    const int32_t v = q.front();
    if (q.size() > 1) q.pop_front();
    return v;
  };
  a.ServoSetPos = [](uint8_t ad, int32_t p) {
    log("ServoSetPos", ad, p);
    return accepts("ServoSetPos", ad);
  };
  a.ServoResetPos = [](uint8_t ad) {
    log("ServoResetPos", ad);
    return accepts("ServoResetPos", ad);
  };
  a.ServoLoadTraj = [](uint8_t ad, uint8_t m, int32_t p, int32_t v, int32_t acc, uint8_t pwm) {
    log("ServoLoadTraj", ad, m, p, v, acc, pwm);
    // The throw comes before accepts(), so a failed drive leaves the module's status byte
    // unchanged.
    if (script().failDrive) throw std::runtime_error("drive failed");
    return accepts("ServoLoadTraj", ad);
  };
  a.ServoStopMotor = [](uint8_t ad, uint8_t m) {
    log("ServoStopMotor", ad, m);
    return accepts("ServoStopMotor", ad);
  };
  a.ServoSetGain2 = [](uint8_t ad, int16_t kp, int16_t kd, int16_t ki, int16_t il, uint8_t ol,
                       uint8_t cl, int16_t el, uint8_t sr, uint8_t dc, uint8_t sm) {
    log("ServoSetGain2", ad, kp, kd, ki, il, ol, cl, el, sr, dc, sm);
    // The call is logged before it throws, so a failing gain call still appears in the log.
    if (++script().gainCalls == script().failGainCall) throw std::runtime_error("gain failed");
    return int32_t{1};
  };
  a.IoBitDirOut = [](uint8_t ad, int32_t l) { log("IoBitDirOut", ad, l); return int32_t{1}; };
  a.IoGetPWMVal = [](uint8_t ad, uint8_t sel) {
    log("IoGetPWMVal", ad, sel);
    // A refused read answers 0 rather than the scripted PWM value.
    return accepts("IoGetPWMVal", ad) ? script().pwmValue : uint8_t{0};
  };
  a.IoSetPWMVal = [](uint8_t ad, uint8_t p1, uint8_t p2) {
    log("IoSetPWMVal", ad, p1, p2);
    return int32_t{accepts("IoSetPWMVal", ad)};
  };
  // Writes an empty string, so the caller's buffer needs room for at least one byte.
  a.Version = [](char* b) { log("Version"); b[0] = 0; };
  a.SimpleMsgBox = [](const char*) { log("SimpleMsgBox"); return int32_t{1}; };
  a.PowerOf2 = [](float x) { log("PowerOf2"); return x * x; };
  return a;
}

}  // namespace recording
