#pragma once
// ServoNet: the main window's requests turned into calls of the rotor
// library, for the azimuth servo (3), the elevation servo (2) and the I/O
// module (1) that switches the LNA filter. Plain functions over a few
// module variables. Library errors pass to the caller, except in the two
// gain calls of setHome. A module that refuses a status, trajectory, stop,
// position or filter request raises a rotor::Error too: a stale position
// must never pass for a fresh read, nor an ignored command for one carried
// out. With no line open the library refuses nothing, so nothing raises.

#include <cstdint>
#include <optional>
#include <string>

namespace ServoNet {

constexpr uint8_t AzAddr = 3, ElAddr = 2, IOAddr = 1;
constexpr int32_t CNumModules = 3;
constexpr int32_t AzPulsePerDeg = 628, ElPulsePerDeg = 1321;
constexpr int32_t AzVelocity = 50000, ElVelocity = 100000;
constexpr int32_t AzAcceleration = 100, ElAcceleration = 100;
constexpr uint8_t AzPWM = 75, ElPWM = 150;

constexpr int16_t AzKp = 100, AzKd = 1000, AzKi = 0, AzIl = 0;
constexpr uint8_t AzOl = 255, AzCl = 0;
constexpr int16_t AzEl = 16000;
constexpr uint8_t AzSr = 1, AzDc = 0, AzSm = 1;
constexpr int16_t ElKp = 100, ElKd = 1000, ElKi = 0, ElIl = 0;
constexpr uint8_t ElOl = 255, ElCl = 0;
constexpr int16_t ElEl = 20000;
constexpr uint8_t ElSr = 1, ElDc = 0, ElSm = 1;

constexpr uint8_t FilterRelay = 2;

// Both motors travel from their home stop (0) to 180 degrees of motor angle.
constexpr double TravelMin = 0, TravelMax = 180;

// The motor angle that may drive a motor for a commanded angle: one outside
// the travel is held at the nearer end. None for an angle that is not a
// number or infinite: it has no nearer end, so the axis keeps its last good
// command rather than being thrown against either stop.
std::optional<double> WithinTravel(double degrees);

// Trajectory mode bits.
constexpr uint8_t LOAD_POS = 0x01, LOAD_VEL = 0x02, LOAD_ACC = 0x04, LOAD_PWM = 0x08;
constexpr uint8_t ENABLE_SERVO = 0x10, REVERSE = 0x40, START_NOW = 0x80;
// Stop mode bits. Without MOTOR_OFF the servo holds where it stopped.
constexpr uint8_t AMP_ENABLE = 0x01, MOTOR_OFF = 0x02;
// Status item and status bit.
constexpr uint8_t SEND_POS = 0x01;
constexpr uint8_t MOVE_DONE = 0x01;
constexpr uint8_t CMD_ERR = 0x02;  // the module rejected the request

// Module variables; zero at start.
extern int32_t LastElMotorPosition;
extern int32_t LastAzMotorPosition;
extern bool FFilter;
// Set when the homing drive is sent to that servo, cleared when the servo
// accepts a position trajectory or a stop: while set, it may still be
// driving open loop into its stop.
extern bool AzOpenLoop;
extern bool ElOpenLoop;

// ComName is 8-bit text (a device path or "COM<n>").
bool ServoNetInit(const std::string& ComName, int32_t BaudRate);
void setOn(bool value);
bool setHome();
bool getHome();
// When either servo may still be in its homing drive: stops both where they
// stand, servo on and holding there. Each is tried even when the other
// fails; the first failure then raises. Otherwise nothing is sent.
void stopHomingDrive();
// Degrees of motor angle, held within the travel (WithinTravel).
void setAzimuthTrajectory(double value);
void setElevationTrajectory(double value);
int32_t getAzMotorPosition();
int32_t getElMotorPosition();
void setAzMotorPosition(int32_t value);
void setElMotorPosition(int32_t value);
bool getAzMoveDone();
bool getElMoveDone();
void setFilter(bool value);
bool getFilter();

// The seam to the library: every call goes through this table, which holds
// the real functions until a test installs a stand-in.
struct RotorApi {
  int32_t (*NetInit)(const char*, int32_t);
  void (*NetShutdown)();
  bool (*NetNoOp)(uint8_t);
  uint8_t (*NetGetStat)(uint8_t);
  bool (*NetReadStatus)(uint8_t, uint8_t);
  int32_t (*ServoGetPos)(uint8_t);
  bool (*ServoSetPos)(uint8_t, int32_t);
  bool (*ServoResetPos)(uint8_t);
  bool (*ServoLoadTraj)(uint8_t, uint8_t, int32_t, int32_t, int32_t, uint8_t);
  bool (*ServoStopMotor)(uint8_t, uint8_t);
  int32_t (*ServoSetGain2)(uint8_t, int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t,
                           int16_t, uint8_t, uint8_t, uint8_t);
  int32_t (*IoBitDirOut)(uint8_t, int32_t);
  uint8_t (*IoGetPWMVal)(uint8_t, uint8_t);
  int32_t (*IoSetPWMVal)(uint8_t, uint8_t, uint8_t);
  void (*Version)(char*);
  int32_t (*SimpleMsgBox)(const char*);
  float (*PowerOf2)(float);
};

// The table of the real library.
RotorApi realRotorApi();
// The table in use; callers outside this module may use it too.
const RotorApi& rotorApi();
void setRotorApi(const RotorApi& api);

}  // namespace ServoNet
