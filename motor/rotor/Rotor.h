#pragma once
// The servo-network library: the 17 functions the program calls by name,
// and the message-box sink the program installs at start.
//
// The 17 functions have C linkage so they are exported under these plain
// names. Calls before NetInit (or after NetShutdown) touch no line and return
// neutral values. Line failures raise rotor::Error (see Errors.h).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

extern "C" {

int32_t NetInit(const char* portName, int32_t baudRate);
void NetShutdown();
bool NetNoOp(uint8_t addr);
uint8_t NetGetStat(uint8_t addr);
bool NetReadStatus(uint8_t addr, uint8_t statusItems);
int32_t ServoGetPos(uint8_t addr);
bool ServoSetPos(uint8_t addr, int32_t position);
bool ServoResetPos(uint8_t addr);
bool ServoLoadTraj(uint8_t addr, uint8_t mode, int32_t position, int32_t velocity,
                   int32_t acceleration, uint8_t pwm);
bool ServoStopMotor(uint8_t addr, uint8_t stopMode);
int32_t ServoSetGain2(uint8_t addr, int16_t Kp, int16_t Kd, int16_t Ki, int16_t Il,
                      uint8_t Ol, uint8_t Cl, int16_t El, uint8_t Sr, uint8_t Dc, uint8_t Sm);
int32_t IoBitDirOut(uint8_t addr, int32_t line);
uint8_t IoGetPWMVal(uint8_t addr, uint8_t selector);
int32_t IoSetPWMVal(uint8_t addr, uint8_t pwm1, uint8_t pwm2);
// buffer must hold 256 bytes; the text is NUL-terminated.
void Version(char* buffer);
int32_t SimpleMsgBox(const char* text);
float PowerOf2(float value);

}  // extern "C"

namespace rotor {

// Shows a text to the operator and returns the box's answer. The library
// knows no GUI toolkit; without a sink SimpleMsgBox writes to stderr.
using MessageBoxSink = std::function<int32_t(const std::string& text)>;
void setMessageBoxSink(MessageBoxSink sink);

// For tests against an emulator that answers at once: the module's turn-around
// allowed on lines that later NetInit calls open (100 ms unless set).
void setReplyTimeout(std::chrono::milliseconds timeout);

}  // namespace rotor
