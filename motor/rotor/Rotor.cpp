#include "motor/rotor/Rotor.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kVersionText = "rotor 1.0.0 (line protocol 1)";
rotor::MessageBoxSink& sink() {
  static rotor::MessageBoxSink s;
  return s;
}
}  // namespace

void rotor::setMessageBoxSink(MessageBoxSink s) { sink() = std::move(s); }

int32_t NetInit(const char*, int32_t) { return 0; }
void NetShutdown() {}
bool NetNoOp(uint8_t) { return false; }
uint8_t NetGetStat(uint8_t) { return 0; }
bool NetReadStatus(uint8_t, uint8_t) { return false; }
int32_t ServoGetPos(uint8_t) { return 0; }
bool ServoSetPos(uint8_t, int32_t) { return false; }
bool ServoResetPos(uint8_t) { return false; }
bool ServoLoadTraj(uint8_t, uint8_t, int32_t, int32_t, int32_t, uint8_t) { return false; }
bool ServoStopMotor(uint8_t, uint8_t) { return false; }
int32_t ServoSetGain2(uint8_t, int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, int16_t,
                      uint8_t, uint8_t, uint8_t) {
  return 0;
}
int32_t IoBitDirOut(uint8_t, int32_t) { return 0; }
uint8_t IoGetPWMVal(uint8_t, uint8_t) { return 0; }
int32_t IoSetPWMVal(uint8_t, uint8_t, uint8_t) { return 0; }

void Version(char* buffer) {
  if (!buffer) return;
  std::snprintf(buffer, 256, "%s", kVersionText);
}

int32_t SimpleMsgBox(const char* text) {
  const std::string t = text ? text : "";
  if (sink()) return sink()(t);
  std::fprintf(stderr, "%s\n", t.c_str());
  return 1;
}

float PowerOf2(float value) { return value * value; }
