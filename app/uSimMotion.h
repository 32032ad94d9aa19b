#pragma once
// The arithmetic of the status tick without widgets: the simulated motors'
// steps and the actual sky position derived from the motor angles.

#include "astro/uOruvanCommon.h"

#include <optional>

namespace SimMotion {

// Dead band of the simulated motion, degrees.
constexpr double CMoveError = 0.2;
// Simulated step per tick, degrees.
constexpr double ElStep = 0.1;
constexpr double AzStep = 0.3;
// Side thresholds: on the azimuth target, on the elevation motor angle.
constexpr double FarSideAzimuth = 180.0;
constexpr double PastVerticalMotorAngle = 90.0;

// One step of a simulated axis: whether it moves, and when it does, the
// motor angle to show (the simulated angle after the step is written back).
struct Step {
    bool moving = false;
    double shown = 0;
};

// Elevation: direction from the signed command, distance from its absolute
// value; the shown angle is the absolute value of the simulated one. While
// the simulated angle is negative, a command of 0 or more is approached by
// stepping the other way, so that the shown angle reaches it.
Step StepElevation(float& simulated, double shownAngle, double command);
// Azimuth: signed throughout.
Step StepAzimuth(float& simulated, double shownAngle, double command);

// The actual azimuth from the azimuth motor angle; none with the Bird Bath
// mount, whose azimuth is never derived.
std::optional<double> ActualAzimuth(TMount mount, double azStop, double motorAngle,
                                    double azimuthTarget);
// The actual elevation from the elevation motor angle, past the vertical
// from 90 degrees on.
double ActualElevation(double elStart, double motorAngle);

}  // namespace SimMotion
