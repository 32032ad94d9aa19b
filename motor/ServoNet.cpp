#include "motor/ServoNet.h"

#include "motor/rotor/Errors.h"
#include "motor/rotor/Rotor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace ServoNet {

int32_t LastElMotorPosition = 0;
int32_t LastAzMotorPosition = 0;
bool FFilter = false;
bool AzOpenLoop = false;
bool ElOpenLoop = false;

RotorApi realRotorApi() {
  return RotorApi{::NetInit,       ::NetShutdown,   ::NetNoOp,       ::NetGetStat,
                  ::NetReadStatus, ::ServoGetPos,   ::ServoSetPos,   ::ServoResetPos,
                  ::ServoLoadTraj, ::ServoStopMotor, ::ServoSetGain2, ::IoBitDirOut,
                  ::IoGetPWMVal,   ::IoSetPWMVal,   ::Version,       ::SimpleMsgBox,
                  ::PowerOf2};
}

namespace {
RotorApi& table() {
  static RotorApi api = realRotorApi();
  return api;
}

bool& openLoop(uint8_t addr) { return addr == AzAddr ? AzOpenLoop : ElOpenLoop; }

// After a request answered false (or 0): the module's status byte says
// whether it refused. A library with no line open answers the same with no
// status stored, and must stay harmless.
void raiseIfRefused(uint8_t addr, const char* request) {
  if (table().NetGetStat(addr) & CMD_ERR)
    throw rotor::Error("Module " + std::to_string(addr) + " refused the " + request + " request");
}

// Within the travel, whole degrees only: a fraction of a degree never moves
// the motor. Nothing is sent for an angle without a nearer end.
void sendTrajectory(uint8_t addr, double degrees, int32_t perDegree, int32_t velocity,
                    int32_t acceleration, uint8_t pwm) {
  const auto angle = WithinTravel(degrees);
  if (!angle) return;
  const auto counts = static_cast<int32_t>(std::trunc(*angle)) * perDegree;
  if (table().ServoLoadTraj(addr, START_NOW | ENABLE_SERVO | LOAD_ACC | LOAD_VEL | LOAD_POS, counts,
                            velocity, acceleration, pwm))
    openLoop(addr) = false;
  else
    raiseIfRefused(addr, "trajectory");
}

void homingDrive(uint8_t addr, uint8_t pwm) {
  // Set first: a drive whose reply is lost may still have reached the module.
  openLoop(addr) = true;
  if (!table().ServoLoadTraj(addr, START_NOW | REVERSE | LOAD_PWM, 0, 0, 0, pwm))
    raiseIfRefused(addr, "homing drive");
}

void stopMotor(uint8_t addr, uint8_t mode) {
  if (table().ServoStopMotor(addr, mode))
    openLoop(addr) = false;
  else
    raiseIfRefused(addr, "stop");
}

void setPosition(uint8_t addr, int32_t value) {
  if (!table().ServoSetPos(addr, value)) raiseIfRefused(addr, "set position");
}

void resetPosition(uint8_t addr) {
  if (!table().ServoResetPos(addr)) raiseIfRefused(addr, "reset position");
}

int32_t readPosition(uint8_t addr) {
  // A refused read leaves the library holding the last position it had.
  if (!table().NetReadStatus(addr, SEND_POS)) raiseIfRefused(addr, "status");
  return table().ServoGetPos(addr);
}

bool moveDone(uint8_t addr) {
  table().NetNoOp(addr);
  return (table().NetGetStat(addr) & MOVE_DONE) != 0;
}
}  // namespace

const RotorApi& rotorApi() { return table(); }
void setRotorApi(const RotorApi& api) { table() = api; }

bool ServoNetInit(const std::string& ComName, int32_t BaudRate) {
  const int32_t nModules = table().NetInit(ComName.c_str(), BaudRate);
  return nModules == CNumModules;
}

void setOn(bool value) {
  if (!value) return;
  stopMotor(AzAddr, AMP_ENABLE | MOTOR_OFF);
  stopMotor(ElAddr, AMP_ENABLE | MOTOR_OFF);
  for (int32_t line = 0; line < 12; ++line) table().IoBitDirOut(IOAddr, line);
}

bool setHome() {
  homingDrive(AzAddr, AzPWM);
  homingDrive(ElAddr, ElPWM);
  try {
    table().ServoSetGain2(ElAddr, ElKp, ElKd, ElKi, ElIl, ElOl, ElCl, ElEl, ElSr, ElDc, ElSm);
    table().ServoSetGain2(AzAddr, AzKp, AzKd, AzKi, AzIl, AzOl, AzCl, AzEl, AzSr, AzDc, AzSm);
  } catch (...) {
    // Gains are reloaded at the next homing; a failure here must not stop the drive.
  }
  return false;
}

bool getHome() {
  LastElMotorPosition = getElMotorPosition();
  const bool elStill = getElMotorPosition() == LastElMotorPosition;
  LastAzMotorPosition = getAzMotorPosition();
  const bool azStill = getAzMotorPosition() == LastAzMotorPosition;
  if (!(elStill && azStill)) return false;
  setAzMotorPosition(0);
  setElMotorPosition(0);
  resetPosition(AzAddr);
  resetPosition(ElAddr);
  return true;
}

void stopHomingDrive() {
  if (!AzOpenLoop && !ElOpenLoop) return;
  std::exception_ptr first;
  for (uint8_t addr : {AzAddr, ElAddr}) {
    try {
      stopMotor(addr, AMP_ENABLE);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

std::optional<double> WithinTravel(double degrees) {
  if (!std::isfinite(degrees)) return std::nullopt;
  return std::clamp(degrees, TravelMin, TravelMax);
}

void setAzimuthTrajectory(double value) {
  sendTrajectory(AzAddr, value, AzPulsePerDeg, AzVelocity, AzAcceleration, AzPWM);
}

void setElevationTrajectory(double value) {
  sendTrajectory(ElAddr, value, ElPulsePerDeg, ElVelocity, ElAcceleration, ElPWM);
}

int32_t getAzMotorPosition() { return readPosition(AzAddr); }
int32_t getElMotorPosition() { return readPosition(ElAddr); }
void setAzMotorPosition(int32_t value) { setPosition(AzAddr, value); }
void setElMotorPosition(int32_t value) { setPosition(ElAddr, value); }
bool getAzMoveDone() { return moveDone(AzAddr); }
bool getElMoveDone() { return moveDone(ElAddr); }

void setFilter(bool value) {
  const uint8_t CurrentFilter = table().IoGetPWMVal(IOAddr, FilterRelay);
  // A refused read answers 0.
  if (CurrentFilter == 0) raiseIfRefused(IOAddr, "filter");
  if (!table().IoSetPWMVal(IOAddr, CurrentFilter, value ? 255 : 0)) raiseIfRefused(IOAddr, "filter");
  FFilter = value;
}

bool getFilter() { return FFilter; }

}  // namespace ServoNet
